// Strings, its second part: the word and number-text tools that StrUtils keeps from
// RxLib (words by delimiter sets, padding, deleting characters, Roman numerals, bases).
#include <algorithm>
#include <cstdint>
#include <utility>

#include "script/system_unit.h"
#include "script_library/import_table.h"
#include "script_library/single_byte_case.h"
#include "script_library/standard_library.h"

namespace kelmo::script_library {

namespace {

using script::NativeCall;
using script::Value;

// Adds further routines to the Strings unit: words split by a character-set delimiter, padding,
// character deletion, Roman numerals and numbers in bases 2 to 36. The word routines share
// findWord, which scans runs of characters outside the set and reports 1-based bounds. They also
// share inSet, which tests one byte against the script's set value. Positions returned to scripts
// are 1-based, and zero means not found. Results that grow are checked with the call's checkLength
// before they are built or while they grow. Bad numerals and digits raise EConvertError, and a bad
// base raises an argument error.
bool inSet(const Value& set, char ch) { return set.hasElement(static_cast<unsigned char>(ch)); }

// The 1-based start and the end (one past) of the n-th word: a run of characters outside
// the delimiters; false when there are fewer words.
bool findWord(std::int64_t n, std::string_view s, const Value& delims, std::size_t& start, std::size_t& end) {
  // Leading delimiters are skipped before each word. For example, with a space as the delimiter, "
  // ab cd" and n = 2 give start 6 and end 8, so the word is the two bytes at 0-based 5. An n of 0
  // or below never equals a count, so the function returns false.
  std::int64_t count = 0;
  for (std::size_t i = 0; i < s.size();) {
    while (i < s.size() && inSet(delims, s[i])) ++i;
    if (i >= s.size()) break;
    std::size_t j = i;
    while (j < s.size() && !inSet(delims, s[j])) ++j;
    if (++count == n) {
      start = i + 1;
      end = j + 1;
      return true;
    }
    i = j;
  }
  return false;
}

// A word begins wherever a non-delimiter follows a delimiter or the start of the text. "a  b "
// with a space as delimiter therefore counts 2, and an empty text counts 0.
std::int64_t wordCount(std::string_view s, const Value& delims) {
  std::int64_t count = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!inSet(delims, s[i]) && (i == 0 || inSet(delims, s[i - 1]))) ++count;
  return count;
}

// The n-th field between single delimiters (empty ones count).
std::string delimitedField(std::int64_t n, std::string_view s, const Value& delims) {
  // Fields are numbered from 1, and the end of the text closes the last field. For example, "a,,b"
  // with a comma gives "a", "" and "b" as fields 1 to 3. An n beyond the last field, or below 1,
  // gives the empty text.
  std::int64_t field = 1;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || inSet(delims, s[i])) {
      if (field == n) return std::string(s.substr(start, i - start));
      ++field;
      start = i + 1;
    }
  return {};
}

// The n-th occurrence of sub (occurrences may overlap); 0 when there are fewer.
std::int64_t nthPos(std::string_view sub, std::string_view s, std::int64_t n) {
  // Each search restarts one byte past the previous match, which is why matches may overlap. For
  // example, "aa" in "aaaa" with n = 2 is found at 2.
  if (sub.empty() || n < 1) return 0;
  std::size_t from = 0;
  for (std::int64_t k = 1;; ++k) {
    const std::size_t at = s.find(sub, from);
    if (at == std::string_view::npos) return 0;
    if (k == n) return static_cast<std::int64_t>(at) + 1;
    from = at + 1;
  }
}

std::string padded(const NativeCall& c, std::string_view s, char ch, std::int64_t n, bool left) {
  // Text already at or beyond n is returned unchanged and never cut. The length check runs before
  // the padding is allocated.
  if (n <= static_cast<std::int64_t>(s.size())) return std::string(s);
  c.checkLength(static_cast<std::size_t>(n));
  const std::string pad(static_cast<std::size_t>(n) - s.size(), ch);
  return left ? pad + std::string(s) : std::string(s) + pad;
}

std::string romanOf(std::int64_t v) {
  // Works greedily from the largest value down. The subtractive pairs sit in the table, so 1994
  // becomes M, CM, XC, IV, which gives MCMXCIV.
  static constexpr std::pair<int, const char*> numerals[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                                            {90, "XC"},   {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                                                            {5, "V"},     {4, "IV"},   {1, "I"}};
  std::string out;
  for (const auto& [value, text] : numerals)
    for (; v >= value; v -= value) out += text;
  return out;
}

// Roman numerals in either case, a smaller one before a bigger one subtracted from it.
std::int64_t romanValue(std::string_view s) {
  const auto digit = [](char ch) -> std::int64_t {
    switch (ch) {
      case 'I': case 'i': return 1;
      case 'V': case 'v': return 5;
      case 'X': case 'x': return 10;
      case 'L': case 'l': return 50;
      case 'C': case 'c': return 100;
      case 'D': case 'd': return 500;
      case 'M': case 'm': return 1000;
      default: return 0;
    }
  };
  std::int64_t total = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::int64_t d = digit(s[i]);
    if (d == 0) throw script::PascalException("EConvertError", std::string(s) + " is not a valid Roman numeral");
    const std::int64_t next = i + 1 < s.size() ? digit(s[i + 1]) : 0;
    // A digit smaller than the one after it is subtracted. For example, "MCMXC" is 1000 − 100 +
    // 1000 − 10 + 100 = 1990. Any character that is not a Roman digit rejects the whole text, and
    // an empty text gives 0.
    total += next > d ? -d : d;
  }
  return total;
}

std::int64_t numberBase(const NativeCall& c, std::size_t i) {
  const std::int64_t base = c.integer(i);
  // Checked before any digit is produced or read, because both Dec2Numb and Numb2Dec index or
  // compare against base.
  if (base < 2 || base > 36) c.argError(i, "base " + std::to_string(base) + " is out of range 2..36", "ERangeError");
  return base;
}

// The delimiter sets are TSysCharSet, which the first part declares.
class WordToolsImport final : public TableImport {
 public:
  // Registered under the Strings unit name, so these routines join that unit's table rather than
  // forming a separate unit.
  WordToolsImport() : TableImport("Strings") {
    routines = {
        {"function AddChar(C: Char; const S: string; N: Integer): string",
         [](NativeCall& c) { return Value(padded(c, c.text(1), c.character(0), c.integer(2), true)); }},
        {"function AddCharR(C: Char; const S: string; N: Integer): string",
         [](NativeCall& c) { return Value(padded(c, c.text(1), c.character(0), c.integer(2), false)); }},
        {"function PadLeft(const S: string; N: Integer): string",
         [](NativeCall& c) { return Value(padded(c, c.text(0), ' ', c.integer(1), true)); }},
        {"function PadRight(const S: string; N: Integer): string",
         [](NativeCall& c) { return Value(padded(c, c.text(0), ' ', c.integer(1), false)); }},
        {"function PadCenter(const S: string; Len: Integer): string", [](NativeCall& c) {
           const std::string_view s = c.text(0);
           const std::int64_t n = c.integer(1), size = static_cast<std::int64_t>(s.size());
           if (n <= size) return Value(s);
           // The left padding takes half of the missing width, rounded down, and the right padding
           // takes the rest. For example, "ab" with Len 7 is first padded on the left to 4 ("
           // ab") and then on the right to 7 ("  ab   ").
           return Value(padded(c, padded(c, s, ' ', size + (n - size) / 2, true), ' ', n, false));
         }},
        {"function DelChars(const S: string; Chr: Char): string", [](NativeCall& c) {
           std::string s(c.text(0));
           s.erase(std::remove(s.begin(), s.end(), c.character(1)), s.end());
           return Value(s);
         }},
        {"function DelSpace(const S: string): string", [](NativeCall& c) {
           std::string s(c.text(0));
           s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
           return Value(s);
         }},
        {"function DelSpace1(const S: string): string", [](NativeCall& c) {
           std::string s(c.text(0));
           // std::unique drops each space that follows another space, so every run of spaces
           // shrinks to one. "a   b " becomes "a b ". Leading and trailing single spaces stay.
           s.erase(std::unique(s.begin(), s.end(), [](char a, char b) { return a == ' ' && b == ' '; }), s.end());
           return Value(s);
         }},
        {"function Tab2Space(const S: string; Numb: Byte): string", [](NativeCall& c) {
           // Each tab is replaced by Numb spaces, and Numb 0 simply deletes tabs. The length is
           // checked after every appended piece, so a long expansion is stopped while it grows.
           const std::string spaces(static_cast<std::size_t>(c.integer(1)), ' ');
           std::string out;
           for (char ch : c.text(0)) {
             out += ch == '\t' ? spaces : std::string(1, ch);
             c.checkLength(out.size());
           }
           return Value(out);
         }},
        {"function NPos(const C: string; S: string; N: Integer): Integer",
         [](NativeCall& c) { return Value(nthPos(c.text(0), c.text(1), c.integer(2))); }},
        {"function WordCount(const S: string; const WordDelims: TSysCharSet): Integer",
         [](NativeCall& c) { return Value(wordCount(c.text(0), c.arg(1))); }},
        {"function WordPosition(const N: Integer; const S: string; const WordDelims: TSysCharSet): Integer",
         [](NativeCall& c) {
           std::size_t start = 0, end = 0;
           // Only the start of the word is reported. It is 1-based, as findWord gives it, and 0
           // means there are fewer than N words.
           return Value(findWord(c.integer(0), c.text(1), c.arg(2), start, end) ? static_cast<std::int64_t>(start) : 0);
         }},
        {"function ExtractWord(N: Integer; const S: string; const WordDelims: TSysCharSet): string", [](NativeCall& c) {
           std::size_t start = 0, end = 0;
           if (!findWord(c.integer(0), c.text(1), c.arg(2), start, end)) return Value(std::string_view());
           // findWord's bounds are 1-based with an exclusive end, so the 0-based substring starts
           // at start − 1 and is end − start bytes long.
           return Value(c.text(1).substr(start - 1, end - start));
         }},
        {"function ExtractWordPos(N: Integer; const S: string; const WordDelims: TSysCharSet; var Pos: Integer): string",
         [](NativeCall& c) {
           std::size_t start = 0, end = 0;
           const bool found = findWord(c.integer(0), c.text(1), c.arg(2), start, end);
           // The var Pos is written in both cases, with 0 when the word is missing, before the
           // result is built.
           c.arg(3) = Value(found ? static_cast<std::int64_t>(start) : 0);
           return found ? Value(c.text(1).substr(start - 1, end - start)) : Value(std::string_view());
         }},
        {"function ExtractDelimited(N: Integer; const S: string; const Delims: TSysCharSet): string",
         [](NativeCall& c) { return Value(delimitedField(c.integer(0), c.text(1), c.arg(2))); }},
        // From Pos up to the next delimiter; Pos moves past the delimiters after it.
        {"function ExtractSubstr(const S: string; var Pos: Integer; const Delims: TSysCharSet): string",
         [](NativeCall& c) {
           const std::string_view s = c.text(0);
           // A Pos below 1 is read as 1. A Pos past the end returns the empty text and leaves Pos
           // as it was. For example, with "ab,,cd", Pos 1 and a comma as delimiter, the result is
           // "ab" and Pos becomes 5; the next call gives "cd" and sets Pos to 7.
           const std::int64_t from = std::max<std::int64_t>(c.integer(1), 1);
           if (from > static_cast<std::int64_t>(s.size())) return Value(std::string_view());
           std::size_t i = static_cast<std::size_t>(from - 1);
           while (i < s.size() && !inSet(c.arg(2), s[i])) ++i;
           const std::string out(s.substr(static_cast<std::size_t>(from - 1), i - static_cast<std::size_t>(from - 1)));
           std::size_t next = i;
           while (next < s.size() && inSet(c.arg(2), s[next])) ++next;
           c.arg(1) = Value(static_cast<std::int64_t>(next) + 1);
           return Value(out);
         }},
        {"function IsWordPresent(const W, S: string; const WordDelims: TSysCharSet): Boolean", [](NativeCall& c) {
           const std::string_view s = c.text(1);
           std::size_t start = 0, end = 0;
           // Tries words 1, 2, 3 and so on until findWord fails. Each word is compared with W
           // exactly, case included, so a match inside a longer word does not count.
           for (std::int64_t n = 1; findWord(n, s, c.arg(2), start, end); ++n)
             if (s.substr(start - 1, end - start) == c.text(0)) return Value(true);
           return Value(false);
         }},
        {"function Copy2Symb(const S: string; Symb: Char): string",
         [](NativeCall& c) { return Value(c.text(0).substr(0, c.text(0).find(c.character(1)))); }},
        {"function Copy2Space(const S: string): string",
         [](NativeCall& c) { return Value(c.text(0).substr(0, c.text(0).find(' '))); }},
        // The part before the character, taken off the text with the character.
        {"function Copy2SymbDel(var S: string; Symb: Char): string", [](NativeCall& c) {
           const std::string s = c.arg(0).asString();
           const std::size_t at = s.find(c.character(1));
           // Without the character, S becomes empty and the whole text is returned, because substr
           // up to npos takes everything. Copy2Symb above returns the whole text in that case too.
           c.arg(0) = Value(at == std::string::npos ? std::string() : s.substr(at + 1));
           return Value(s.substr(0, at));
         }},
        {"function Copy2SpaceDel(var S: string): string", [](NativeCall& c) {
           const std::string s = c.arg(0).asString();
           const std::size_t at = s.find(' ');
           c.arg(0) = Value(at == std::string::npos ? std::string() : s.substr(at + 1));
           return Value(s.substr(0, at));
         }},
        {"function AnsiProperCase(const S: string; const WordDelims: TSysCharSet): string", [](NativeCall& c) {
           // The whole text is lowered first, then the first byte of each word is raised through
           // the single-byte upper-case routine. Words are found by the same start rule as
           // wordCount.
           std::string out = ansiLowerCase(c.text(0));
           for (std::size_t i = 0; i < out.size(); ++i)
             if (!inSet(c.arg(1), out[i]) && (i == 0 || inSet(c.arg(1), out[i - 1])))
               out[i] = ansiUpperCase(std::string_view(&out[i], 1))[0];
           return Value(out);
         }},
        {"function IntToRoman(Value: Integer): string", [](NativeCall& c) {
           const std::int64_t v = c.integer(0);
           // Zero and negative values give the empty text, because romanOf would produce nothing
           // for them.
           return Value(v <= 0 ? std::string() : romanOf(v));
         }},
        {"function RomanToInt(const S: string): Integer", [](NativeCall& c) { return Value(romanValue(c.text(0))); }},
        // The lowest Digits bits, a negative number's as its 32-bit pattern holds them.
        {"function IntToBin(Value: Integer; Digits: Integer): string", [](NativeCall& c) {
           // The value is taken as its unsigned 64-bit pattern, and Digits is clamped to 0..64.
           // For example, 5 with Digits 4 gives "0101", and −1 with Digits 8 gives "11111111".
           const auto bits = static_cast<std::uint64_t>(c.integer(0));
           const std::int64_t n = std::clamp<std::int64_t>(c.integer(1), 0, 64);
           std::string out;
           for (std::int64_t i = n - 1; i >= 0; --i) out += (bits >> i) & 1 ? '1' : '0';
           return Value(out);
         }},
        {"function Hex2Dec(const S: string): Integer", [](NativeCall& c) {
           // A leading $, the Pascal hex mark, is added unless the text already has one. Values
           // from INT32_MIN to UINT32_MAX are accepted so that "FFFFFFFF" can be read.
           const std::string text = c.text(0).substr(0, 1) == "$" ? std::string(c.text(0)) : "$" + std::string(c.text(0));
           std::int64_t v = 0;
           if (!script::parseInteger(text, v) || v < INT32_MIN || v > UINT32_MAX)
             throw script::PascalException("EConvertError", "\"" + text + "\" is an invalid integer");
           // Folds the value into a signed 32-bit Integer, so "FFFFFFFF" (4294967295) returns −1.
           return Value(static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v))));
         }},
        // N's digits in Base (2 to 36, letters above 9), at least Len of them.
        {"function Dec2Numb(N: Integer; Len, Base: Byte): string", [](NativeCall& c) {
           const std::int64_t base = numberBase(c, 2);
           auto n = static_cast<std::uint64_t>(c.integer(0));
           std::string out;
           do {
             // Digits are prepended from the least significant up. The do-while makes 0 yield "0".
             // A negative N is converted through its unsigned 64-bit pattern. For example, 255 in
             // base 16 gives "FF", and Len 4 pads that to "00FF".
             out.insert(out.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[n % static_cast<std::uint64_t>(base)]);
             n /= static_cast<std::uint64_t>(base);
           } while (n > 0);
           return Value(padded(c, out, '0', c.integer(1), true));
         }},
        {"function Numb2Dec(S: string; Base: Byte): Integer", [](NativeCall& c) {
           const std::int64_t base = numberBase(c, 1);
           std::int64_t v = 0;
           for (char ch : ansiUpperCase(c.text(0))) {
             // Input is upper-cased first, so "ff" in base 16 reads as 255. Any character that is
             // not a digit or letter is given the value base, so it fails the check below. An
             // empty text returns 0.
             const std::int64_t d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'Z' ? ch - 'A' + 10 : base;
             if (d >= base)
               c.argError(0, "'" + std::string(c.text(0)) + "' is not a number in base " + std::to_string(base), "EConvertError");
             // Each step wraps to a signed 32-bit Integer, so overlong input wraps around and does
             // not fail.
             v = static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v * base + d)));
           }
           return Value(v);
         }},
    };
  }
};

}  // namespace

std::shared_ptr<script::ImportPlugin> makeWordToolsImport() { return std::make_shared<WordToolsImport>(); }

}  // namespace kelmo::script_library
