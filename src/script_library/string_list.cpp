/*
 * Holds the items of a script's TStrings and TStringList together with their settings: sorted,
 * duplicates, case sensitivity, name=value separator, line break and delimiter rules. On a sorted
 * list, new items (from add, setText, split and assign) go through add, whose binary search keeps
 * the order; put, insert and exchange refuse a sorted list, and move refuses one unless the two
 * indexes are equal. Text goes in and out through text()/setText with the line break and through
 * joined/split with a Delimiting. Files are read through setText and written from text(). Every
 * failure is a Pascal exception the script can catch, with the Classes unit's message texts.
 */
#include "script_library/string_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/file_path.h"
#include "platform/replace_file.h"
#include "platform/text_lines.h"
#include "script/script_engine.h"
#include "script_library/single_byte_case.h"

namespace kelmo::script_library {

namespace {

namespace fs = std::filesystem;

// Every byte up to space counts as blank, so tab, CR, LF and other control bytes do too; the
// unsigned cast keeps bytes of 0x80 and above out.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

[[noreturn]] void sortedListError() {
  throw script::PascalException("EStringListError", "Operation not allowed on sorted list");
}

}  // namespace

// Without case sensitivity both sides are upper-cased with ansiUpperCase and then compared
// bytewise; callers use only the sign of the result.
int StringList::compare(std::string_view a, std::string_view b) const {
  if (caseSensitive_) return a.compare(b);
  return ansiUpperCase(a).compare(ansiUpperCase(b));
}

// `last` is inclusive: callers pass count()-1 for an existing item, and insert passes count() so
// that it can append. The message always states the range as 0..count()-1, which reads "0..-1" for
// an empty list.
void StringList::checkIndex(std::int64_t index, std::int64_t last) const {
  if (index < 0 || index > last)
    throw script::PascalException("EStringListError", "List index out of bounds (" + std::to_string(index) +
                                  "). TStringList range is 0.." +
                             std::to_string(count() - 1));
}

const std::string& StringList::get(std::int64_t index) const {
  checkIndex(index, count() - 1);
  return items_[static_cast<std::size_t>(index)];
}

// The index is checked before the sorted flag, so a bad index reports the bounds even on a sorted
// list.
void StringList::put(std::int64_t index, std::string text) {
  checkIndex(index, count() - 1);
  if (sorted_) sortedListError();
  items_[static_cast<std::size_t>(index)] = std::move(text);
}

// lower_bound gives the first item not less than `text`, which is where it would be inserted;
// `found` is set only when that item compares equal. For example, in [a, c] "b" gives 1 and not
// found.
std::int64_t StringList::findSorted(std::string_view text, bool& found) const {
  auto at = std::lower_bound(items_.begin(), items_.end(), text,
                             [this](const std::string& item, std::string_view t) { return compare(item, t) < 0; });
  found = at != items_.end() && compare(*at, text) == 0;
  return at - items_.begin();
}

// When a sorted list already holds an equal item, Ignore returns that item's index without adding,
// Error throws, and any other setting steps past the equal items so the new one goes after them.
// For example, adding b to [a, b, b, c] starts at 1 and inserts at 3.
std::int64_t StringList::add(std::string text) {
  if (!sorted_) {
    items_.push_back(std::move(text));
    return count() - 1;
  }
  bool found = false;
  std::int64_t at = findSorted(text, found);
  if (found) {
    if (duplicates_ == Duplicates::Ignore) return at;
    if (duplicates_ == Duplicates::Error)
      throw script::PascalException("EStringListError", "String list does not allow duplicates");
    while (at < count() && compare(items_[static_cast<std::size_t>(at)], text) == 0) ++at;
  }
  items_.insert(items_.begin() + at, std::move(text));
  return at;
}

// The sorted check comes first; an index equal to count() appends.
void StringList::insert(std::int64_t index, std::string text) {
  if (sorted_) sortedListError();
  checkIndex(index, count());
  items_.insert(items_.begin() + index, std::move(text));
}

// Removing is allowed on a sorted list, since it keeps the order.
void StringList::remove(std::int64_t index) {
  checkIndex(index, count() - 1);
  items_.erase(items_.begin() + index);
}

void StringList::exchange(std::int64_t a, std::int64_t b) {
  checkIndex(a, count() - 1);
  checkIndex(b, count() - 1);
  if (sorted_) sortedListError();
  std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
}

// Checked as taking the item out and inserting it would check, but before either, so a
// refused move leaves the list as it was.
void StringList::move(std::int64_t from, std::int64_t to) {
  // Equal indexes return before any check, so such a move is a no-op even with a bad index or on a
  // sorted list.
  if (from == to) return;
  checkIndex(from, count() - 1);
  if (sorted_) sortedListError();
  // `to` is bounded by count()-1 because the list is one shorter after the erase. For example, in
  // a list of 3, move(0, 2) erases to 2 items and then inserts at 2, the end.
  checkIndex(to, count() - 1);
  std::string item = std::move(items_[static_cast<std::size_t>(from)]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(item));
}

// Only the separator, line break and delimiting rules are copied. This list keeps its own sorted,
// duplicates and case settings, and on a sorted list each item goes through add, so this list's
// duplicates rule applies to them.
void StringList::assign(const StringList& other) {
  if (&other == this) return;
  std::vector<std::string> items = other.items_;
  delimiting_ = other.delimiting_;
  separator_ = other.separator_;
  lineBreak_ = other.lineBreak_;
  items_.clear();
  if (!sorted_) {
    items_ = std::move(items);
    return;
  }
  for (std::string& item : items) add(std::move(item));
}

// The capacity is only recorded; a value below the count is refused.
void StringList::setCapacity(std::int64_t capacity) {
  if (capacity < count())
    throw script::PascalException("EStringListError", "List capacity out of bounds (" + std::to_string(capacity) + ")");
  capacity_ = capacity;
}

// The search is binary whether or not the list is sorted; when nothing matches, `index` still
// receives the insertion point.
bool StringList::find(std::string_view text, std::int64_t& index) const {
  bool found = false;
  index = findSorted(text, found);
  return found;
}

// The sorted search and the linear scan both use compare, so case sensitivity applies either way;
// the scan returns the first match.
std::int64_t StringList::indexOf(std::string_view text) const {
  if (sorted_) {
    bool found = false;
    const std::int64_t at = findSorted(text, found);
    return found ? at : -1;
  }
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (compare(items_[i], text) == 0) return static_cast<std::int64_t>(i);
  return -1;
}

// The name of a "name=value" item; empty without the separator.
std::string_view StringList::nameOf(std::string_view item) const {
  // The split is at the first separator: for "a=b=c" the name is "a" and the value is "b=c".
  const std::size_t eq = item.find(separator_);
  return eq == std::string_view::npos ? std::string_view() : item.substr(0, eq);
}

// The scan is linear even on a sorted list, because the order is by whole item, not by name. An
// item without the separator never matches, not even an empty name.
std::int64_t StringList::indexOfName(std::string_view name) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const std::size_t eq = items_[i].find(separator_);
    if (eq != std::string::npos && compare(std::string_view(items_[i]).substr(0, eq), name) == 0)
      return static_cast<std::int64_t>(i);
  }
  return -1;
}

std::string StringList::nameAt(std::int64_t index) const { return std::string(nameOf(get(index))); }

std::string StringList::valueFromIndex(std::int64_t index) const {
  const std::string& item = get(index);
  const std::size_t eq = item.find(separator_);
  return eq == std::string::npos ? std::string() : item.substr(eq + 1);
}

// A missing name and an empty value both give an empty string.
std::string StringList::value(std::string_view name) const {
  const std::int64_t at = indexOfName(name);
  return at < 0 ? std::string() : valueFromIndex(at);
}

// An empty value deletes the pair. A sorted list removes the old item and adds the new one so that
// it lands at its sorted place, while an unsorted list replaces it in place.
void StringList::setValue(std::string_view name, std::string_view value) {
  const std::int64_t at = indexOfName(name);
  if (value.empty()) {
    if (at >= 0) remove(at);
    return;
  }
  std::string item = std::string(name) + separator_ + std::string(value);
  if (at < 0) {
    add(std::move(item));
  } else if (sorted_) {
    remove(at);
    add(std::move(item));
  } else {
    items_[static_cast<std::size_t>(at)] = std::move(item);
  }
}

// An empty value removes the item at `index`. A negative index first adds an empty item, which
// becomes "=value". An item without the separator has an empty name, so its text is replaced by
// the separator and the value.
void StringList::setValueFromIndex(std::int64_t index, std::string_view value) {
  if (value.empty()) {
    if (index >= 0) remove(index);
    return;
  }
  if (index < 0) index = add(std::string());
  const std::string& item = get(index);
  const std::size_t eq = item.find(separator_);
  const std::string name = eq == std::string::npos ? std::string() : item.substr(0, eq);
  put(index, name + separator_ + std::string(value));
}

// stable_sort keeps equal items in their present order, which add also keeps by inserting after
// equals.
void StringList::sort() {
  std::stable_sort(items_.begin(), items_.end(), [this](const std::string& a, const std::string& b) { return compare(a, b) < 0; });
}

// Sorting happens only when the flag turns on; turning it off keeps the present order.
void StringList::setSorted(bool sorted) {
  if (sorted && !sorted_) sort();
  sorted_ = sorted;
}

// The order depends on compare, so a sorted list is sorted again under the new rule.
void StringList::setCaseSensitive(bool on) {
  caseSensitive_ = on;
  if (sorted_) sort();
}

// Every item is followed by the line break, the last one included; an empty list gives "".
std::string StringList::text() const {
  std::string out;
  for (const std::string& item : items_) out += item + lineBreak_;
  return out;
}

// CR LF or an empty line break uses splitLines, and any other break splits at its exact text. For
// example, with "|", "a|b|" gives [a, b] and "a||b" gives [a, "", b]. Lines go through add, so a
// sorted list orders them and applies its duplicates rule.
void StringList::setText(std::string_view text) {
  std::vector<std::string> lines;
  if (lineBreak_ == "\r\n" || lineBreak_.empty()) {
    lines = splitLines(text);
  } else {
    // A text ending in the line break has no empty line after it, as with CR LF.
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t at = text.find(lineBreak_, start);
      lines.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
      if (at == std::string_view::npos) break;
      start = at + lineBreak_.size();
    }
  }
  items_.clear();
  for (std::string& line : lines) add(std::move(line));
}

// An item is quoted when it holds the quote, the delimiter, a NUL or (unless strict) a
// blank or control character; a list of one empty item is two quotes, so that it reads
// back as one item.
std::string StringList::joined(const Delimiting& d) const {
  if (items_.size() == 1 && items_[0].empty()) return std::string(2, d.quote);
  std::string out;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) out += d.delimiter;
    const std::string& item = items_[i];
    // Blanks include space, so "a b" is quoted unless strict.
    const bool quoted = std::any_of(item.begin(), item.end(), [&d](char c) {
      return c == d.quote || c == d.delimiter || c == '\0' || (!d.strict && isBlank(c));
    });
    if (!quoted) {
      out += item;
      continue;
    }
    out += d.quote;
    // Quotes inside are doubled: with quote ", the item a"b becomes "a""b".
    for (char c : item) {
      out += c;
      if (c == d.quote) out += c;
    }
    out += d.quote;
  }
  return out;
}

// Items are separated by the delimiter and, unless strict, by blanks (blanks around items
// are dropped then); a quote opening an item quotes it up to the next single quote, a
// doubled one inside being one quote. A delimiter at the very end adds an empty item.
void StringList::split(std::string_view text, const Delimiting& d) {
  // Items are gathered first and then replace the list through add. For example, with delimiter
  // "," and quote ", not strict, the text ` a , "b,c" ,` gives [a, "b,c", ""]: "a" stops at the
  // blank, the quoted item runs to its closing quote, and the final delimiter with nothing after
  // it adds the empty item.
  std::vector<std::string> items;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    if (d.strict) return;
    while (i < text.size() && isBlank(text[i])) ++i;
  };
  skipBlanks();
  while (i < text.size()) {
    std::string item;
    // A quote that is never closed takes the rest of the text into the item.
    if (text[i] == d.quote) {
      for (++i; i < text.size(); ++i) {
        if (text[i] == d.quote) {
          if (i + 1 < text.size() && text[i + 1] == d.quote) {
            item += d.quote;
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          item += text[i];
        }
      }
    } else {
      while (i < text.size() && text[i] != d.delimiter && (d.strict || !isBlank(text[i]))) item += text[i++];
    }
    items.push_back(std::move(item));
    skipBlanks();
    // Without a delimiter here, the next loop starts a new item at once, so when not strict "a b"
    // gives [a, b].
    if (i < text.size() && text[i] == d.delimiter) {
      ++i;
      skipBlanks();
      if (i >= text.size()) items.emplace_back();
    }
  }
  items_.clear();
  for (std::string& item : items) add(std::move(item));
}

void StringList::loadFromFile(const std::string& fileName, const ScriptFileNames& names) {
  // The name is resolved through `names`, while error messages show the name as the script gave
  // it.
  const fs::path path = names.resolve(fileName);
  std::error_code error;
  // A directory is refused with EISDIR's text before any open is tried.
  if (fs::is_directory(path, error))
    throw script::PascalException("EFOpenError", "Cannot open file \"" + fileName + "\". " + std::strerror(EISDIR));
  std::ifstream in(path, std::ios::binary);
  if (!in) throw script::PascalException("EFOpenError", "Cannot open file \"" + fileName + "\". " + std::strerror(errno));
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only bad() counts as a failure: reaching the end of the file while reading it all is expected.
  if (in.bad()) throw script::PascalException("EReadError", "Cannot read file \"" + fileName + "\". " + std::strerror(errno));
  setText(bytes);
}

void StringList::saveToFile(const std::string& fileName, const ScriptFileNames& names) const {
  // The whole text() goes to replaceFileAtomically on the resolved path; any error code it returns
  // becomes EFCreateError with that error's message.
  const std::string target = fileNameText(names.resolve(fileName));
  if (const std::error_code error = replaceFileAtomically(target, text()))
    throw script::PascalException("EFCreateError", "Cannot create file \"" + fileName + "\". " + error.message());
}

}  // namespace kelmo::script_library
