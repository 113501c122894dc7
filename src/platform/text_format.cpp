/*
 * Formats numbers, texts and date-times by printf-like and date patterns that follow regional
 * separators, and reads date and time texts back. A Regional object, built on first use, holds the
 * separators and patterns taken once from the user's locale. The setters overwrite its fields, and
 * every formatter reads them at the time of the call. formatText walks a pattern and takes
 * FormatArg values in order. formatGeneral writes a double with fifteen significant digits.
 * formatDateTime turns runs of pattern letters into fields of decodeDateTime. parseDateTimeText
 * splits a text into numbers and orders them by the short-date pattern.
 */
#include "platform/text_format.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#ifdef _WIN32
#include "platform/windows_locale.h"
#else
#include <langinfo.h>
#include <locale.h>
#endif

namespace kelmo {

namespace {

// Regional settings, read once: the user's locale on Windows, the environment's elsewhere.
struct Regional {
  // The single-character separators are atomic, so one thread may set them while another formats
  // without a lock.
  std::atomic<char> decimal{'.'};
  std::atomic<char> time{':'};
  std::atomic<char> date{'.'};
  // Pattern letters are d, m, y, h, n, s and z; '/' and ':' stand for the date and time
  // separators, which formatDateTime puts in at each call.
  std::string shortDatePattern = "dd/mm/yyyy";
  std::string longTimePattern = "hh:nn:ss";
  // Texts, not characters: a thousands separator or currency sign may take several bytes.
  std::string thousands = ",";
  std::string currency;
  bool currencyFirst = true;

  Regional() {
#ifdef _WIN32
    const WindowsRegionalSettings user = userRegionalSettings();
    decimal = user.decimal;
    date = user.date;
    time = user.time;
    shortDatePattern = patternFromWindowsFormat(user.shortDateFormat, user.date, '/', "dd/mm/yyyy");
    longTimePattern = patternFromWindowsFormat(user.timeFormat, user.time, ':', "hh:nn:ss");
#else
    // The empty locale name takes the settings from the environment; when newlocale fails, the
    // defaults above stay.
    locale_t loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return;
    // Only a one-byte radix character fits the char field; a longer one leaves '.'.
    if (const char* radix = nl_langinfo_l(RADIXCHAR, loc); radix && radix[0] && !radix[1]) decimal = radix[0];
    shortDatePattern = fromStrftime(nl_langinfo_l(D_FMT, loc), "dd/mm/yyyy");
    longTimePattern = fromStrftime(nl_langinfo_l(T_FMT, loc), "hh:nn:ss");
    // The first character that is not a pattern letter is taken as the separator: "dd.mm.yyyy"
    // gives '.' and then becomes "dd/mm/yyyy".
    for (char c : shortDatePattern)
      if (c != 'd' && c != 'm' && c != 'y') { date = c; break; }
    for (char c : longTimePattern)
      if (c != 'h' && c != 'n' && c != 's') { time = c; break; }
    // The patterns keep the separators as placeholders, so tests can change them.
    for (char& c : shortDatePattern) if (c == date) c = '/';
    for (char& c : longTimePattern) if (c == time) c = ':';
    if (const char* sep = nl_langinfo_l(THOUSEP, loc); sep && sep[0]) thousands = sep;
    // "-$": the sign stands before the amount, "+ р.": after it, ".": in place of the point.
    if (const char* sign = nl_langinfo_l(CRNCYSTR, loc); sign && sign[0] && sign[0] != '.') {
      // The first character marks the position and everything after it is the sign, spaces
      // included: "+ р." gives currencyFirst false and " р.".
      currencyFirst = sign[0] == '-';
      currency = sign + 1;
    }
    // Reached only after newlocale succeeded; the early return above has nothing to free.
    freelocale(loc);
#endif
  }

  // Turns a strftime date or time format into our pattern letters.
  static std::string fromStrftime(const char* f, const char* fallback) {
    // A null or empty format from the locale falls back to the default pattern.
    if (!f || !*f) return fallback;
    std::string out;
    for (const char* p = f; *p; ++p) {
      // Literal characters pass through, so "%d.%m.%Y" becomes "dd.mm.yyyy".
      if (*p != '%') { out += *p; continue; }
      switch (*++p) {
        case 'd': case 'e': out += "dd"; break;
        case 'm': out += "mm"; break;
        case 'Y': out += "yyyy"; break;
        case 'y': out += "yy"; break;
        case 'H': case 'I': out += "hh"; break;
        case 'M': out += "nn"; break;
        case 'S': out += "ss"; break;
        case 'D': out += "mm/dd/yy"; break;
        case 'T': out += "hh:nn:ss"; break;
        // A lone '%' at the end stops the conversion; an unknown conversion such as "%b" falls
        // back for the whole format.
        case '\0': return out.empty() ? fallback : out;
        default: return fallback;  // formats we cannot mirror
      }
    }
    return out;
  }
};

Regional& regional() {
  // A function-local static, so the locale is read once, at the first use from any thread.
  static Regional r;
  return r;
}

std::string replaceDecimalPoint(std::string s) {
  // Every '.' is replaced, so callers pass only text whose dots are decimal points, such as
  // snprintf's number output.
  const char sep = decimalSeparator();
  if (sep != '.')
    for (char& c : s)
      if (c == '.') c = sep;
  return s;
}

std::string nonFiniteText(double v) {
  // Uses the sign bit, so a negative NaN gives "-NAN" and negative infinity "-INF".
  std::string s = std::signbit(v) ? "-" : "";
  s += std::isnan(v) ? "NAN" : "INF";
  return s;
}

// Zero padding goes after a sign: "-5" to width 4 gives "-005". Left alignment takes precedence
// over the zero flag and pads with spaces on the right; a text already at or beyond the width is
// kept whole.
std::string pad(std::string s, int width, bool left, bool zero) {
  if (width <= 0 || static_cast<int>(s.size()) >= width) return s;
  const std::size_t fill = static_cast<std::size_t>(width) - s.size();
  if (left) return s + std::string(fill, ' ');
  if (zero) {
    const std::size_t signLen = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    return s.substr(0, signLen) + std::string(fill, '0') + s.substr(signLen);
  }
  return std::string(fill, ' ') + s;
}

long long asInteger(const FormatArg& a) {
  if (auto p = std::get_if<long long>(&a)) return *p;
  if (auto p = std::get_if<unsigned long long>(&a)) return static_cast<long long>(*p);
  // A double is truncated toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (auto p = std::get_if<double>(&a)) return static_cast<long long>(*p);
  throw std::invalid_argument("format: a number was expected, got a text");
}

double asDouble(const FormatArg& a) {
  if (auto p = std::get_if<double>(&a)) return *p;
  if (auto p = std::get_if<long long>(&a)) return static_cast<double>(*p);
  if (auto p = std::get_if<unsigned long long>(&a)) return static_cast<double>(*p);
  throw std::invalid_argument("format: a number was expected, got a text");
}

std::string asText(const FormatArg& a) {
  if (auto p = std::get_if<std::string>(&a)) return *p;
  // %s also takes numbers: a double goes through formatGeneral, so 0.1 gives "0.1" with the
  // regional separator.
  if (auto p = std::get_if<double>(&a)) return formatGeneral(*p);
  if (auto p = std::get_if<long long>(&a)) return std::to_string(*p);
  return std::to_string(std::get<unsigned long long>(a));
}

std::string twoDigits(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

}  // namespace

char decimalSeparator() { return regional().decimal; }
void setDecimalSeparator(char c) { regional().decimal = c; }
char timeSeparator() { return regional().time; }
void setTimeSeparator(char c) { regional().time = c; }
char dateSeparator() { return regional().date; }
void setDateSeparator(char c) { regional().date = c; }
std::string thousandSeparator() { return regional().thousands; }
void setThousandSeparator(std::string s) { regional().thousands = std::move(s); }
CurrencyStyle currencyStyle() { return {regional().currency, regional().currencyFirst}; }
void setCurrencyStyle(const CurrencyStyle& style) {
  regional().currency = style.sign;
  regional().currencyFirst = style.signFirst;
}

std::string formatGeneral(double v) {
  if (!std::isfinite(v)) return nonFiniteText(v);
  // Zero is caught here because its exponent would be 0 and its digits "0", which the path below
  // turns into "0" anyway; negative zero also comes out as "0".
  if (v == 0) return "0";
  // Fifteen significant digits decide both the digits and the exponent after rounding.
  char buf[64];
  // "%.14e" gives one digit before the point and fourteen after it: 123.456 gives
  // "1.23456000000000e+02", so the exponent is 2 and the trimmed digits are "123456".
  std::snprintf(buf, sizeof buf, "%.14e", v);
  std::string text(buf);
  const bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  const std::size_t ePos = text.find('e');
  const int exponent = std::atoi(text.c_str() + ePos + 1);
  std::string digits = text.substr(0, 1) + text.substr(2, ePos - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const char sep = decimalSeparator();
  std::string out = negative ? "-" : "";
  // Plain notation for exponents -4 to 14: 123.456 has intLen 3 and gives "123" + separator +
  // "456".
  if (exponent >= -4 && exponent < 15) {
    if (exponent >= 0) {
      const std::size_t intLen = static_cast<std::size_t>(exponent) + 1;
      // A whole number gets its trailing zeros back: 1200 has digits "12" and exponent 3, so it
      // gives "1200".
      if (digits.size() <= intLen) {
        out += digits + std::string(intLen - digits.size(), '0');
      } else {
        out += digits.substr(0, intLen) + sep + digits.substr(intLen);
      }
    } else {
      // 0.00012 has exponent -4 and gives "0" + separator + "000" + "12".
      out += std::string("0") + sep + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
  } else {
    // Outside that range a scientific form with a capital E and no padded exponent: 1e20 gives
    // "1E20", 1.5e-7 gives "1.5E-7".
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += sep + digits.substr(1);
    out += "E" + std::to_string(exponent);
  }
  return out;
}

std::string formatText(const std::string& pattern, std::initializer_list<FormatArg> args) {
  std::string out;
  auto next = args.begin();
  // Throws when the pattern asks for more arguments than were passed; arguments left over are
  // ignored.
  auto take = [&]() -> const FormatArg& {
    if (next == args.end()) throw std::invalid_argument("format: too few arguments for \"" + pattern + "\"");
    return *next++;
  };
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') { out += pattern[i]; continue; }
    // A '%' at the very end of the pattern is dropped.
    if (++i >= pattern.size()) break;
    if (pattern[i] == '%') { out += '%'; continue; }
    bool left = false, zero = false;
    // The flags '-' and '0' may come in any order and be repeated.
    for (; i < pattern.size() && (pattern[i] == '-' || pattern[i] == '0'); ++i)
      (pattern[i] == '-' ? left : zero) = true;
    int width = 0, precision = -1;
    for (; i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i])); ++i) width = width * 10 + (pattern[i] - '0');
    if (i < pattern.size() && pattern[i] == '.') {
      precision = 0;
      for (++i; i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i])); ++i)
        precision = precision * 10 + (pattern[i] - '0');
    }
    // A pattern that ends inside a specification drops it and returns what was written so far.
    if (i >= pattern.size()) break;
    // Conversion letters are case-insensitive: "%D" works as "%d" and "%X" as "%x".
    const char type = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
    std::string field;
    char buf[512];
    switch (type) {
      case 's':
        field = asText(take());
        // A precision cuts a text to that many bytes; zero padding never applies to texts.
        if (precision >= 0 && field.size() > static_cast<std::size_t>(precision)) field.resize(static_cast<std::size_t>(precision));
        zero = false;
        break;
      case 'd':
        field = std::to_string(asInteger(take()));
        break;
      case 'u': {
        const FormatArg& a = take();
        // A signed value goes through unsigned int, so where that type has 32 bits, -1 gives
        // 4294967295.
        field = std::holds_alternative<unsigned long long>(a) ? std::to_string(std::get<unsigned long long>(a))
                                                                : std::to_string(static_cast<unsigned long long>(
                                                                      static_cast<unsigned int>(asInteger(a))));
        break;
      }
      case 'x':
        // Hexadecimal in capitals, with the precision as the least number of digits: 255 with
        // "%.4x" gives "00FF".
        std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(asInteger(take())));
        field = buf;
        if (precision > 0 && field.size() < static_cast<std::size_t>(precision))
          field = std::string(static_cast<std::size_t>(precision) - field.size(), '0') + field;
        break;
      case 'f': case 'e': case 'g': case 'n': {
        const double v = asDouble(take());
        if (!std::isfinite(v)) {
          field = nonFiniteText(v);
          zero = false;
          break;
        }
        // The precision defaults to two digits and is held to at most 100.
        const int p = precision < 0 ? 2 : std::min(precision, 100);
        // %n is written as fixed-point %f, so it gets no thousands separators; %e is written with
        // a capital E and %g is passed through as it is.
        const char conversion[] = {'%', '.', '*', type == 'n' ? 'f' : type == 'e' ? 'E' : type, '\0'};
        std::snprintf(buf, sizeof buf, conversion, p, v);
        field = replaceDecimalPoint(buf);
        break;
      }
      default:
        throw std::invalid_argument(std::string("format: unknown conversion '%") + pattern[i] + "' in \"" + pattern + "\"");
    }
    // The width is applied after every conversion, so a text cut by its precision can be padded
    // back out.
    out += pad(field, width, left, zero);
  }
  return out;
}

namespace {

// English names whatever the locale; the weekday table starts at Sunday, matching weekday below.
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Only the text is lowered, so word must be given in lower case.
bool startsWithNoCase(const std::string& s, std::size_t at, std::string_view word) {
  if (at + word.size() > s.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
  return true;
}

}  // namespace

std::string formatDateTime(const std::string& pattern, TDateTime dt) {
  const CivilDateTime c = decodeDateTime(dt);
  std::string out;
  // One letter gives the number as it is ("d" 4), two or more pad it to two digits ("dd" 04).
  auto number = [&](int v, std::size_t letters) { out += letters == 1 ? std::to_string(v) : twoDigits(v); };
  // Sunday is day 0; 30 December 1899 was a Saturday.
  const auto dayNumber = static_cast<long long>(std::floor(dt));
  // Day 0 gives (0 + 7 + 6) % 7 = 6, a Saturday; day 1 gives 0, a Sunday; day -1 gives 5, a
  // Friday. The + 7 keeps a negative remainder in range.
  const int weekday = static_cast<int>(((dayNumber % 7) + 7 + 6) % 7);
  // With an am/pm marker anywhere the hours are those of a 12-hour clock.
  bool twelveHours = false;
  // A first pass over the whole pattern, because the hours may come before the marker, as in
  // "hh:nn am/pm".
  for (std::size_t i = 0; i < pattern.size(); ++i)
    if (startsWithNoCase(pattern, i, "am/pm") || startsWithNoCase(pattern, i, "a/p")) twelveHours = true;
  bool afterHour = false;  // "mm" right after an hour means minutes
  for (std::size_t i = 0; i < pattern.size();) {
    auto run = [&](char ch) {
      std::size_t n = 0;
      while (i + n < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[i + n])) == ch) ++n;
      return n;
    };
    const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
    std::size_t n = 1;
    if (startsWithNoCase(pattern, i, "am/pm") || startsWithNoCase(pattern, i, "a/p")) {
      // The marker in the case it is written in: "am/pm" gives am, "AM/PM" AM, "a/p" a.
      n = startsWithNoCase(pattern, i, "am/pm") ? 5 : 3;
      // The morning half comes from the marker's first letters, the afternoon half from after the
      // slash: "am/pm" (n 5) copies 2 letters from i or from i + 3; "a/p" (n 3) copies 1 letter
      // from i or from i + 2.
      const std::size_t from = c.hour < 12 ? i : i + n / 2 + 1;
      out += pattern.substr(from, n / 2);
      i += n;
      continue;
    }
    switch (ch) {
      case 'y':
        n = run('y');
        // One or two y's give the last two digits (2026 gives "26"); three or more give the full
        // year.
        out += n <= 2 ? twoDigits(c.year % 100) : std::to_string(c.year);
        break;
      case 'm':
        n = run('m');
        // afterHour survives separators and every letter except m and n, so in "hh:mm" the m's are
        // minutes; three or more m's always give a month name, "mmm" its first three letters.
        if (afterHour && n <= 2) {
          number(c.minute, n);
        } else if (n >= 3) {
          const std::string name = kMonthNames[c.month - 1];
          out += n == 3 ? name.substr(0, 3) : name;
        } else {
          number(c.month, n);
        }
        afterHour = false;
        break;
      case 'd':
        n = run('d');
        if (n >= 3) {
          const std::string name = kDayNames[weekday];
          out += n == 3 ? name.substr(0, 3) : name;
        } else {
          number(c.day, n);
        }
        break;
      case 'h':
        n = run('h');
        // A 12-hour clock maps hour 0 to 12, 12 to 12 and 13 to 1.
        number(twelveHours ? (c.hour + 11) % 12 + 1 : c.hour, n);
        afterHour = true;
        break;
      case 'n':
        n = run('n');
        number(c.minute, n);
        afterHour = false;
        break;
      case 's':
        n = run('s');
        number(c.second, n);
        break;
      case 'z': {
        n = run('z');
        char b[8];
        std::snprintf(b, sizeof b, "%03d", c.millisecond);
        // One z gives the plain count ("5"); two or more give three digits ("005").
        out += n == 1 ? std::to_string(c.millisecond) : std::string(b);
        break;
      }
      case ':':
        out += timeSeparator();
        break;
      case '/':
        out += dateSeparator();
        break;
      case '\'':
      case '"': {  // quoted text stands as it is
        const std::size_t close = pattern.find(pattern[i], i + 1);
        // A quote with no closing one takes the rest of the pattern as literal text.
        out += pattern.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
        // n covers both quotes, so the loop goes on after the closing one.
        n = close == std::string::npos ? pattern.size() - i : close - i + 1;
        break;
      }
      default:
        // Any other character, such as a space, a comma or an unhandled letter, is copied as it
        // stands.
        out += pattern[i];
        break;
    }
    i += n;
  }
  return out;
}

std::string shortDatePattern() { return regional().shortDatePattern; }
void setShortDatePattern(std::string pattern) { regional().shortDatePattern = std::move(pattern); }
std::string longTimePattern() { return regional().longTimePattern; }
void setLongTimePattern(std::string pattern) { regional().longTimePattern = std::move(pattern); }

// Reads the pattern at each call, so a later setShortDatePattern changes every date written after
// it.
std::string shortDateText(TDateTime dt) { return formatDateTime(regional().shortDatePattern, dt); }
std::string longTimeText(TDateTime dt) { return formatDateTime(regional().longTimePattern, dt); }

// ---- reading dates and times ----

namespace {

bool leapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool validDate(std::int64_t y, std::int64_t m, std::int64_t d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Only the years 1 to 9999 count as valid; the day limit follows the month, with 29 for February
  // of a leap year.
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= (m == 2 && leapYear(y) ? 29 : kDays[m - 1]);
}

bool validTime(std::int64_t h, std::int64_t n, std::int64_t s, std::int64_t ms) {
  return h >= 0 && h < 24 && n >= 0 && n < 60 && s >= 0 && s < 60 && ms >= 0 && ms < 1000;
}

// The numbers of a text split at any character that is not a digit; false on letters.
bool numbers(std::string_view s, std::vector<std::int64_t>& out) {
  // -1 marks that no digit has been seen since the last separator; "10.12.26" gives 10, 12 and 26,
  // and runs of separators add nothing.
  std::int64_t v = -1;
  for (char c : s) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      v = (v < 0 ? 0 : v) * 10 + (c - '0');
      // A number of more than five digits makes the whole text invalid.
      if (v > 99999) return false;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      return false;
    } else if (v >= 0) {
      out.push_back(v);
      v = -1;
    }
  }
  // Closes a number that runs to the end of the text.
  if (v >= 0) out.push_back(v);
  return true;
}

}  // namespace

// Day, month and year in the order of the regional pattern (day, month, year by default).
bool parseDateText(std::string_view s, TDateTime& out) {
  std::vector<std::int64_t> n;
  // Only a text with two or three numbers can be a date.
  if (!numbers(s, n) || n.size() < 2 || n.size() > 3) return false;
  const std::string pattern = shortDatePattern();
  // The positions of the first d, m and y in the regional pattern set the order: "yyyy/mm/dd"
  // takes year, month, day.
  const std::size_t dPos = pattern.find('d'), mPos = pattern.find('m'), yPos = pattern.find('y');
  std::int64_t y = 0, m = 0, d = 0;
  const int thisYear = decodeDateTime(now()).year;
  if (n.size() == 2) {
    // With two numbers the year is the current one: "10.12" under "dd/mm/yyyy" gives 10 December
    // of this year.
    const bool dayFirst = dPos < mPos;
    d = dayFirst ? n[0] : n[1];
    m = dayFirst ? n[1] : n[0];
    y = thisYear;
  } else if (yPos < dPos && yPos < mPos) {
    y = n[0], m = mPos < dPos ? n[1] : n[2], d = mPos < dPos ? n[2] : n[1];
  } else {
    d = dPos < mPos ? n[0] : n[1];
    m = dPos < mPos ? n[1] : n[0];
    y = n[2];
  }
  // A two-digit year joins the current century: in the 2000s, "26" gives 2026 and "99" gives 2099.
  if (y < 100 && n.size() == 3) y += thisYear / 100 * 100;
  if (!validDate(y, m, d)) return false;
  out = encodeDateTime({static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), 0, 0, 0, 0});
  return true;
}

bool parseTimeText(std::string_view s, TDateTime& out) {
  std::string text(s);
  int shift = -1;  // -1: 24-hour clock
  for (const char* marker : {"AM", "PM", "am", "pm"}) {
    // The marker may stand anywhere and is erased before the numbers are read; "2:30 PM" gives
    // 14:30.
    const std::size_t at = text.find(marker);
    if (at != std::string::npos) {
      shift = marker[0] == 'P' || marker[0] == 'p' ? 12 : 0;
      text.erase(at, 2);
    }
  }
  std::vector<std::int64_t> n;
  if (!numbers(text, n) || n.empty() || n.size() > 4) return false;
  // Minutes, seconds and milliseconds that are missing count as zero: "14" gives 14:00:00.000.
  n.resize(4, 0);
  if (shift >= 0) {
    if (n[0] < 1 || n[0] > 12) return false;
    // n % 12 + shift turns 12 AM into 0, 12 PM into 12 and 1 PM into 13.
    n[0] = n[0] % 12 + shift;
  }
  if (!validTime(n[0], n[1], n[2], n[3])) return false;
  // A time alone is only a fraction of a day, with no date part.
  out = static_cast<double>(((n[0] * 60 + n[1]) * 60 + n[2]) * 1000 + n[3]) / kMillisecondsPerDay;
  return true;
}

bool parseDateTimeText(std::string_view s, TDateTime& out) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  s = s.substr(b, e - b);
  const std::size_t space = s.find(' ');
  double date = 0, time = 0;
  // A text without a space is tried as a date first, so "10:12" under "dd/mm/yyyy" reads as 10
  // December, while "13:40" fails as a date (month 40) and reads as a time.
  if (space == std::string_view::npos) {
    if (parseDateText(s, date)) return out = date, true;
    if (parseTimeText(s, time)) return out = time, true;
    return false;
  }
  // The first space splits the date from the time, and both halves must be read; the result is
  // their sum.
  if (!parseDateText(s.substr(0, space), date) || !parseTimeText(s.substr(space + 1), time)) return false;
  out = date + time;
  return true;
}

}  // namespace kelmo
