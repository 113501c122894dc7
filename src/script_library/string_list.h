#pragma once
// The list behind a script's TStringList: texts kept in order or sorted, with the
// name=value view, the comma text and the file form (the Windows-1251 bytes as they are,
// CR LF lines).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script_library/script_file_names.h"

namespace kelmo::script_library {

enum class Duplicates { Ignore, Accept, Error };  // dupIgnore, dupAccept, dupError

class StringList {
 public:
  std::int64_t count() const { return static_cast<std::int64_t>(items_.size()); }
  // Index errors name the index and the range: "List index out of bounds (5). ...".
  const std::string& get(std::int64_t index) const;
  void put(std::int64_t index, std::string text);
  std::int64_t add(std::string text);  // the new item's index (sorted lists: where it went)
  void insert(std::int64_t index, std::string text);
  void remove(std::int64_t index);
  void exchange(std::int64_t a, std::int64_t b);
  // The item at `from` taken out and put in at `to` (an unsorted list's order).
  void move(std::int64_t from, std::int64_t to);
  void clear() { items_.clear(); }
  // The items of `other` and how it joins and splits them (its delimiting, name-value
  // separator and line break); a sorted list sorts them in.
  void assign(const StringList& other);
  // Same count and the same texts in the same order, letter case counting.
  bool equals(const StringList& other) const { return items_ == other.items_; }
  // The room kept for items: never below the count.
  std::int64_t capacity() const { return std::max(capacity_, count()); }
  void setCapacity(std::int64_t capacity);

  std::int64_t indexOf(std::string_view text) const;
  std::int64_t indexOfName(std::string_view name) const;
  std::string nameAt(std::int64_t index) const;
  std::string valueFromIndex(std::int64_t index) const;
  std::string value(std::string_view name) const;
  // An empty value removes the name's item; a new name adds "name=value".
  void setValue(std::string_view name, std::string_view value);
  // The value part of an item ("name=" kept before it); an empty value deletes the item.
  void setValueFromIndex(std::int64_t index, std::string_view value);

  void sort();
  bool sorted() const { return sorted_; }
  void setSorted(bool sorted);
  Duplicates duplicates() const { return duplicates_; }
  void setDuplicates(Duplicates d) { duplicates_ = d; }
  bool caseSensitive() const { return caseSensitive_; }
  void setCaseSensitive(bool on);
  // Where text is or belongs by a binary search, as if the list were sorted; true when
  // it is there (the first of equal items).
  bool find(std::string_view text, std::int64_t& index) const;

  // Every item followed by the line break (CR LF unless set); setting splits at CR LF, LF
  // or CR, or, with a line break of another text set, at that text.
  std::string text() const;
  void setText(std::string_view text);
  const std::string& lineBreak() const { return lineBreak_; }
  void setLineBreak(std::string_view lineBreak) { lineBreak_ = lineBreak; }
  // How DelimitedText joins and splits items: at the delimiter and, unless strict, at
  // blanks too; an item in quotes may hold either, a doubled quote standing for one.
  // CommaText always works as the defaults do.
  struct Delimiting {
    char delimiter = ',';
    char quote = '"';
    bool strict = false;
  };
  const Delimiting& delimiting() const { return delimiting_; }
  void setDelimiter(char c) { delimiting_.delimiter = c; }
  void setQuoteChar(char c) { delimiting_.quote = c; }
  void setStrictDelimiter(bool on) { delimiting_.strict = on; }
  std::string delimitedText() const { return joined(delimiting_); }
  void setDelimitedText(std::string_view text) { split(text, delimiting_); }
  std::string commaText() const { return joined(Delimiting{}); }
  void setCommaText(std::string_view text) { split(text, Delimiting{}); }

  // What parts a name from its value in "name=value" items (Names, Values, IndexOfName).
  char nameValueSeparator() const { return separator_; }
  void setNameValueSeparator(char c) { separator_ = c; }

  // Names resolve through `names` (relative ones against the current folder). Errors
  // name the file.
  void loadFromFile(const std::string& fileName, const ScriptFileNames& names = {});
  // Replaces the file as a whole: written beside it first, then renamed over it.
  void saveToFile(const std::string& fileName, const ScriptFileNames& names = {}) const;

 private:
  int compare(std::string_view a, std::string_view b) const;
  // Where text belongs in the sorted list, and whether it is there already.
  std::int64_t findSorted(std::string_view text, bool& found) const;
  void checkIndex(std::int64_t index, std::int64_t last) const;
  std::string_view nameOf(std::string_view item) const;
  std::string joined(const Delimiting& d) const;
  void split(std::string_view text, const Delimiting& d);

  std::vector<std::string> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  Duplicates duplicates_ = Duplicates::Ignore;
  Delimiting delimiting_;
  char separator_ = '=';
  std::string lineBreak_ = "\r\n";
  std::int64_t capacity_ = 0;
};

}  // namespace kelmo::script_library
