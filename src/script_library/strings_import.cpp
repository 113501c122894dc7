// Strings: the text routines of SysUtils and StrUtils that the engine's own system unit
// lacks (Format and number texts, Currency texts, replacing, quoting, comparing, case on
// the code page, parts of texts, wrapping, Soundex, conversions that try). The word tools
// are the group's second part (word_tools_import.cpp).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "script/system_unit.h"
#include "script_library/import_table.h"
#include "script_library/number_text.h"
#include "script_library/single_byte_case.h"
#include "script_library/standard_library.h"

namespace kelmo::script_library {

namespace {

using script::NativeCall;
using script::Value;

// The part of s from 1-based `index` with at most `count` bytes; empty when outside.
std::string_view part(std::string_view s, std::int64_t index, std::int64_t count) {
  // A start below 1 is moved up to 1 while the count stays as given, so MidStr('abc', 0, 2) gives
  // 'ab' rather than shortening the count by the missing place.
  index = std::max<std::int64_t>(index, 1);
  // A count of zero or less, or a start past the last byte, gives an empty text. Otherwise substr
  // cuts the count down to what remains: part('abc', 2, 10) is 'bc'.
  if (count <= 0 || index > static_cast<std::int64_t>(s.size())) return {};
  return s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
}

// The result is 1-based and 0 means "not found". An empty pattern, an offset below 1 or an offset
// past the end also give 0. For example, posFrom('b', 'abcb', 3) searches from index 2, finds
// index 3 and returns 4.
std::int64_t posFrom(std::string_view sub, std::string_view s, std::int64_t offset) {
  if (sub.empty() || offset < 1 || offset > static_cast<std::int64_t>(s.size())) return 0;
  const std::size_t at = s.find(sub, static_cast<std::size_t>(offset - 1));
  return at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

// The search runs on upper-cased copies only when ignoreCase is set. The pieces that are copied
// out always come from s, so the text keeps its own letter case and only the matched parts are
// replaced.
std::string replaced(const NativeCall& c, std::string_view s, std::string_view from, std::string_view to, bool all,
                     bool ignoreCase) {
  // Returning here also keeps the loop below from matching an empty pattern at the same place over
  // and over, since start would never move.
  if (from.empty()) return std::string(s);
  // Upper-cased once, before the loop, so each find in the loop searches the whole text without
  // converting it again.
  const std::string haystack = ignoreCase ? ansiUpperCase(s) : std::string(s);
  const std::string needle = ignoreCase ? ansiUpperCase(from) : std::string(from);
  std::string out;
  std::size_t start = 0;
  // Upper case keeps every character's length on the code page, so positions carry over.
  while (start <= s.size()) {
    // When the two lengths differ, positions in the upper-cased copy would not line up with s, so
    // the search falls back to an exact, case-sensitive search of s.
    const std::size_t at = haystack.size() == s.size() ? haystack.find(needle, start) : s.find(from, start);
    if (at == std::string::npos) break;
    out.append(s.substr(start, at - start));
    out.append(to);
    // The limit is checked after each replacement, so a text that grows too large fails partway
    // through instead of being built in full first.
    c.checkLength(out.size());
    // The search resumes after the matched text, so text that was just inserted is never searched
    // again. ReplaceStr('aaa', 'a', 'aa') gives 'aaaaaa' and ends.
    start = at + from.size();
    // Without the replace-all flag, only the first match is replaced.
    if (!all) break;
  }
  // The rest of the text after the last match, or the whole text when nothing matched, is appended
  // unchanged.
  out.append(s.substr(std::min(start, s.size())));
  return out;
}

// Each quote character inside the text is doubled, and the result is wrapped in one quote at each
// end. With ' as the quote, it's becomes 'it''s'.
std::string quoted(std::string_view s, char quote) {
  std::string out(1, quote);
  for (char c : s) {
    out += c;
    if (c == quote) out += quote;
  }
  return out + quote;
}

// Format(pattern, args) of the arguments `pattern` and `args` of a call.
std::string formatted(const NativeCall& c, std::size_t pattern, std::size_t args) {
  // The open array's elements are copied into a vector in order. formatPascal then receives them
  // together with the engine's string length limit.
  std::vector<Value> items;
  for (std::size_t i = 0; i < c.arg(args).length(); ++i) items.push_back(c.arg(args).item(i));
  return formatPascal(c.text(pattern), items, c.limits().maxStringLength);
}

// substr clips to the length of s, so a prefix longer than s compares unequal. An empty prefix is
// a prefix of any text.
bool startsWith(std::string_view sub, std::string_view s) { return s.substr(0, sub.size()) == sub; }
bool endsWith(std::string_view sub, std::string_view s) {
  // The size test comes first, so the subtraction below can never wrap around.
  return sub.size() <= s.size() && s.substr(s.size() - sub.size()) == sub;
}

// The index of text among the items of an open array of strings argument, -1 when absent.
std::int64_t indexAmong(const NativeCall& c, std::string_view text, std::size_t array, bool ignoreCase) {
  // The wanted text is upper-cased once. Each item is upper-cased as it is compared, and the first
  // equal item wins, so duplicates later in the array are never reported.
  const std::string wanted = ignoreCase ? ansiUpperCase(text) : std::string(text);
  const Value& items = c.arg(array);
  for (std::size_t i = 0; i < items.length(); ++i) {
    const std::string item = items.item(i).asString();
    if ((ignoreCase ? ansiUpperCase(item) : item) == wanted) return static_cast<std::int64_t>(i);
  }
  return -1;
}

// AnsiCompareStr as Windows orders texts: by the letters first, whatever their case, and
// between texts differing in case only, a lower-case letter before its capital.
int compareByLocale(std::string_view a, std::string_view b) {
  // This comparison decides the order whenever the texts differ in more than letter case. The
  // result is normalised to -1 or 1.
  const int byLetters = ansiUpperCase(a).compare(ansiUpperCase(b));
  if (byLetters != 0) return byLetters < 0 ? -1 : 1;
  // Upper-cased forms that are equal have equal lengths, because upper-casing keeps each
  // character's length, so b[i] is in range here. For example, compareByLocale('ab', 'Ab') first
  // differs at index 0, where 'a' is already lower case, so the result is -1.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return ansiLowerCase(a.substr(i, 1)) == a.substr(i, 1) ? -1 : 1;
  // Only texts that are byte for byte the same get 0.
  return 0;
}

// "True", "T", "Yes", "Y" and their negatives in any case, or a number (non-zero: true).
bool parseBoolean(std::string_view text, bool& out) {
  // The text is upper-cased once, so 'yes', 'Yes' and 'YES' all match the same literals.
  const std::string s = ansiUpperCase(text);
  // The comma expression stores the value in out and then returns true, meaning parsed.
  if (s == "TRUE" || s == "T" || s == "YES" || s == "Y") return out = true, true;
  if (s == "FALSE" || s == "F" || s == "NO" || s == "N") return out = false, true;
  double v = 0;
  // Anything that is neither one of the words nor a number fails, and out is left as it was. For
  // example, '0' gives false and '2.5' gives true.
  if (!script::parseFloat(s, v)) return false;
  out = v != 0;
  return true;
}

// Soundex's digit for a character: -1 for H and W, which do not part equal digits; 0 for
// vowels and anything not a Latin letter, which do.
int soundexScore(char ch) {
  // The string is indexed by a letter's place in the alphabet: entry 0 is for a/A, entry 25 for
  // z/Z. Each entry is one digit character.
  static constexpr std::string_view codes = "01230120022455012623010202";
  const unsigned char u = static_cast<unsigned char>(ch);
  // A zero entry for h or w becomes -1, and any other letter gets its table digit. Both cases of a
  // letter score the same.
  if (u >= 'a' && u <= 'z') return codes[u - 'a'] == '0' && (u == 'h' || u == 'w') ? -1 : codes[u - 'a'] - '0';
  if (u >= 'A' && u <= 'Z') return codes[u - 'A'] == '0' && (u == 'H' || u == 'W') ? -1 : codes[u - 'A'] - '0';
  // Bytes outside ASCII letters, including digits, blanks and code-page letters, score 0 like a
  // vowel.
  return 0;
}

std::string soundex(std::string_view text, std::int64_t length) {
  // An empty text gives an empty code, not a run of padding zeros.
  if (text.empty()) return {};
  // length is at least 1 here, because soundexLength has already refused anything lower.
  const auto n = static_cast<std::size_t>(length);
  // The first character is kept as an upper-case letter rather than turned into a digit. The loop
  // stops as soon as the code is n characters long.
  std::string out = ansiUpperCase(text.substr(0, 1));
  int previous = 0;  // the first letter's digit does not count: "Pfister" is P123
  for (std::size_t i = 1; i < text.size() && out.size() < n; ++i) {
    const int score = soundexScore(text[i]);
    // Only digits above 0 that differ from the previous score are written. For 'Lee' no digit is
    // written, and the resize below turns 'L' into 'L000'.
    if (score > 0 && score != previous) out += static_cast<char>('0' + score);
    // H and W (-1) leave previous unchanged, so equal digits on either side of them collapse into
    // one. A vowel (0) resets previous, so the same digit after a vowel is written again.
    if (score != -1) previous = score;
  }
  // Pads a short code with '0' up to n characters. When n is 1, the loop never runs and the code
  // is the letter alone.
  out.resize(n, '0');
  return out;
}

// Soundex's length argument: from 1 on (SoundexInt's up to 8, its number's digits).
std::int64_t soundexLength(const NativeCall& c, std::size_t i, std::int64_t most = INT32_MAX) {
  // A length below 1, or above `most` when a limit is given, raises ERangeError. Without a limit,
  // the message only mentions the lower bound.
  const std::int64_t n = c.integer(i);
  if (n < 1 || n > most)
    c.argError(i, "length " + std::to_string(n) + (most == INT32_MAX ? " is below 1" : " is out of range 1.." + std::to_string(most)),
               "ERangeError");
  // The padded code will have n characters, so a length beyond the string limit is refused before
  // soundex tries to build it.
  c.checkLength(static_cast<std::size_t>(n));
  return n;
}

// SoundexInt's number: the letter, then each digit in a base that holds it.
std::int64_t soundexNumber(std::string_view code) {
  // code must not be empty, which is why the callers return 0 for an empty text before getting
  // here. The first letter becomes 0 to 25.
  std::int64_t v = static_cast<unsigned char>(code[0]) - 'A';
  // The second character is added in base 26 and every later character in base 7. Tracing 'B123':
  // 1, then 1*26+1 = 27, then 27*7+2 = 191, then 191*7+3 = 1340.
  if (code.size() > 1) v = v * 26 + (code[1] - '0');
  for (std::size_t i = 2; i < code.size(); ++i) v = v * 7 + (code[i] - '0');
  return v;
}

// Only ASCII letters and the underscore can start an identifier. Bytes above 127 never count.
bool isIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }

// With dots allowed, a dot may stand anywhere after the first character.
bool validIdent(std::string_view s, bool allowDots) {
  // An empty text, or one starting with a digit or a dot, is not an identifier.
  if (s.empty() || !isIdentStart(s[0])) return false;
  // Dots are accepted anywhere after the first character, including doubled or trailing ones, so
  // 'a..b' and 'a.' both pass when dots are allowed.
  return std::all_of(s.begin() + 1, s.end(), [allowDots](char c) { return isIdentChar(c) || (allowDots && c == '.'); });
}

// A text in quotes without them, a doubled quote inside read as one; a text not in
// quotes comes back as it is, as does one whose quotes do not both close it.
std::string dequoted(std::string_view s, char quote) {
  // A text that does not start with the quote character is returned unchanged.
  if (s.empty() || s.front() != quote) return std::string(s);
  std::string out;
  std::size_t i = 1;
  // Reading stops at the first quote character that is not doubled. A doubled quote adds one quote
  // and skips its partner.
  for (; i < s.size(); ++i) {
    if (s[i] != quote) {
      out += s[i];
    } else if (i + 1 < s.size() && s[i + 1] == quote) {
      out += quote;
      ++i;
    } else {
      break;
    }
  }
  // readToEnd is true when the closing quote was the last byte or no closing quote was found.
  // Tracing: 'ab' in quotes gives ab. A text with an opening quote only, such as 'ab, is returned
  // unchanged. When something follows the closing quote, as in 'ab'c, the result is ab and the
  // tail is dropped.
  const bool readToEnd = i + 1 >= s.size();
  // An empty result whose text does not end in the quote, as in ''x, gives back the whole text.
  if ((out.empty() || readToEnd) && s.back() != quote) return std::string(s);
  return out;
}

// Breaks a line after the last break character before column maxCol, the break
// characters kept at the line's end; quoted parts ('...' or "...") are not broken, and a
// break already in the text starts a new line. Positions are 1-based, as the text's.
std::string wrapped(const NativeCall& c, std::string_view line, std::string_view breakStr, const Value& breakChars,
                    std::int64_t maxCol) {
  // A break character is any byte whose ordinal is an element of the BreakChars set argument.
  const auto isBreakChar = [&](char ch) { return breakChars.hasElement(static_cast<unsigned char>(ch)); };
  const auto at = [&](std::size_t pos) { return line[pos - 1]; };
  const auto isQuote = [](char ch) { return ch == '\'' || ch == '"'; };
  std::string out;
  // pos scans the line, linePos is where the current output line starts, and breakPos is the last
  // place the line may be cut (0 means none yet). All three are 1-based.
  std::size_t pos = 1, linePos = 1, breakPos = 0;
  std::int64_t col = 1;
  char quote = 0;
  bool existingBreak = false;
  while (pos <= line.size()) {
    const char ch = at(pos);
    // A character equal to the first one of breakStr is tested as the start of the whole break
    // string, compared without regard to case, and only outside quotes. Because this branch comes
    // first, such a character is never treated as a break character or a quote.
    if (!breakStr.empty() && ch == breakStr[0]) {
      if (quote == 0) {
        existingBreak = ansiUpperCase(line.substr(pos - 1, breakStr.size())) == ansiUpperCase(breakStr);
        if (existingBreak) {
          // A break string that is already in the text moves pos onto its last byte. That byte
          // becomes the cut point, so the next line starts right after it.
          pos += breakStr.size() - 1;
          breakPos = pos;
        }
      }
    } else if (isBreakChar(ch)) {
      // Break characters inside quotes are ignored, so quoted parts are never split.
      if (quote == 0) breakPos = pos;
    } else if (isQuote(ch)) {
      // A quote opens with either ' or ". Only the same character closes it, so the other kind
      // inside is plain text.
      if (ch == quote) quote = 0;
      else if (quote == 0) quote = ch;
    }
    ++pos;
    ++col;
    // The line is cut only outside quotes, and only when a break point lies past the line's start.
    // A word longer than maxCol with no break character in it stays whole. Tracing 'aa bb cc' with
    // MaxCol 5: at pos 6, col is 6 and breakPos is 3, so 'aa ' is written.
    if (quote == 0 && (existingBreak || (col > maxCol && breakPos > linePos))) {
      // The new line's column starts at the number of characters already scanned past the cut
      // point, 6 - 3 = 3 in the trace above.
      col = static_cast<std::int64_t>(pos - breakPos);
      out.append(line.substr(linePos - 1, breakPos - linePos + 1));
      // Unless the character just read was a quote, the scan moves past the break characters and
      // CR LF pairs that follow the cut, so they cannot become the next break point.
      if (!isQuote(ch))
        while (pos <= line.size()) {
          if (isBreakChar(at(pos))) ++pos;
          else if (line.substr(pos - 1, 2) == "\r\n") pos += 2;
          else break;
        }
      // breakStr is not added after a break the text already had, or when the scan has reached the
      // last character.
      if (!existingBreak && pos < line.size()) out.append(breakStr);
      c.checkLength(out.size());
      // The next line starts on the byte after the cut point. breakPos is moved there too, so the
      // test breakPos > linePos fails until a new break point is found.
      linePos = ++breakPos;
      existingBreak = false;
    }
  }
  // The rest from the last line start is appended. The min keeps the start inside the text when
  // the last cut was at its end.
  out.append(line.substr(std::min(linePos - 1, line.size())));
  return out;
}

// The text with every line break (CR LF, LF or CR) written the way asked.
std::string adjustedLineBreaks(std::string_view s, bool crlf) {
  // The output is built byte by byte and may grow. A lone LF or CR becomes two bytes when CR LF is
  // asked for.
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      // A CR followed by LF is one break. A lone CR or a lone LF is each a break of its own, so
      // 'a' CR CR 'b' has two breaks.
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out += crlf ? "\r\n" : "\n";
    } else {
      out += s[i];
    }
  }
  return out;
}

// A Currency's four decimals. A value written with a 5 right after them ("2.50505") is a
// tie in decimal, though rarely in binary: it rounds to even as the decimal would.
double currency(double v) {
  // Scaled to ten-thousandths, the fraction is scaled minus below. For example, 2.50505 scales to
  // about 25050.5, with below = 25050.
  const double scaled = v * 10000, below = std::floor(scaled);
  // A fraction within a few units of rounding error of one half, relative to the value's size,
  // counts as a tie. Tracing 2.50505: below is 25050, which is even, so the result is 2.505. For
  // 0.00015, below is 1, which is odd, so the result is 0.0002.
  if (std::abs(scaled - below - 0.5) <= std::abs(scaled) * 4 * std::numeric_limits<double>::epsilon())
    return (std::fmod(below, 2) == 0 ? below : below + 1) / 10000;
  // Values that are not ties round to the nearest ten-thousandth under the current floating-point
  // rounding mode.
  return std::nearbyint(scaled) / 10000;
}

// An import table named "Strings". Its constructor fills in the Pascal type declarations, one
// Exception constructor and the routine list. Each entry pairs a Pascal signature with a native
// function that reads its arguments by 0-based position.
class StringsImport final : public TableImport {
 public:
  StringsImport() : TableImport("Strings") {
    // The types that the signatures below name. The orders of TReplaceFlags and
    // TTextLineBreakStyle matter, because the routines test their elements and values by ordinal.
    declarations =
        "type TFloatFormat = (ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency);"
        "  TReplaceFlags = set of (rfReplaceAll, rfIgnoreCase);"
        "  TSysCharSet = set of Char;"
        "  TTextLineBreakStyle = (tlbsLF, tlbsCRLF);"
        "  TStringDynArray = array of string;";
    // The exception classes' constructor that formats, beside Format: EConvertError.CreateFmt.
    methods = {
        {"Exception", "constructor CreateFmt(const Msg: string; const Args: array of const)",
         [](NativeCall& c) { return script::exceptionObject(formatted(c, 0, 1)); }},
    };
    // Several Ansi, Text and B variants share helpers with their plain forms. They work byte by
    // byte on the single-byte code page and differ only in whether they upper-case before
    // comparing.
    routines = {
        {"function Format(const Format: string; const Args: array of const): string",
         [](NativeCall& c) { return Value(formatted(c, 0, 1)); }},
        {"function StringReplace(const S, OldPattern, NewPattern: string; Flags: TReplaceFlags): string",
         [](NativeCall& c) {
           // Element 0 of the flag set is rfReplaceAll and element 1 is rfIgnoreCase, following
           // their order in TReplaceFlags.
           return Value(replaced(c, c.text(0), c.text(1), c.text(2), c.arg(3).hasElement(0), c.arg(3).hasElement(1)));
         }},
        {"function FloatToStrF(Value: Double; Format: TFloatFormat; Precision, Digits: Integer): string",
         [](NativeCall& c) {
           const std::int64_t f = c.integer(1);
           // 0 to 4 are the ordinals of TFloatFormat. Any other ordinal raises an argument error
           // before the value is formatted.
           if (f < 0 || f > 4) c.argError(1, std::to_string(f) + " is not a float format");
           // Precision and Digits are clamped to 0..99, so a Precision of 200 formats as 99.
           return Value(floatToStrF(c.real(0), static_cast<FloatFormat>(f), static_cast<int>(std::clamp<std::int64_t>(c.integer(2), 0, 99)),
                                    static_cast<int>(std::clamp<std::int64_t>(c.integer(3), 0, 99))));
         }},
        {"function FormatFloat(const Format: string; Value: Double): string",
         [](NativeCall& c) { return Value(formatFloat(c.text(0), c.real(1))); }},
        {"function QuotedStr(const S: string): string", [](NativeCall& c) { return Value(quoted(c.text(0), '\'')); }},
        {"function AnsiQuotedStr(const S: string; Quote: Char): string",
         [](NativeCall& c) { return Value(quoted(c.text(0), c.character(1))); }},
        {"function AnsiUpperCase(const S: string): string", [](NativeCall& c) { return Value(ansiUpperCase(c.text(0))); }},
        {"function AnsiLowerCase(const S: string): string", [](NativeCall& c) { return Value(ansiLowerCase(c.text(0))); }},
        {"function AnsiSameText(const S1, S2: string): Boolean",
         [](NativeCall& c) { return Value(ansiUpperCase(c.text(0)) == ansiUpperCase(c.text(1))); }},
        {"function AnsiCompareText(const S1, S2: string): Integer", [](NativeCall& c) {
           // Both texts are upper-cased and compared by bytes. The result is normalised to -1, 0
           // or 1, because std::string only promises a sign.
           const std::string a = ansiUpperCase(c.text(0)), b = ansiUpperCase(c.text(1));
           return Value(a < b ? -1 : a > b ? 1 : 0);
         }},
        {"function CompareStr(const S1, S2: string): Integer", [](NativeCall& c) {
           // Compares bytes with letter case counting. The result is normalised the same way.
           const int r = c.text(0).compare(c.text(1));
           return Value(r < 0 ? -1 : r > 0 ? 1 : 0);
         }},
        {"function AnsiPos(const Substr, S: string): Integer",
         [](NativeCall& c) { return Value(posFrom(c.text(0), c.text(1), 1)); }},
        {"function PosEx(const SubStr, S: string; Offset: Integer = 1): Integer",
         [](NativeCall& c) { return Value(posFrom(c.text(0), c.text(1), c.integer(2))); }},
        {"function LeftStr(const AText: string; ACount: Integer): string",
         [](NativeCall& c) { return Value(part(c.text(0), 1, c.integer(1))); }},
        {"function RightStr(const AText: string; ACount: Integer): string", [](NativeCall& c) {
           const std::string_view s = c.text(0);
           // The count is clamped to 0..length, so RightStr('abc', 5) is 'abc' and a negative
           // count gives an empty text.
           const std::int64_t n = std::clamp<std::int64_t>(c.integer(1), 0, static_cast<std::int64_t>(s.size()));
           return Value(s.substr(s.size() - static_cast<std::size_t>(n)));
         }},
        {"function MidStr(const AText: string; AStart, ACount: Integer): string",
         [](NativeCall& c) { return Value(part(c.text(0), c.integer(1), c.integer(2))); }},
        {"function DupeString(const AText: string; ACount: Integer): string", [](NativeCall& c) {
           const std::string_view s = c.text(0);
           // A negative count repeats nothing and gives an empty text.
           const std::int64_t n = std::max<std::int64_t>(c.integer(1), 0);
           // Refused before anything is built: the count alone may ask for gigabytes.
           if (!s.empty() && static_cast<std::uint64_t>(n) > c.limits().maxStringLength / s.size())
             c.checkLength(c.limits().maxStringLength + 1);
           std::string out;
           // Reserving up front means the loop appends without reallocating. The check above keeps
           // this size within the string limit.
           out.reserve(s.size() * static_cast<std::size_t>(n));
           for (std::int64_t i = 0; i < n; ++i) out += s;
           return Value(out);
         }},
        {"function ReverseString(const AText: string): string", [](NativeCall& c) {
           std::string s(c.text(0));
           // Reverses bytes, which matches character order on a single-byte code page.
           std::reverse(s.begin(), s.end());
           return Value(s);
         }},
        {"function StartsStr(const ASubText, AText: string): Boolean",
         [](NativeCall& c) { return Value(c.text(1).substr(0, c.text(0).size()) == c.text(0)); }},
        {"function EndsStr(const ASubText, AText: string): Boolean", [](NativeCall& c) {
           const std::string_view sub = c.text(0), s = c.text(1);
           // The size test keeps the subtraction from wrapping when the suffix is longer than the
           // text.
           return Value(sub.size() <= s.size() && s.substr(s.size() - sub.size()) == sub);
         }},
        {"function ContainsStr(const AText, ASubText: string): Boolean",
         [](NativeCall& c) { return Value(c.text(0).find(c.text(1)) != std::string_view::npos); }},
        {"function ContainsText(const AText, ASubText: string): Boolean", [](NativeCall& c) {
           // Both texts are upper-cased, so containment ignores letter case on the code page.
           return Value(ansiUpperCase(c.text(0)).find(ansiUpperCase(c.text(1))) != std::string::npos);
         }},
        {"function TryStrToInt(const S: string; var Value: Integer): Boolean", [](NativeCall& c) {
           std::int64_t v = 0;
           // A number outside the 32-bit Integer range counts as a failure like bad text. The var
           // argument is written only on success.
           if (!script::parseInteger(c.text(0), v) || v < INT32_MIN || v > INT32_MAX) return Value(false);
           c.arg(1) = Value(v);
           return Value(true);
         }},
        {"function TryStrToInt64(const S: string; var Value: Int64): Boolean", [](NativeCall& c) {
           std::int64_t v = 0;
           // Any text parseInteger accepts succeeds. There is no range check beyond that.
           if (!script::parseInteger(c.text(0), v)) return Value(false);
           c.arg(1) = Value(v);
           return Value(true);
         }},
        {"function TryStrToFloat(const S: string; var Value: Double): Boolean", [](NativeCall& c) {
           double v = 0;
           // On failure the var argument keeps its old value and False is returned.
           if (!script::parseFloat(c.text(0), v)) return Value(false);
           c.arg(1) = Value(v);
           return Value(true);
         }},
        {"function StrToInt64Def(const S: string; Default: Int64): Int64", [](NativeCall& c) {
           std::int64_t v = 0;
           // On failure the Default argument is returned exactly as it was passed.
           return script::parseInteger(c.text(0), v) ? Value(v) : c.arg(1);
         }},
        {"function StrToBool(const S: string): Boolean", [](NativeCall& c) {
           bool v = false;
           if (!parseBoolean(c.text(0), v))
             throw script::PascalException("EConvertError", "'" + std::string(c.text(0)) + "' is not a valid boolean value");
           return Value(v);
         }},
        {"function StrToBoolDef(const S: string; Default: Boolean): Boolean", [](NativeCall& c) {
           bool v = false;
           // Accepts the same words and numbers as StrToBool, but falls back to Default instead of
           // raising.
           return parseBoolean(c.text(0), v) ? Value(v) : c.arg(1);
         }},
        {"function TryStrToBool(const S: string; var Value: Boolean): Boolean", [](NativeCall& c) {
           bool v = false;
           // The var argument is written only when the text parses.
           if (!parseBoolean(c.text(0), v)) return Value(false);
           c.arg(1) = Value(v);
           return Value(true);
         }},
        // Currency: numbers with four decimals (kept in a Double here).
        {"function StrToCurr(const S: string): Currency", [](NativeCall& c) {
           double v = 0;
           // A text that does not parse raises EConvertError. One that does is rounded to four
           // decimals before it is returned.
           if (!script::parseFloat(c.text(0), v))
             throw script::PascalException("EConvertError", "'" + std::string(c.text(0)) + "' is not a valid floating point value");
           return Value(currency(v));
         }},
        {"function StrToCurrDef(const S: string; Default: Currency): Currency", [](NativeCall& c) {
           double v = 0;
           // Only a parsed value is rounded. Default comes back unrounded, just as it was passed.
           return script::parseFloat(c.text(0), v) ? Value(currency(v)) : c.arg(1);
         }},
        {"function TryStrToCurr(const S: string; var Value: Currency): Boolean", [](NativeCall& c) {
           double v = 0;
           if (!script::parseFloat(c.text(0), v)) return Value(false);
           // The var argument receives the value already rounded to four decimals.
           c.arg(1) = Value(currency(v));
           return Value(true);
         }},
        {"function CurrToStr(Value: Currency): string",
         [](NativeCall& c) { return Value(floatToStrF(currency(c.real(0)), FloatFormat::General, 15, 0)); }},
        {"function CurrToStrF(Value: Currency; Format: TFloatFormat; Digits: Integer): string", [](NativeCall& c) {
           const std::int64_t f = c.integer(1);
           // Uses the same format check as FloatToStrF. Precision is fixed at 15, and Digits is
           // clamped to 0..4, the decimals a Currency keeps.
           if (f < 0 || f > 4) c.argError(1, std::to_string(f) + " is not a float format");
           return Value(floatToStrF(currency(c.real(0)), static_cast<FloatFormat>(f), 15,
                                    static_cast<int>(std::clamp<std::int64_t>(c.integer(2), 0, 4))));
         }},
        {"function FormatCurr(const Format: string; Value: Currency): string",
         [](NativeCall& c) { return Value(formatFloat(c.text(0), currency(c.real(1)))); }},
        {"procedure FmtStr(var Result: string; const Format: string; const Args: array of const)",
         [](NativeCall& c) { return c.arg(0) = Value(formatted(c, 1, 2)), Value(); }},
        {"function SameStr(const S1, S2: string): Boolean", [](NativeCall& c) { return Value(c.text(0) == c.text(1)); }},
        {"function AnsiSameStr(const S1, S2: string): Boolean", [](NativeCall& c) { return Value(c.text(0) == c.text(1)); }},
        {"function AnsiCompareStr(const S1, S2: string): Integer",
         [](NativeCall& c) { return Value(compareByLocale(c.text(0), c.text(1))); }},
        {"function AnsiDequotedStr(const S: string; AQuote: Char): string",
         [](NativeCall& c) { return Value(dequoted(c.text(0), c.character(1))); }},
        {"function IsDelimiter(const Delimiters, S: string; Index: Integer): Boolean", [](NativeCall& c) {
           const std::string_view s = c.text(1);
           const std::int64_t i = c.integer(2);
           // Index is 1-based. An index outside the text gives False instead of an error.
           if (i < 1 || i > static_cast<std::int64_t>(s.size())) return Value(false);
           return Value(c.text(0).find(s[static_cast<std::size_t>(i - 1)]) != std::string_view::npos);
         }},
        {"function LastDelimiter(const Delimiters, S: string): Integer", [](NativeCall& c) {
           // Finds the last byte of S that appears anywhere in Delimiters. LastDelimiter('.',
           // 'a.b.c') is 4, and 0 means none was found.
           const std::size_t at = c.text(1).find_last_of(c.text(0));
           return Value(at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1);
         }},
        {"function AdjustLineBreaks(const S: string; Style: TTextLineBreakStyle = tlbsCRLF): string",
         [](NativeCall& c) {
           // The result is at most twice as long as the input, so the length limit is checked
           // before building it.
           c.checkLength(c.text(0).size() * 2);
           // Ordinal 1 is tlbsCRLF, which is also the default. Ordinal 0, tlbsLF, writes bare LF
           // breaks.
           return Value(adjustedLineBreaks(c.text(0), c.integer(1) == 1));
         }},
        {"function IsValidIdent(const Ident: string; AllowDots: Boolean = False): Boolean",
         [](NativeCall& c) { return Value(validIdent(c.text(0), c.boolean(1))); }},
        {"function CharInSet(C: Char; const CharSet: TSysCharSet): Boolean",
         [](NativeCall& c) { return Value(c.arg(1).hasElement(static_cast<unsigned char>(c.character(0)))); }},
        {"function WrapText(const Line, BreakStr: string; const BreakChars: TSysCharSet; MaxCol: Integer): string; overload",
         [](NativeCall& c) { return Value(wrapped(c, c.text(0), c.text(1), c.arg(2), c.integer(3))); }},
        {"function WrapText(const Line: string; MaxCol: Integer = 45): string; overload", [](NativeCall& c) {
           // This overload breaks lines with CR LF, at blanks, hyphens and tabs.
           return Value(wrapped(c, c.text(0), "\r\n", Value::setOf({' ', '-', '\t'}), c.integer(1)));
         }},

        // StrUtils
        {"function StartsText(const ASubText, AText: string): Boolean",
         [](NativeCall& c) { return Value(startsWith(ansiUpperCase(c.text(0)), ansiUpperCase(c.text(1)))); }},
        {"function EndsText(const ASubText, AText: string): Boolean",
         [](NativeCall& c) { return Value(endsWith(ansiUpperCase(c.text(0)), ansiUpperCase(c.text(1)))); }},
        {"function AnsiStartsStr(const ASubText, AText: string): Boolean",
         [](NativeCall& c) { return Value(startsWith(c.text(0), c.text(1))); }},
        {"function AnsiStartsText(const ASubText, AText: string): Boolean",
         [](NativeCall& c) { return Value(startsWith(ansiUpperCase(c.text(0)), ansiUpperCase(c.text(1)))); }},
        {"function AnsiEndsStr(const ASubText, AText: string): Boolean",
         [](NativeCall& c) { return Value(endsWith(c.text(0), c.text(1))); }},
        {"function AnsiEndsText(const ASubText, AText: string): Boolean",
         [](NativeCall& c) { return Value(endsWith(ansiUpperCase(c.text(0)), ansiUpperCase(c.text(1)))); }},
        {"function AnsiContainsStr(const AText, ASubText: string): Boolean",
         [](NativeCall& c) { return Value(c.text(0).find(c.text(1)) != std::string_view::npos); }},
        {"function AnsiContainsText(const AText, ASubText: string): Boolean", [](NativeCall& c) {
           return Value(ansiUpperCase(c.text(0)).find(ansiUpperCase(c.text(1))) != std::string::npos);
         }},
        {"function IndexStr(const AText: string; const AValues: array of string): Integer",
         [](NativeCall& c) { return Value(indexAmong(c, c.text(0), 1, false)); }},
        {"function IndexText(const AText: string; const AValues: array of string): Integer",
         [](NativeCall& c) { return Value(indexAmong(c, c.text(0), 1, true)); }},
        {"function AnsiIndexStr(const AText: string; const AValues: array of string): Integer",
         [](NativeCall& c) { return Value(indexAmong(c, c.text(0), 1, false)); }},
        {"function AnsiIndexText(const AText: string; const AValues: array of string): Integer",
         [](NativeCall& c) { return Value(indexAmong(c, c.text(0), 1, true)); }},
        {"function MatchStr(const AText: string; const AValues: array of string): Boolean",
         [](NativeCall& c) { return Value(indexAmong(c, c.text(0), 1, false) >= 0); }},
        {"function MatchText(const AText: string; const AValues: array of string): Boolean",
         [](NativeCall& c) { return Value(indexAmong(c, c.text(0), 1, true) >= 0); }},
        {"function AnsiMatchStr(const AText: string; const AValues: array of string): Boolean",
         [](NativeCall& c) { return Value(indexAmong(c, c.text(0), 1, false) >= 0); }},
        {"function AnsiMatchText(const AText: string; const AValues: array of string): Boolean",
         [](NativeCall& c) { return Value(indexAmong(c, c.text(0), 1, true) >= 0); }},
        {"function ReplaceStr(const AText, AFromText, AToText: string): string",
         [](NativeCall& c) { return Value(replaced(c, c.text(0), c.text(1), c.text(2), true, false)); }},
        {"function ReplaceText(const AText, AFromText, AToText: string): string",
         [](NativeCall& c) { return Value(replaced(c, c.text(0), c.text(1), c.text(2), true, true)); }},
        {"function AnsiReplaceStr(const AText, AFromText, AToText: string): string",
         [](NativeCall& c) { return Value(replaced(c, c.text(0), c.text(1), c.text(2), true, false)); }},
        {"function AnsiReplaceText(const AText, AFromText, AToText: string): string",
         [](NativeCall& c) { return Value(replaced(c, c.text(0), c.text(1), c.text(2), true, true)); }},
        // Math's IfThen takes numbers under the same name.
        {"function IfThen(AValue: Boolean; const ATrue: string; const AFalse: string = ''): string; overload",
         [](NativeCall& c) { return c.boolean(0) ? c.arg(1) : c.arg(2); }},
        {"function StuffString(const AText: string; AStart, ALength: Cardinal; const ASubText: string): string",
         [](NativeCall& c) {
           const std::string_view s = c.text(0);
           // Tracing StuffString('abcdef', 2, 3, 'XY'): the first byte 'a' is kept, 'XY' is
           // inserted, and the text resumes at byte 5, giving 'aXYef'.
           const std::int64_t start = c.integer(1), length = c.integer(2);
           // The result can never be longer than the text plus the inserted text, so that sum is
           // checked before anything is built.
           c.checkLength(s.size() + c.text(3).size());
           // part returns an empty text for a count of zero or less, so a start of 0 or 1 keeps
           // nothing in front.
           std::string out(part(s, 1, start - 1));
           out.append(c.text(3));
           out.append(part(s, start + length, static_cast<std::int64_t>(s.size())));
           return Value(out);
         }},
        {"function AnsiLeftStr(const AText: string; ACount: Integer): string",
         [](NativeCall& c) { return Value(part(c.text(0), 1, c.integer(1))); }},
        {"function AnsiRightStr(const AText: string; ACount: Integer): string", [](NativeCall& c) {
           const std::string_view s = c.text(0);
           // Clamped like RightStr: a count beyond the length gives the whole text.
           const std::int64_t n = std::clamp<std::int64_t>(c.integer(1), 0, static_cast<std::int64_t>(s.size()));
           return Value(s.substr(s.size() - static_cast<std::size_t>(n)));
         }},
        {"function AnsiMidStr(const AText: string; AStart, ACount: Integer): string",
         [](NativeCall& c) { return Value(part(c.text(0), c.integer(1), c.integer(2))); }},
        {"function LeftBStr(const AText: string; AByteCount: Integer): string",
         [](NativeCall& c) { return Value(part(c.text(0), 1, c.integer(1))); }},
        {"function RightBStr(const AText: string; AByteCount: Integer): string", [](NativeCall& c) {
           const std::string_view s = c.text(0);
           // Counts bytes, which is the same as RightStr on a single-byte code page.
           const std::int64_t n = std::clamp<std::int64_t>(c.integer(1), 0, static_cast<std::int64_t>(s.size()));
           return Value(s.substr(s.size() - static_cast<std::size_t>(n)));
         }},
        {"function MidBStr(const AText: string; AByteStart, AByteCount: Integer): string",
         [](NativeCall& c) { return Value(part(c.text(0), c.integer(1), c.integer(2))); }},
        {"function AnsiReverseString(const AText: string): string", [](NativeCall& c) {
           std::string s(c.text(0));
           // Reverses bytes, the same as ReverseString.
           std::reverse(s.begin(), s.end());
           return Value(s);
         }},
        {"function SplitString(const S, Delimiters: string): TStringDynArray", [](NativeCall& c) {
           const std::string_view s = c.text(0), delimiters = c.text(1);
           std::vector<Value> parts;
           // An empty text gives an empty array rather than one empty item.
           if (s.empty()) return Value::list(parts);
           std::size_t start = 0;
           // Every delimiter byte ends an item, and the end of the text ends the last one.
           // Adjacent delimiters give empty items, so 'a,,b,' split at ',' gives 'a', '', 'b' and
           // ''.
           for (std::size_t i = 0; i <= s.size(); ++i)
             if (i == s.size() || delimiters.find(s[i]) != std::string_view::npos) {
               parts.emplace_back(s.substr(start, i - start));
               start = i + 1;
             }
           return Value::list(parts);
         }},
        {"function Soundex(const AText: string; ALength: Integer = 4): string",
         [](NativeCall& c) { return Value(soundex(c.text(0), soundexLength(c, 1))); }},
        {"function SoundexInt(const AText: string; ALength: Integer = 4): Integer", [](NativeCall& c) {
           // SoundexInt only accepts lengths 1 to 8, because the code is packed into one number.
           const std::int64_t n = soundexLength(c, 1, 8);
           if (c.text(0).empty()) return Value(0);
           // The number is multiplied by 9 and the length is added, so v mod 9 gives the length
           // back. 'B123' becomes 1340*9+4 = 12064.
           return Value(soundexNumber(soundex(c.text(0), n)) * 9 + n);
         }},
        {"function SoundexWord(const AText: string): Word", [](NativeCall& c) {
           if (c.text(0).empty()) return Value(0);
           // The code is always four characters and no length is added, so DecodeSoundexWord
           // always reads back four characters.
           return Value(soundexNumber(soundex(c.text(0), 4)));
         }},
        {"function DecodeSoundexInt(AValue: Integer): string", [](NativeCall& c) {
           std::int64_t v = c.integer(0);
           // A negative number cannot have been built by SoundexInt and raises ERangeError.
           if (v < 0) c.argError(0, "a Soundex number is not negative", "ERangeError");
           // Undoes SoundexInt's packing. Tracing 12064: the length is 4 and v is 1340. The base-7
           // digits come off last first, 3 and then 2, leaving 27. Then 27 mod 26 gives 1, and 1
           // gives the letter B, so the result is 'B123'.
           const std::int64_t length = v % 9;
           v /= 9;
           std::string out;
           for (std::int64_t i = length; i >= 3; --i, v /= 7) out.insert(out.begin(), static_cast<char>('0' + v % 7));
           if (length > 1) {
             out.insert(out.begin(), static_cast<char>('0' + v % 26));
             v /= 26;
           }
           return Value(static_cast<char>('A' + v) + out);
         }},
        {"function DecodeSoundexWord(AValue: Word): string", [](NativeCall& c) {
           std::int64_t v = c.integer(0);
           std::string out;
           // Exactly two base-7 digits are taken off, then one base-26 digit, and what remains is
           // the letter. 1340 decodes to 'B123'.
           for (int i = 0; i < 2; ++i, v /= 7) out.insert(out.begin(), static_cast<char>('0' + v % 7));
           out.insert(out.begin(), static_cast<char>('0' + v % 26));
           return Value(static_cast<char>('A' + v / 26) + out);
         }},
        {"function SoundexSimilar(const AText, AOther: string; ALength: Integer = 4): Boolean", [](NativeCall& c) {
           const std::int64_t n = soundexLength(c, 2);
           // Both codes are built at the same length, so equal codes mean similar texts.
           return Value(soundex(c.text(0), n) == soundex(c.text(1), n));
         }},
        {"function SoundexCompare(const AText, AOther: string; ALength: Integer = 4): Integer", [](NativeCall& c) {
           const std::int64_t n = soundexLength(c, 2);
           // Orders the two codes the way AnsiCompareStr orders texts.
           return Value(compareByLocale(soundex(c.text(0), n), soundex(c.text(1), n)));
         }},
        {"function SoundexProc(const AText, AOther: string): Boolean",
         [](NativeCall& c) { return Value(soundex(c.text(0), 4) == soundex(c.text(1), 4)); }},
        {"function ResemblesText(const AText, AOther: string): Boolean",
         [](NativeCall& c) { return Value(soundex(c.text(0), 4) == soundex(c.text(1), 4)); }},
        {"function AnsiResemblesText(const AText, AOther: string): Boolean",
         [](NativeCall& c) { return Value(soundex(c.text(0), 4) == soundex(c.text(1), 4)); }},
    };
  }
};

}  // namespace

// Each call makes a new plugin object, shared through its pointer.
std::shared_ptr<script::ImportPlugin> makeStringsImport() { return std::make_shared<StringsImport>(); }

}  // namespace kelmo::script_library
