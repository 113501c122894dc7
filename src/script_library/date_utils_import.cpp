// Date utilities: building, taking apart, stepping, comparing and reading date-times (days
// since 30 December 1899, the time as the fraction) as the DateUtils unit and SysUtils' date
// routines have them: ISO weeks, the start, end and parts of periods, spans, recoding, and
// Julian, Unix and ISO 8601 forms, with the regional date and time separators. Now, Date,
// Time and FormatDateTime belong to the engine's own system unit.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/text_format.h"
#include "script_library/import_table.h"
#include "script_library/standard_library.h"

namespace kelmo::script_library {

namespace {

using script::NativeCall;
using script::Value;

// Registers the DateUtils script unit: a table of constants and of Pascal-declared routines whose
// native lambdas read their arguments from a NativeCall and return a Value, writing var and out
// parameters back through c.arg. Date-times are doubles that civil decodes into calendar fields,
// range-checking them first, and that dateOf, timeOf and combined build again, so values before
// day zero keep a time of day that counts forward. The week routines share one ISO numbering
// (Monday 1, Sunday 7) that places each week by its Thursday. Failures raise EConvertError, and
// the Try routines report bad fields with False, writing their out parameter only on success.
bool isLeapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(std::int64_t y, std::int64_t m) {
  // Index 0 is January; February's 28 is raised to 29 for leap years on the next line.
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

// Accepts years 1..9999 only. The month range is tested before daysInMonth runs, so a bad month
// never reaches the table lookup.
bool validDate(std::int64_t y, std::int64_t m, std::int64_t d) {
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

// Every field must be strictly below the size of its unit, so 24:00:00.000 fails here; IsValidTime
// adds that one case itself.
bool validTime(std::int64_t h, std::int64_t n, std::int64_t s, std::int64_t ms) {
  return h >= 0 && h < 24 && n >= 0 && n < 60 && s >= 0 && s < 60 && ms >= 0 && ms < 1000;
}

// Encodes a midnight date through the platform encoder. The 64-bit fields are narrowed to int, so
// they must already be in calendar range.
double dateOf(std::int64_t y, std::int64_t m, std::int64_t d) {
  return encodeDateTime({static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), 0, 0, 0, 0});
}

// Counts the time in whole milliseconds first and divides once: 6:00:00.000 is 21600000 ms, a
// quarter of the day, so it gives 0.25.
double timeOf(std::int64_t h, std::int64_t n, std::int64_t s, std::int64_t ms) {
  return static_cast<double>(((h * 60 + n) * 60 + s) * 1000 + ms) / kMillisecondsPerDay;
}

// A date-time within the years the calendar routines handle.
// Before 30 December 1899 the whole days count down while the fraction is still the time
// of day: -1.25 is 29 December 1899, 6:00.
CivilDateTime civil(double dt) {
  // The bound of 2958466 days is the one the argument errors below describe as the years 1..9999.
  // NaN and infinities also raise here, so every routine that decodes through civil rejects them.
  if (!std::isfinite(dt) || std::fabs(dt) > 2958466) throw script::PascalException("EConvertError", "Invalid argument to date decode");
  // Non-negative values decode directly. Only negative ones need the split below, because their
  // whole-day part counts backward while their fraction still counts forward.
  if (dt >= 0) return decodeDateTime(dt);
  // The day and the time are decoded separately: the day from the truncated value, the time from
  // the absolute fraction as a moment on day zero. -1.25 splits into -1 and 0.25.
  CivilDateTime date = decodeDateTime(std::trunc(dt));
  const CivilDateTime time = decodeDateTime(std::fabs(dt - std::trunc(dt)));
  if (time.year != 1899) {  // the time rounded up to a whole day
    date = decodeDateTime(std::trunc(dt) - 1);
  } else {
    // Keeps the date fields of the whole day and takes the clock fields from the decoded fraction.
    date.hour = time.hour, date.minute = time.minute, date.second = time.second, date.millisecond = time.millisecond;
  }
  return date;
}

// A date and a time of day as one date-time, the time always counting forward in the day.
double combined(double date, double time) { return date < 0 ? date - time : date + time; }

// The whole day of a date-time, as a day number.
std::int64_t dayNumber(double dt) {
  // civil is called only for its range check, so values that are out of range or not finite raise.
  // Its result is dropped, and the day is the value truncated toward zero, so -1.25 gives -1.
  civil(dt);
  return static_cast<std::int64_t>(std::trunc(dt));
}

// Steps a date-time by whole milliseconds, so that repeated steps do not drift.
double stepped(double dt, double ms) { return static_cast<double>(std::llround(dt * kMillisecondsPerDay + ms)) / kMillisecondsPerDay; }

double incMonth(double dt, std::int64_t months) {
  // Decodes through civil, so the starting value must lie within the calendar's years.
  const CivilDateTime c = civil(dt);
  // Months are counted from year 0 so that one division splits the total back into a year and a
  // month. 31 January 2024 plus one month is 2024 * 12 + 0 + 1 = 24289, which gives year 2024 and
  // month 2.
  std::int64_t total = static_cast<std::int64_t>(c.year) * 12 + (c.month - 1) + months;
  const std::int64_t y = total / 12, m = total % 12 + 1;
  // The year is checked before daysInMonth is reached. Any total below 12, negative ones included,
  // gives a year under 1 and raises here, so the month index never leaves the table.
  if (y < 1 || y > 9999) throw script::PascalException("EConvertError", "Invalid argument to date encode");
  // A day past the new month's end is clamped to its last day, so day 31 moved into February 2024
  // becomes 29.
  const std::int64_t d = std::min<std::int64_t>(c.day, daysInMonth(y, m));
  // Adds the original time-of-day fraction back, with the sign the original value had.
  return dateOf(y, m, d) + (dt >= 0 ? 1 : -1) * std::fabs(dt - std::trunc(dt));
}

// Shared by StrToDate, StrToTime and StrToDateTime. The parser fills v on success; on failure the
// message quotes the argument's text and names what was expected, such as date.
Value parsed(const NativeCall& c, bool (*parse)(std::string_view, double&), const char* what) {
  double v = 0;
  if (!parse(c.text(0), v)) throw script::PascalException("EConvertError", "'" + c.arg(0).asString() + "' is not a valid " + what);
  return Value(v);
}

// Whole units between two date-times, counted as the calendar does (a hair short is not
// a whole unit less).
std::int64_t unitsBetween(double a, double b, double unitsPerDay) {
  // The nudge of 1e-7 lets a difference that floating point leaves just under a whole unit count
  // as that unit: 0.99999999 hours plus 1e-7 floors to 1. The difference is taken as an absolute
  // value, so the order of the arguments does not matter.
  return static_cast<std::int64_t>(std::floor(std::fabs(a - b) * unitsPerDay + 1e-7));
}

// Raised by the routines that check a year or a year-month-day themselves. It uses the same text
// as EncodeDate.
[[noreturn]] void dateEncodeError() { throw script::PascalException("EConvertError", "Invalid argument to date encode"); }

// The days and milliseconds since the period's start, as a count of whole units.
constexpr std::int64_t kMsPerHour = 3600000, kMsPerDay = 86400000;
// Gives milliseconds since midnight from the decoded clock fields, widened to 64 bits before the
// multiplications: 06:30:00.000 gives 23400000.
std::int64_t msOfDay(const CivilDateTime& c) { return ((c.hour * 60LL + c.minute) * 60 + c.second) * 1000 + c.millisecond; }
// Integer division drops any partial unit. For example, with days 1, a time of 06:30 and hourly
// units: (86400000 + 23400000) / 3600000 = 30.
std::int64_t unitsInto(std::int64_t days, const CivilDateTime& c, std::int64_t msPerUnit) {
  return (days * kMsPerDay + msOfDay(c)) / msPerUnit;
}

// ISO 8601 weeks: Monday is day 1 and Sunday day 7; week 1 of a year is the one holding its
// first Thursday, so a week belongs to the year (and month) its Thursday falls in.
int isoDayOfWeek(std::int64_t day) { return static_cast<int>(((day + 5) % 7 + 7) % 7 + 1); }

// Subtracts the two day numbers. 1 March 2024 is 31 + 29 = 60 days after 1 January, so it is day
// 61.
std::int64_t dayOfYear(const CivilDateTime& c) {
  return static_cast<std::int64_t>(dateOf(c.year, c.month, c.day) - dateOf(c.year, 1, 1)) + 1;
}

// year is the ISO week-year, which can differ from the calendar year near New Year; day is the ISO
// weekday, 1..7.
struct IsoWeek {
  int year, week, day;
};
// Finds the Thursday of the value's week and numbers the week by that Thursday's place in its
// year. Friday 1 January 2021 has its Thursday on 31 December 2020, day 366 of that year, so it
// falls in week (366 - 1) / 7 + 1 = 53 of 2020.
IsoWeek isoWeek(double dt) {
  const std::int64_t day = dayNumber(dt);
  const int dow = isoDayOfWeek(day);
  const CivilDateTime thursday = civil(static_cast<double>(day - dow + 4));
  return {thursday.year, static_cast<int>((dayOfYear(thursday) - 1) / 7 + 1), dow};
}

// A year has 53 weeks when 1 January is a Thursday, or a Wednesday in a leap year, because only
// then does it hold 53 Thursdays. 2020 began on a Wednesday and was a leap year, so it has 53.
int weeksInYear(std::int64_t y) {
  const int jan1 = isoDayOfWeek(static_cast<std::int64_t>(dateOf(y, 1, 1)));
  return jan1 == 4 || (jan1 == 3 && isLeapYear(y)) ? 53 : 52;
}

// The Monday of week 1: the week of 4 January.
std::int64_t firstMonday(std::int64_t y) {
  // Under the Thursday rule 4 January lies in week 1, and stepping back to its Monday gives the
  // start of that week. 4 January 2021 was itself a Monday.
  const auto jan4 = static_cast<std::int64_t>(dateOf(y, 1, 4));
  return jan4 - isoDayOfWeek(jan4) + 1;
}

// The year range is tested before weeksInYear runs, so weeksInYear only sees years 1..9999. Week
// 53 passes only in years that have one.
bool validDateWeek(std::int64_t y, std::int64_t w, std::int64_t d) {
  return y >= 1 && y <= 9999 && w >= 1 && w <= weeksInYear(y) && d >= 1 && d <= 7;
}
// The day of the year runs 1..365, or 1..366 in leap years.
bool validDateDay(std::int64_t y, std::int64_t d) { return y >= 1 && y <= 9999 && d >= 1 && d <= (isLeapYear(y) ? 366 : 365); }

// The first Thursday of a month opens its week 1.
std::int64_t monthWeekMonday(std::int64_t y, std::int64_t m) {
  // The offset moves from the 1st to the month's first Thursday, and minus 3 steps back to that
  // week's Monday, which may fall in the previous month. A month that opens on a Friday (weekday
  // 5) gets (4 - 5 + 7) % 7 = 6, so its first Thursday is the 7th and its Monday the 4th.
  const auto first = static_cast<std::int64_t>(dateOf(y, m, 1));
  return first + (4 - isoDayOfWeek(first) + 7) % 7 - 3;
}
// Any week 1..5 of a month is taken, as the calendar routines take it: week 5 of a month
// with four Thursdays is the first week of the next.
bool validDateMonthWeek(std::int64_t y, std::int64_t m, std::int64_t w, std::int64_t d) {
  // The month is checked through its 1st day. The week and the weekday are only range-checked, not
  // checked against the month's length.
  return validDate(y, m, 1) && w >= 1 && w <= 5 && d >= 1 && d <= 7;
}

// The Nth (1..5) given weekday of a month, or 0 when the month has no such day.
double dayOfWeekInMonth(std::int64_t y, std::int64_t m, std::int64_t nth, std::int64_t dow) {
  // Invalid inputs return 0 instead of raising, so the raising and the Try forms share this path.
  if (!validDate(y, m, 1) || nth < 1 || nth > 5 || dow < 1 || dow > 7) return 0;
  const auto first = static_cast<std::int64_t>(dateOf(y, m, 1));
  // Steps from the 1st to the first wanted weekday, then adds whole weeks. For the 2nd Tuesday of
  // March 2024, whose 1st was a Friday, (2 - 5 + 7) % 7 = 4 reaches the 5th, and one more week
  // reaches the 12th.
  const std::int64_t day = first + (dow - isoDayOfWeek(first) + 7) % 7 + (nth - 1) * 7;
  // day - first is a 0-based offset, so it must stay below the month's length. A fifth occurrence
  // that would pass the month's last day is refused.
  return day - first < daysInMonth(y, m) ? static_cast<double>(day) : 0;
}

// Joins the fields as decimals separated by a comma and a space for the error texts, so 2024, 54
// and 1 become "2024, 54, 1".
std::string joined(std::initializer_list<std::int64_t> fields) {
  std::string s;
  for (std::int64_t f : fields) s += (s.empty() ? "" : ", ") + std::to_string(f);
  return s;
}

// Each of these four raises EConvertError naming the rejected fields as given, in parentheses. The
// encoders and the Invalid*Error routines that scripts call share them.
[[noreturn]] void dateWeekError(std::int64_t y, std::int64_t w, std::int64_t d) {
  throw script::PascalException("EConvertError", "(" + joined({y, w, d}) + ") is not a valid DateWeek triplet");
}
[[noreturn]] void dateDayError(std::int64_t y, std::int64_t d) {
  throw script::PascalException("EConvertError", "(" + joined({y, d}) + ") is not a valid DateDay pair");
}
[[noreturn]] void dateMonthWeekError(std::int64_t y, std::int64_t m, std::int64_t w, std::int64_t d) {
  throw script::PascalException("EConvertError", "(" + joined({y, m, w, d}) + ") is not a valid DateMonthWeek quad");
}
[[noreturn]] void dayOfWeekInMonthError(std::int64_t y, std::int64_t m, std::int64_t n, std::int64_t d) {
  throw script::PascalException("EConvertError", "(" + joined({y, m, n, d}) + ") is not a valid DayOfWeekInMonth quad");
}

// RecodeLeaveFieldAsIs in a Recode* field keeps the value's own.
constexpr std::int64_t kLeaveAsIs = 65535;

// The fields of a date-time (or, for a missing base, '?') with the ones given replacing them,
// as the error of a recode shows them.
[[noreturn]] void dateTimeError(const std::int64_t (&f)[7], const CivilDateTime* base) {
  // Without a base every own field is 0, but field never reads them then and prints '?' for the
  // kept fields instead.
  const int own[7] = {base ? base->year : 0,   base ? base->month : 0,  base ? base->day : 0,        base ? base->hour : 0,
                      base ? base->minute : 0, base ? base->second : 0, base ? base->millisecond : 0};
  // A field equal to kLeaveAsIs shows the base's own value, or '?' when there is no base. Any
  // other value is shown as given, even one out of range.
  auto field = [&](int i) { return f[i] != kLeaveAsIs ? std::to_string(f[i]) : base ? std::to_string(own[i]) : std::string("?"); };
  // The date, time and decimal separators come from the regional settings, and the fields are not
  // zero-padded. With '-', ':' and '.', RecodeDay to 30 on 1 February 2024 at 10:00 shows
  // '2024-2-30 10:0:0.0'.
  const std::string d(1, dateSeparator()), t(1, timeSeparator());
  throw script::PascalException("EConvertError", "'" + field(0) + d + field(1) + d + field(2) + " " + field(3) + t + field(4) + t +
                                                     field(5) + decimalSeparator() + field(6) + "' is not a valid date and time");
}

// A date-time with some of its fields replaced; false when the result is no date-time.
bool recoded(double dt, const std::int64_t (&f)[7], double& out) {
  // Decodes through civil, so a base outside the calendar's years raises instead of returning
  // false.
  const CivilDateTime c = civil(dt);
  const int own[7] = {c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond};
  std::int64_t v[7];
  // Each field equal to kLeaveAsIs takes the base's own value. Any other value replaces it, even
  // one out of range, and is checked next.
  for (int i = 0; i < 7; ++i) v[i] = f[i] == kLeaveAsIs ? own[i] : f[i];
  // Both halves are validated, so a result of 24:00 or of 31 February gives false.
  if (!validDate(v[0], v[1], v[2]) || !validTime(v[3], v[4], v[5], v[6])) return false;
  // combined keeps the time counting forward for dates before day zero.
  out = combined(dateOf(v[0], v[1], v[2]), timeOf(v[3], v[4], v[5], v[6]));
  return true;
}

// The raising form used by the Recode* routines. The failure message shows the base's values for
// the fields the caller left as they were.
Value recode(const NativeCall& c, const std::int64_t (&f)[7]) {
  double out = 0;
  if (!recoded(c.real(0), f, out)) {
    // civil already succeeded inside recoded, so decoding the base again for the message does not
    // raise.
    const CivilDateTime base = civil(c.real(0));
    dateTimeError(f, &base);
  }
  return Value(out);
}

// Julian dates count days from noon, 1 January 4713 BC; modified ones from midnight, 17
// November 1858.
constexpr double kJulianOfZero = 2415018.5, kModifiedJulianOfZero = 15018.0;
// Day number of the Unix epoch. The distance from it in days, times the seconds in a day, is Unix
// time.
constexpr double kUnixOfZero = 25569.0;  // 1 January 1970

// The local clock's offset from UTC at a moment given in UTC, in days.
double utcOffsetAt(double utc) {
  // Converts the UTC day number to whole Unix seconds, rounding half up, as localtime takes them.
  // 25569.5 becomes 43200.
  const double seconds = std::floor((utc - kUnixOfZero) * kSecondsPerDay + 0.5);
  // The negated test also catches NaN and keeps the value far inside time_t's range before the
  // cast.
  if (!(std::fabs(seconds) < 1e15)) throw script::PascalException("EConvertError", "Invalid argument to date decode");
  const auto t = static_cast<std::time_t>(seconds);
  // local receives the local clock reading broken into fields. If the platform conversion fails,
  // either branch returns an offset of 0, so the value is treated as UTC.
  std::tm local{};
#ifdef _WIN32
  if (localtime_s(&local, &t) != 0) return 0;
#else
  if (localtime_r(&t, &local) == nullptr) return 0;
#endif
  // Encodes the local clock fields as if they were a date-time. Milliseconds are 0 because the
  // seconds were whole.
  const double asLocal = encodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0});
  // The offset is the local reading minus the same moment in UTC. Two hours ahead of UTC, it is
  // 2/24, about 0.0833 days.
  return asLocal - (kUnixOfZero + seconds / kSecondsPerDay);
}
// The offset depends on the UTC moment, which is not yet known. So a first guess uses the offset
// at the local reading taken as UTC, and the result uses the offset at that guess; near a
// daylight-saving change the two offsets can differ.
double localToUtc(double local) {
  const double guess = local - utcOffsetAt(local);
  return local - utcOffsetAt(guess);
}
// The UTC moment is already known, so one offset lookup is enough.
double utcToLocal(double utc) { return utc + utcOffsetAt(utc); }

// English names whatever the regional settings. scanDateTime matches them case-insensitively, uses
// their first three letters for mmm, and takes their order as the month numbers 1..12.
const char* const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// Sunday comes first. scanDateTime only checks that one of these names is present and discards
// which one it was.
const char* const kLongDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Returns false, instead of reading past the end, when the word would run beyond s. Bytes are
// compared after tolower.
bool startsWithNoCase(std::string_view s, std::size_t at, std::string_view word) {
  if (at + word.size() > s.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[at + i])) != std::tolower(static_cast<unsigned char>(word[i]))) return false;
  return true;
}

// Reads a date-time from a text laid out by a FormatDateTime pattern: y, m, d, h, n, s, z
// (repeated for the width, at most the digits there are), mmm/mmmm and ddd/dddd names,
// am/pm and a/p, '/' and ':' the regional separators, quoted and other text as it stands.
double scanDateTime(std::string_view pattern, std::string_view s, std::size_t pos) {
  // -1 marks a date field that the text did not give. f holds the hour, minute, second and
  // millisecond, which default to 0.
  std::int64_t y = -1, m = -1, d = -1, f[4] = {0, 0, 0, 0};
  // Stays -1 until an am/pm or a/p marker is read, then becomes 0 for am and 1 for pm.
  int pm = -1;
  // Every mismatch raises the same message, quoting the whole text and pattern. The double return
  // type only lets the call stand inside expressions.
  auto fail = [&]() -> double {
    throw script::PascalException("EConvertError", "\"" + std::string(s) + "\" does not match the format \"" + std::string(pattern) + "\"");
  };
  // Reads at least one and at most maxDigits digits from pos. A field that is narrower in the text
  // is taken as it is, so d reads both '5' and '15'.
  auto number = [&](std::size_t maxDigits) {
    std::int64_t v = 0;
    std::size_t n = 0;
    while (n < maxDigits && pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) v = v * 10 + (s[pos++] - '0'), ++n;
    if (n == 0) fail();
    return v;
  };
  // Matches one character case-insensitively and advances past it. It also serves the separators
  // and quoted text.
  auto literal = [&](char ch) {
    if (pos >= s.size() || std::tolower(static_cast<unsigned char>(s[pos])) != std::tolower(static_cast<unsigned char>(ch))) fail();
    ++pos;
  };
  // Tries the names in table order and returns the 1-based index of the first one that starts at
  // pos. shortForm compares only the first three letters.
  auto name = [&](const char* const* names, std::size_t count, bool shortForm) -> std::int64_t {
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view word = shortForm ? std::string_view(names[i], 3) : std::string_view(names[i]);
      // The comma expression advances past the matched name and then yields its number.
      if (startsWithNoCase(s, pos, word)) return pos += word.size(), static_cast<std::int64_t>(i) + 1;
    }
    fail();
    return 0;
  };
  // True when the last field read was a run of h, so that an m run right after it is read as
  // minutes. Any other run except spaces resets it; quoted text and am/pm markers leave it alone.
  bool lastWasHour = false;
  for (std::size_t i = 0; i < pattern.size();) {
    // Pattern letters are case-insensitive. run counts how many of the same letter follow, which
    // is the field's width: yyyy gives run 4.
    const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
    std::size_t run = 1;
    while (i + run < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[i + run])) == ch) ++run;
    // A quoted piece ends at the next quote of the same kind, and an unclosed one runs to the end
    // of the pattern. Its characters must appear in the text, compared case-insensitively.
    if (ch == '\'' || ch == '"') {
      const std::size_t close = pattern.find(pattern[i], i + 1);
      const std::string_view text = pattern.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
      for (char t : text) literal(t);
      i = close == std::string_view::npos ? pattern.size() : close + 1;
      continue;
    }
    // Tested before the switch, so an am/pm or a/p marker is never matched as literal text. The
    // longer am/pm is tried first.
    if (startsWithNoCase(pattern, i, "am/pm") || startsWithNoCase(pattern, i, "a/p")) {
      const bool full = startsWithNoCase(pattern, i, "am/pm");
      if (startsWithNoCase(s, pos, full ? "am" : "a")) pm = 0;
      else if (startsWithNoCase(s, pos, full ? "pm" : "p")) pm = 1;
      else fail();
      // Advances past the marker in both strings: 2 or 1 characters in the text, 5 or 3 in the
      // pattern.
      pos += full ? 2 : 1;
      i += full ? 5 : 3;
      continue;
    }
    switch (ch) {
      // One or two y's read up to two digits and add the current century, so '24' read while the
      // clock is in 2025 gives 2024. Three or more read up to four digits as the full year.
      case 'y': y = number(run <= 2 ? 2 : 4); if (run <= 2) y += decodeDateTime(now()).year / 100 * 100; break;
      case 'm':
        // mmm reads a three-letter month name, and mmmm or longer a full one. One or two m's read
        // minutes right after an hour, and the month number otherwise.
        if (run >= 3) m = name(kLongMonths, 12, run == 3);
        else if (lastWasHour) f[1] = number(2);
        else m = number(2);
        break;
      case 'd':
        // ddd reads a three-letter day name and dddd or longer a full one. Which day was matched
        // is discarded, so it neither sets nor checks the date.
        if (run >= 3) name(kLongDays, 7, run == 3);
        else d = number(2);
        break;
      // Hours are read with up to two digits and only checked at the end, against 1..12 when a
      // marker was read and 0..23 otherwise.
      case 'h': f[0] = number(2); break;
      case 'n': f[1] = number(2); break;
      case 's': f[2] = number(2); break;
      // Up to three digits are taken as milliseconds as they stand, so '5' is 5 ms, not 500.
      case 'z': f[3] = number(3); break;
      // '/' and ':' in the pattern match the regional date and time separators, not those
      // characters themselves.
      case '/': literal(dateSeparator()); break;
      case ':': literal(timeSeparator()); break;
      // A run of spaces in the pattern needs at least one space in the text and then swallows all
      // of them, so the two widths need not agree.
      case ' ':
        if (pos >= s.size() || s[pos] != ' ') fail();
        while (pos < s.size() && s[pos] == ' ') ++pos;
        i += run;
        continue;
      default:
        // Any other pattern character must appear in the text as it stands, once for each
        // repetition.
        for (std::size_t k = 0; k < run; ++k) literal(pattern[i]);
    }
    if (ch != ' ') lastWasHour = ch == 'h';
    i += run;
  }
  // A 12-hour reading must have its hour in 1..12. 12 am becomes 0, 12 pm stays 12, and 3 pm
  // becomes 3 + 12 = 15.
  if (pm >= 0) {
    if (f[0] < 1 || f[0] > 12) fail();
    f[0] = f[0] % 12 + pm * 12;
  }
  // If no date field was read the result is a bare time. Otherwise the year defaults to the
  // current one, and the month and the day to 1.
  const bool hasDate = y >= 0 || m >= 0 || d >= 0;
  if (hasDate) {
    const CivilDateTime today = decodeDateTime(now());
    if (y < 0) y = today.year;
    if (m < 0) m = 1;
    if (d < 0) d = 1;
    // An invalid date such as 31 February raises, with the fields listed as year, month, day.
    if (!validDate(y, m, d))
      throw script::PascalException("EConvertError", joined({y, m, d}) + " is not a valid date");
  }
  // Checked even for a pure date, where all four fields stay 0 and pass.
  if (!validTime(f[0], f[1], f[2], f[3]))
    throw script::PascalException("EConvertError", joined({f[0], f[1], f[2], f[3]}) + " is not a valid time");
  // Text left in s once the pattern is used up is not examined. combined keeps the time counting
  // forward for dates before day zero.
  return combined(hasDate ? dateOf(y, m, d) : 0, timeOf(f[0], f[1], f[2], f[3]));
}

// Date-times in the UTC form ISO 8601 gives: 2026-07-04T08:05:09.120Z.
bool parseIso8601(std::string_view s, bool toUtc, double& out) {
  // Fields missing from the text default to 1 January, 00:00:00.000. The year is always read or
  // the parse fails, so its default of 0 never survives.
  std::int64_t v[7] = {0, 1, 1, 0, 0, 0, 0};
  std::size_t pos = 0;
  // Reads exactly n digits; pos moves only when all of them are digits.
  auto digits = [&](std::size_t n, std::int64_t& into) {
    if (pos + n > s.size()) return false;
    into = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(s[pos + i]))) return false;
      into = into * 10 + (s[pos + i] - '0');
    }
    pos += n;
    return true;
  };
  // Consumes ch only when it comes next, and returns whether it did.
  auto accept = [&](char ch) { return pos < s.size() && s[pos] == ch ? (++pos, true) : false; };
  // The extended form separates the fields (2026-03-15T14:30:00), the basic one does not
  // (20260315T143000).
  if (!digits(4, v[0])) return false;
  // A '-' after the year fixes the extended form for the rest of the text, so the two forms cannot
  // be mixed in the date or the time.
  const bool extended = accept('-');
  if (!digits(2, v[1]) || (extended && !accept('-')) || !digits(2, v[2])) return false;
  // The time is optional and follows an uppercase 'T' or a space. Without it the value is
  // midnight.
  if (accept('T') || accept(' ')) {
    if (!digits(2, v[3])) return false;
    // In the extended form the minutes need a ':' before them and are optional, so '2026-03-15T14'
    // reads 14:00. In the basic form they are required.
    if ((!extended || accept(':')) && !digits(2, v[4])) return false;
    // Seconds are optional in both forms. In the extended form they follow a ':'; in the basic
    // form they are read when a digit comes next.
    if (pos < s.size() && (extended ? accept(':') : std::isdigit(static_cast<unsigned char>(s[pos])) != 0) && !digits(2, v[5]))
      return false;
    // A fraction after '.' or ',' keeps its first three digits and pads shorter ones: '.5' gives
    // 500 ms, and '.1234' gives 123, the extra digits being skipped.
    if (accept('.') || accept(',')) {
      std::size_t start = pos, n = 0;
      std::int64_t fraction = 0;
      while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
        if (n < 3) fraction = fraction * 10 + (s[pos] - '0'), ++n;
        ++pos;
      }
      // A fraction separator with no digits after it is rejected.
      if (pos == start) return false;
      while (n++ < 3) fraction *= 10;
      v[6] = fraction;
    }
  }
  double offset = 0;  // a reading without a zone is taken as UTC
  // Nothing may follow a 'Z'. A zone given as '+' or '-' is read as two-digit hours, an optional
  // ':' and then minutes.
  if (!accept('Z') && pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    const int sign = s[pos++] == '-' ? -1 : 1;
    std::int64_t h = 0, mi = 0;
    if (!digits(2, h)) return false;
    accept(':');
    // Minutes are read if any text remains. If they are not two digits pos stays where it is, and
    // the end check below rejects the text.
    if (pos < s.size()) digits(2, mi);
    // '+02:30' gives 2/24 + 30/1440 of a day, about 0.1042.
    offset = sign * (static_cast<double>(h) / 24 + static_cast<double>(mi) / 1440);
  }
  // The whole text must be used up, and the fields must form a valid date and time.
  if (pos != s.size() || !validDate(v[0], v[1], v[2]) || !validTime(v[3], v[4], v[5], v[6])) return false;
  // Subtracting the zone offset turns the reading into UTC: 08:05 at +02:00 is 06:05 UTC.
  double utc = dateOf(v[0], v[1], v[2]) + timeOf(v[3], v[4], v[5], v[6]) - offset;
  // toUtc chooses between that UTC value and the local clock reading of the same moment.
  out = toUtc ? utc : utcToLocal(utc);
  return true;
}

// A TableImport named DateUtils whose constants and routines tables are filled once, in the
// constructor.
class DateUtilsImport final : public TableImport {
 public:
  DateUtilsImport() : TableImport("DateUtils") {
    // Counts are stored as 64-bit integers and the fractions of a day as doubles.
    // RecodeLeaveFieldAsIs is the same kLeaveAsIs sentinel that the Recode routines test for.
    constants = {
        {"DaysPerWeek", Value(std::int64_t{7})},      {"WeeksPerFortnight", Value(std::int64_t{2})},
        {"MonthsPerYear", Value(std::int64_t{12})},   {"YearsPerDecade", Value(std::int64_t{10})},
        {"YearsPerCentury", Value(std::int64_t{100})}, {"YearsPerMillennium", Value(std::int64_t{1000})},
        {"DayMonday", Value(std::int64_t{1})},        {"DayTuesday", Value(std::int64_t{2})},
        {"DayWednesday", Value(std::int64_t{3})},     {"DayThursday", Value(std::int64_t{4})},
        {"DayFriday", Value(std::int64_t{5})},        {"DaySaturday", Value(std::int64_t{6})},
        {"DaySunday", Value(std::int64_t{7})},        {"MonthJanuary", Value(std::int64_t{1})},
        {"MonthFebruary", Value(std::int64_t{2})},    {"MonthMarch", Value(std::int64_t{3})},
        {"MonthApril", Value(std::int64_t{4})},       {"MonthMay", Value(std::int64_t{5})},
        {"MonthJune", Value(std::int64_t{6})},        {"MonthJuly", Value(std::int64_t{7})},
        {"MonthAugust", Value(std::int64_t{8})},      {"MonthSeptember", Value(std::int64_t{9})},
        {"MonthOctober", Value(std::int64_t{10})},    {"MonthNovember", Value(std::int64_t{11})},
        {"MonthDecember", Value(std::int64_t{12})},   {"OneHour", Value(1.0 / 24)},
        {"OneMinute", Value(1.0 / 1440)},             {"OneSecond", Value(1.0 / kSecondsPerDay)},
        {"OneMillisecond", Value(1.0 / kMillisecondsPerDay)}, {"RecodeLeaveFieldAsIs", Value(kLeaveAsIs)},
        {"ApproxDaysPerMonth", Value(30.4375)},       {"ApproxDaysPerYear", Value(365.25)},
        // SysUtils' units of a day, beside the routines that use them.
        {"HoursPerDay", Value(std::int64_t{24})},     {"MinsPerHour", Value(std::int64_t{60})},
        {"SecsPerMin", Value(std::int64_t{60})},      {"MSecsPerSec", Value(std::int64_t{1000})},
        {"MinsPerDay", Value(std::int64_t{1440})},    {"SecsPerDay", Value(std::int64_t{86400})},
        {"MSecsPerDay", Value(std::int64_t{86400000})}, {"DateDelta", Value(std::int64_t{693594})},
        {"UnixDateDelta", Value(std::int64_t{25569})},
    };
    // Each entry pairs a Pascal declaration with its lambda. Var and out parameters are written
    // back through c.arg at their 0-based position in the declaration, and the procedures that
    // return at all hand back an empty Value.
    routines = {
        {"function EncodeDate(Year, Month, Day: Word): TDateTime", [](NativeCall& c) {
           // The fields are checked before encoding, and an invalid one raises EConvertError
           // instead of producing a value.
           const std::int64_t y = c.integer(0), m = c.integer(1), d = c.integer(2);
           if (!validDate(y, m, d)) throw script::PascalException("EConvertError", "Invalid argument to date encode");
           return Value(dateOf(y, m, d));
         }},
        {"function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime", [](NativeCall& c) {
           // 24:00:00.000 is refused here, although IsValidTime accepts it.
           const std::int64_t h = c.integer(0), n = c.integer(1), s = c.integer(2), ms = c.integer(3);
           if (!validTime(h, n, s, ms)) throw script::PascalException("EConvertError", "Invalid argument to time encode");
           return Value(timeOf(h, n, s, ms));
         }},
        {"function EncodeDateTime(AYear, AMonth, ADay, AHour, AMinute, ASecond, AMilliSecond: Word): TDateTime",
         [](NativeCall& c) {
           const std::int64_t y = c.integer(0), m = c.integer(1), d = c.integer(2);
           const std::int64_t h = c.integer(3), n = c.integer(4), s = c.integer(5), ms = c.integer(6);
           // Both halves share the date-encode message. The time is added to the date.
           if (!validDate(y, m, d) || !validTime(h, n, s, ms)) throw script::PascalException("EConvertError", "Invalid argument to date encode");
           return Value(dateOf(y, m, d) + timeOf(h, n, s, ms));
         }},
        {"procedure DecodeDate(const DateTime: TDateTime; var Year, Month, Day: Word)", [](NativeCall& c) {
           // civil raises on values outside the calendar's years, and the var parameters are
           // written only after decoding succeeds.
           const CivilDateTime t = civil(c.real(0));
           c.arg(1) = Value(t.year), c.arg(2) = Value(t.month), c.arg(3) = Value(t.day);
           return Value();
         }},
        {"procedure DecodeTime(const DateTime: TDateTime; var Hour, Min, Sec, MSec: Word)", [](NativeCall& c) {
           // Times before day zero decode as the time of day counted forward, so -1.25 gives
           // 6:00:00.000.
           const CivilDateTime t = civil(c.real(0));
           c.arg(1) = Value(t.hour), c.arg(2) = Value(t.minute), c.arg(3) = Value(t.second), c.arg(4) = Value(t.millisecond);
           return Value();
         }},
        // 1 is Sunday, 7 Saturday; 30 December 1899 was a Saturday.
        {"function DayOfWeek(const DateTime: TDateTime): Word",
         [](NativeCall& c) { return Value(isoDayOfWeek(dayNumber(c.real(0))) % 7 + 1); }},
        {"function DateOf(const AValue: TDateTime): TDateTime", [](NativeCall& c) { return Value(std::trunc(c.real(0))); }},
        {"function TimeOf(const AValue: TDateTime): TDateTime",
         [](NativeCall& c) { return Value(std::fabs(c.real(0) - std::trunc(c.real(0)))); }},
        {"function YearOf(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(civil(c.real(0)).year); }},
        {"function MonthOf(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(civil(c.real(0)).month); }},
        {"function DayOf(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(civil(c.real(0)).day); }},
        {"function HourOf(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(civil(c.real(0)).hour); }},
        {"function MinuteOf(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(civil(c.real(0)).minute); }},
        {"function SecondOf(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(civil(c.real(0)).second); }},
        {"function IsLeapYear(Year: Word): Boolean", [](NativeCall& c) { return Value(isLeapYear(c.integer(0))); }},
        {"function DaysInAMonth(const AYear, AMonth: Word): Word", [](NativeCall& c) {
           // The year and the month are checked through day 1, so a month of 13 raises before the
           // table of month lengths is reached.
           const std::int64_t y = c.integer(0), m = c.integer(1);
           if (!validDate(y, m, 1)) throw script::PascalException("EConvertError", "Invalid argument to date encode");
           return Value(daysInMonth(y, m));
         }},
        {"function IncDay(const AValue: TDateTime; ANumberOfDays: Integer = 1): TDateTime",
         [](NativeCall& c) { return Value(c.real(0) + static_cast<double>(c.integer(1))); }},
        {"function IncHour(const AValue: TDateTime; ANumberOfHours: Int64 = 1): TDateTime",
         [](NativeCall& c) { return Value(stepped(c.real(0), static_cast<double>(c.integer(1)) * 3600000.0)); }},
        {"function IncMinute(const AValue: TDateTime; ANumberOfMinutes: Int64 = 1): TDateTime",
         [](NativeCall& c) { return Value(stepped(c.real(0), static_cast<double>(c.integer(1)) * 60000.0)); }},
        {"function IncSecond(const AValue: TDateTime; ANumberOfSeconds: Int64 = 1): TDateTime",
         [](NativeCall& c) { return Value(stepped(c.real(0), static_cast<double>(c.integer(1)) * 1000.0)); }},
        {"function IncMilliSecond(const AValue: TDateTime; ANumberOfMilliSeconds: Int64 = 1): TDateTime",
         [](NativeCall& c) { return Value(stepped(c.real(0), static_cast<double>(c.integer(1)))); }},
        {"function IncMonth(const DateTime: TDateTime; NumberOfMonths: Integer = 1): TDateTime",
         [](NativeCall& c) { return Value(incMonth(c.real(0), c.integer(1))); }},
        {"function DaysBetween(const ANow, AThen: TDateTime): Integer",
         [](NativeCall& c) { return Value(unitsBetween(c.real(0), c.real(1), 1)); }},
        {"function HoursBetween(const ANow, AThen: TDateTime): Int64",
         [](NativeCall& c) { return Value(unitsBetween(c.real(0), c.real(1), 24)); }},
        {"function MinutesBetween(const ANow, AThen: TDateTime): Int64",
         [](NativeCall& c) { return Value(unitsBetween(c.real(0), c.real(1), 1440)); }},
        {"function SecondsBetween(const ANow, AThen: TDateTime): Int64",
         [](NativeCall& c) { return Value(unitsBetween(c.real(0), c.real(1), kSecondsPerDay)); }},
        {"function MilliSecondsBetween(const ANow, AThen: TDateTime): Int64",
         [](NativeCall& c) { return Value(unitsBetween(c.real(0), c.real(1), kMillisecondsPerDay)); }},
        {"function StrToDate(const S: string): TDateTime", [](NativeCall& c) { return parsed(c, parseDateText, "date"); }},
        {"function StrToTime(const S: string): TDateTime", [](NativeCall& c) { return parsed(c, parseTimeText, "time"); }},
        {"function StrToDateTime(const S: string): TDateTime",
         [](NativeCall& c) { return parsed(c, parseDateTimeText, "date and time"); }},
        {"function TryStrToDate(const S: string; var Value: TDateTime): Boolean", [](NativeCall& c) {
           // The var parameter is written only on success and is otherwise left as it was.
           double v = 0;
           if (!parseDateText(c.text(0), v)) return Value(false);
           c.arg(1) = Value(v);
           return Value(true);
         }},
        // ---- SysUtils' companions ----
        {"function TryEncodeDate(Year, Month, Day: Word; out Date: TDateTime): Boolean", [](NativeCall& c) {
           // The out parameter, Date, is argument 3 and is left untouched when the fields fail.
           if (!validDate(c.integer(0), c.integer(1), c.integer(2))) return Value(false);
           c.arg(3) = Value(dateOf(c.integer(0), c.integer(1), c.integer(2)));
           return Value(true);
         }},
        {"function TryEncodeTime(Hour, Min, Sec, MSec: Word; out Time: TDateTime): Boolean", [](NativeCall& c) {
           // Same rule as EncodeTime, so 24:00 gives False.
           if (!validTime(c.integer(0), c.integer(1), c.integer(2), c.integer(3))) return Value(false);
           c.arg(4) = Value(timeOf(c.integer(0), c.integer(1), c.integer(2), c.integer(3)));
           return Value(true);
         }},
        // Also tells whether the year is a leap year; the day of the week counts from Sunday,
        // as DayOfWeek's does.
        {"function DecodeDateFully(const DateTime: TDateTime; var Year, Month, Day, DOW: Word): Boolean", [](NativeCall& c) {
           // The function result is whether the year is a leap year, so any day of 2024 gives
           // True; the weekday goes out through the fifth parameter.
           const CivilDateTime t = civil(c.real(0));
           c.arg(1) = Value(t.year), c.arg(2) = Value(t.month), c.arg(3) = Value(t.day);
           // Turns ISO numbering into Sunday-first numbering: ISO 7, Sunday, gives 7 % 7 + 1 = 1,
           // and ISO 6, Saturday, gives 7.
           c.arg(4) = Value(isoDayOfWeek(dayNumber(c.real(0))) % 7 + 1);
           return Value(isLeapYear(t.year));
         }},
        {"function CurrentYear: Word", [](NativeCall&) { return Value(decodeDateTime(now()).year); }},
        {"procedure ReplaceDate(var DateTime: TDateTime; const NewDate: TDateTime)", [](NativeCall& c) {
           // Keeps the absolute time of DateTime and the whole day of NewDate, and combined gives
           // the time the sign the new day needs. A time of 0.75 with a new date of -5.3 gives
           // -5.75.
           c.arg(0) = Value(combined(std::trunc(c.real(1)), std::fabs(c.real(0) - std::trunc(c.real(0)))));
           return Value();
         }},
        {"procedure ReplaceTime(var DateTime: TDateTime; const NewTime: TDateTime)", [](NativeCall& c) {
           // The new time is the absolute fraction of NewTime, so -1.25 contributes 0.25, placed
           // on the whole day of DateTime.
           c.arg(0) = Value(combined(std::trunc(c.real(0)), std::fabs(c.real(1) - std::trunc(c.real(1)))));
           return Value();
         }},
        {"procedure IncAMonth(var Year, Month, Day: Word; NumberOfMonths: Integer = 1)", [](NativeCall& c) {
           // The fields are checked first, so a bad day raises the encode error. The stepped date
           // is then decoded back into the three var parameters, and 31 January 2024 plus one
           // month gives 29 February.
           const std::int64_t y = c.integer(0), m = c.integer(1), d = c.integer(2);
           if (!validDate(y, m, d)) dateEncodeError();
           const CivilDateTime t = civil(incMonth(dateOf(y, m, d), c.integer(3)));
           c.arg(0) = Value(t.year), c.arg(1) = Value(t.month), c.arg(2) = Value(t.day);
           return Value();
         }},

        // ---- building and taking apart ----
        {"procedure DecodeDateTime(const AValue: TDateTime; out AYear, AMonth, ADay, AHour, AMinute, ASecond, AMilliSecond: Word)",
         [](NativeCall& c) {
           // All seven var fields are written from a single decoding.
           const CivilDateTime t = civil(c.real(0));
           c.arg(1) = Value(t.year), c.arg(2) = Value(t.month), c.arg(3) = Value(t.day), c.arg(4) = Value(t.hour);
           c.arg(5) = Value(t.minute), c.arg(6) = Value(t.second), c.arg(7) = Value(t.millisecond);
           return Value();
         }},
        {"function TryEncodeDateTime(const AYear, AMonth, ADay, AHour, AMinute, ASecond, AMilliSecond: Word; out AValue: TDateTime): Boolean",
         [](NativeCall& c) {
           const std::int64_t y = c.integer(0), m = c.integer(1), d = c.integer(2);
           const std::int64_t h = c.integer(3), n = c.integer(4), s = c.integer(5), ms = c.integer(6);
           // The out parameter is written only when all seven fields pass.
           if (!validDate(y, m, d) || !validTime(h, n, s, ms)) return Value(false);
           c.arg(7) = Value(dateOf(y, m, d) + timeOf(h, n, s, ms));
           return Value(true);
         }},
        {"function EncodeDateWeek(const AYear, AWeekOfYear: Word; const ADayOfWeek: Word = 1): TDateTime", [](NativeCall& c) {
           // ADayOfWeek defaults to 1, Monday. Week 1, day 1 of 2021 is firstMonday(2021), 4
           // January 2021, and week 2, day 3 is 7 + 2 = 9 days later, 13 January.
           const std::int64_t y = c.integer(0), w = c.integer(1), d = c.integer(2);
           if (!validDateWeek(y, w, d)) dateWeekError(y, w, d);
           return Value(static_cast<double>(firstMonday(y) + (w - 1) * 7 + d - 1));
         }},
        {"function TryEncodeDateWeek(const AYear, AWeekOfYear: Word; out AValue: TDateTime; const ADayOfWeek: Word = 1): Boolean",
         [](NativeCall& c) {
           // In this declaration the out parameter comes before ADayOfWeek, so the weekday is
           // argument 3 and the result goes to argument 2.
           const std::int64_t y = c.integer(0), w = c.integer(1), d = c.integer(3);
           if (!validDateWeek(y, w, d)) return Value(false);
           c.arg(2) = Value(static_cast<double>(firstMonday(y) + (w - 1) * 7 + d - 1));
           return Value(true);
         }},
        {"procedure DecodeDateWeek(const AValue: TDateTime; out AYear, AWeekOfYear, ADayOfWeek: Word)", [](NativeCall& c) {
           // The year written is the ISO week-year, which can differ from the calendar year: 1
           // January 2021 decodes as 2020, week 53, day 5.
           const IsoWeek w = isoWeek(c.real(0));
           c.arg(1) = Value(w.year), c.arg(2) = Value(w.week), c.arg(3) = Value(w.day);
           return Value();
         }},
        {"function EncodeDateDay(const AYear, ADayOfYear: Word): TDateTime", [](NativeCall& c) {
           // Day 1 is 1 January, so day 60 of 2024 is 29 February.
           const std::int64_t y = c.integer(0), d = c.integer(1);
           if (!validDateDay(y, d)) dateDayError(y, d);
           return Value(dateOf(y, 1, 1) + static_cast<double>(d - 1));
         }},
        {"function TryEncodeDateDay(const AYear, ADayOfYear: Word; out AValue: TDateTime): Boolean", [](NativeCall& c) {
           const std::int64_t y = c.integer(0), d = c.integer(1);
           if (!validDateDay(y, d)) return Value(false);
           c.arg(2) = Value(dateOf(y, 1, 1) + static_cast<double>(d - 1));
           return Value(true);
         }},
        {"procedure DecodeDateDay(const AValue: TDateTime; out AYear, ADayOfYear: Word)", [](NativeCall& c) {
           // The year written is the calendar year, unlike DecodeDateWeek's week-year.
           const CivilDateTime t = civil(c.real(0));
           c.arg(1) = Value(t.year), c.arg(2) = Value(dayOfYear(t));
           return Value();
         }},
        {"function EncodeDateMonthWeek(const AYear, AMonth, AWeekOfMonth, ADayOfWeek: Word): TDateTime", [](NativeCall& c) {
           // Week 1 starts on the Monday on or before the month's first Thursday, so its first
           // days can fall in the previous month; week 5 of a month with four Thursdays lands in
           // the next month.
           const std::int64_t y = c.integer(0), m = c.integer(1), w = c.integer(2), d = c.integer(3);
           if (!validDateMonthWeek(y, m, w, d)) dateMonthWeekError(y, m, w, d);
           return Value(static_cast<double>(monthWeekMonday(y, m) + (w - 1) * 7 + d - 1));
         }},
        {"function TryEncodeDateMonthWeek(const AYear, AMonth, AWeekOfMonth, ADayOfWeek: Word; out AValue: TDateTime): Boolean",
         [](NativeCall& c) {
           const std::int64_t y = c.integer(0), m = c.integer(1), w = c.integer(2), d = c.integer(3);
           if (!validDateMonthWeek(y, m, w, d)) return Value(false);
           c.arg(4) = Value(static_cast<double>(monthWeekMonday(y, m) + (w - 1) * 7 + d - 1));
           return Value(true);
         }},
        {"procedure DecodeDateMonthWeek(const AValue: TDateTime; out AYear, AMonth, AWeekOfMonth, ADayOfWeek: Word)",
         [](NativeCall& c) {
           // The week belongs to the month holding its Thursday, so that Thursday supplies the
           // year, the month and the week number. Monday 29 April 2024 has its Thursday on 2 May,
           // so it decodes as May, week 1, day 1.
           const std::int64_t day = dayNumber(c.real(0));
           const CivilDateTime thursday = civil(static_cast<double>(day - isoDayOfWeek(day) + 4));
           c.arg(1) = Value(thursday.year), c.arg(2) = Value(thursday.month);
           c.arg(3) = Value((thursday.day - 1) / 7 + 1), c.arg(4) = Value(isoDayOfWeek(day));
           return Value();
         }},
        {"function EncodeDayOfWeekInMonth(const AYear, AMonth, ANthDayOfWeek, ADayOfWeek: Word): TDateTime", [](NativeCall& c) {
           // A result of 0 from dayOfWeekInMonth raises the error that names the four fields.
           const std::int64_t y = c.integer(0), m = c.integer(1), n = c.integer(2), d = c.integer(3);
           const double v = dayOfWeekInMonth(y, m, n, d);
           if (v == 0) dayOfWeekInMonthError(y, m, n, d);
           return Value(v);
         }},
        {"function TryEncodeDayOfWeekInMonth(const AYear, AMonth, ANthDayOfWeek, ADayOfWeek: Word; out AValue: TDateTime): Boolean",
         [](NativeCall& c) {
           // Invalid fields, or a fifth weekday that the month lacks, give False with the out
           // parameter untouched.
           const double v = dayOfWeekInMonth(c.integer(0), c.integer(1), c.integer(2), c.integer(3));
           if (v == 0) return Value(false);
           c.arg(4) = Value(v);
           return Value(true);
         }},
        {"procedure DecodeDayOfWeekInMonth(const AValue: TDateTime; out AYear, AMonth, ANthDayOfWeek, ADayOfWeek: Word)",
         [](NativeCall& c) {
           // The nth count follows from the day of the month alone: the 15th gives (15 - 1) / 7 +
           // 1 = 3, the third of its weekday in that month. The weekday is ISO numbered.
           const CivilDateTime t = civil(c.real(0));
           c.arg(1) = Value(t.year), c.arg(2) = Value(t.month), c.arg(3) = Value((t.day - 1) / 7 + 1);
           c.arg(4) = Value(isoDayOfWeek(dayNumber(c.real(0))));
           return Value();
         }},
        {"function NthDayOfWeek(const AValue: TDateTime): Word", [](NativeCall& c) { return Value((civil(c.real(0)).day - 1) / 7 + 1); }},
        // The errors the encoders raise, for scripts that check fields themselves.
        {"procedure InvalidDateTimeError(const AYear, AMonth, ADay, AHour, AMinute, ASecond, AMilliSecond: Word; const ABaseDate: TDateTime = 0)",
         [](NativeCall& c) -> Value {
           // Any of the seven fields may be kLeaveAsIs, which shows the base's field, or '?', in
           // the message.
           const std::int64_t f[7] = {c.integer(0), c.integer(1), c.integer(2), c.integer(3), c.integer(4), c.integer(5), c.integer(6)};
           // A base of exactly 0 counts as no base, so the kept fields print as '?'.
           if (c.real(7) == 0) dateTimeError(f, nullptr);
           // A non-zero base is decoded and raises its own error if it lies outside the calendar's
           // years.
           const CivilDateTime base = civil(c.real(7));
           dateTimeError(f, &base);
         }},
        {"procedure InvalidDateWeekError(const AYear, AWeekOfYear, ADayOfWeek: Word)",
         [](NativeCall& c) -> Value { dateWeekError(c.integer(0), c.integer(1), c.integer(2)); }},
        {"procedure InvalidDateDayError(const AYear, ADayOfYear: Word)", [](NativeCall& c) -> Value { dateDayError(c.integer(0), c.integer(1)); }},
        {"procedure InvalidDateMonthWeekError(const AYear, AMonth, AWeekOfMonth, ADayOfWeek: Word)",
         [](NativeCall& c) -> Value { dateMonthWeekError(c.integer(0), c.integer(1), c.integer(2), c.integer(3)); }},
        {"procedure InvalidDayOfWeekInMonthError(const AYear, AMonth, ANthDayOfWeek, ADayOfWeek: Word)",
         [](NativeCall& c) -> Value { dayOfWeekInMonthError(c.integer(0), c.integer(1), c.integer(2), c.integer(3)); }},

        // ---- checks ----
        {"function IsValidDate(const AYear, AMonth, ADay: Word): Boolean",
         [](NativeCall& c) { return Value(validDate(c.integer(0), c.integer(1), c.integer(2))); }},
        // 24:00:00.000, the end of a day, is a valid time.
        {"function IsValidTime(const AHour, AMinute, ASecond, AMilliSecond: Word): Boolean", [](NativeCall& c) {
           // Any other time with hour 24, such as 24:00:01, fails.
           const std::int64_t h = c.integer(0), n = c.integer(1), s = c.integer(2), ms = c.integer(3);
           return Value(validTime(h, n, s, ms) || (h == 24 && n == 0 && s == 0 && ms == 0));
         }},
        {"function IsValidDateTime(const AYear, AMonth, ADay, AHour, AMinute, ASecond, AMilliSecond: Word): Boolean", [](NativeCall& c) {
           // Unlike IsValidTime, this does not accept the end-of-day time 24:00.
           return Value(validDate(c.integer(0), c.integer(1), c.integer(2)) &&
                        validTime(c.integer(3), c.integer(4), c.integer(5), c.integer(6)));
         }},
        {"function IsValidDateDay(const AYear, ADayOfYear: Word): Boolean",
         [](NativeCall& c) { return Value(validDateDay(c.integer(0), c.integer(1))); }},
        {"function IsValidDateWeek(const AYear, AWeekOfYear, ADayOfWeek: Word): Boolean",
         [](NativeCall& c) { return Value(validDateWeek(c.integer(0), c.integer(1), c.integer(2))); }},
        {"function IsValidDateMonthWeek(const AYear, AMonth, AWeekOfMonth, ADayOfWeek: Word): Boolean",
         [](NativeCall& c) { return Value(validDateMonthWeek(c.integer(0), c.integer(1), c.integer(2), c.integer(3))); }},
        {"function IsInLeapYear(const AValue: TDateTime): Boolean", [](NativeCall& c) { return Value(isLeapYear(civil(c.real(0)).year)); }},
        {"function IsPM(const AValue: TDateTime): Boolean", [](NativeCall& c) { return Value(civil(c.real(0)).hour >= 12); }},
        {"function WeeksInYear(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(weeksInYear(civil(c.real(0)).year)); }},
        {"function WeeksInAYear(const AYear: Word): Word", [](NativeCall& c) {
           // The year is checked through its 1 January, and years outside 1..9999 raise the encode
           // error.
           if (!validDate(c.integer(0), 1, 1)) dateEncodeError();
           return Value(weeksInYear(c.integer(0)));
         }},
        {"function DaysInYear(const AValue: TDateTime): Word",
         [](NativeCall& c) { return Value(isLeapYear(civil(c.real(0)).year) ? 366 : 365); }},
        {"function DaysInAYear(const AYear: Word): Word", [](NativeCall& c) { return Value(isLeapYear(c.integer(0)) ? 366 : 365); }},
        {"function DaysInMonth(const AValue: TDateTime): Word", [](NativeCall& c) {
           // The length of the value's own month: any day of February 2024 gives 29.
           const CivilDateTime t = civil(c.real(0));
           return Value(daysInMonth(t.year, t.month));
         }},
        {"function Today: TDateTime", [](NativeCall&) { return Value(std::floor(now())); }},
        {"function Yesterday: TDateTime", [](NativeCall&) { return Value(std::floor(now()) - 1); }},
        {"function Tomorrow: TDateTime", [](NativeCall&) { return Value(std::floor(now()) + 1); }},
        {"function IsToday(const AValue: TDateTime): Boolean",
         [](NativeCall& c) { return Value(dayNumber(c.real(0)) == static_cast<std::int64_t>(std::floor(now()))); }},
        {"function IsSameDay(const AValue, ABasis: TDateTime): Boolean",
         [](NativeCall& c) { return Value(dayNumber(c.real(0)) == dayNumber(c.real(1))); }},
        {"function MilliSecondOf(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(civil(c.real(0)).millisecond); }},
        {"function WeekOf(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(isoWeek(c.real(0)).week); }},

        // ---- the start and end of a period ----
        {"function StartOfTheYear(const AValue: TDateTime): TDateTime", [](NativeCall& c) { return Value(dateOf(civil(c.real(0)).year, 1, 1)); }},
        {"function EndOfTheYear(const AValue: TDateTime): TDateTime",
         [](NativeCall& c) { return Value(dateOf(civil(c.real(0)).year, 12, 31) + timeOf(23, 59, 59, 999)); }},
        {"function StartOfAYear(const AYear: Word): TDateTime", [](NativeCall& c) {
           // The year is checked through its 1 January before encoding.
           if (!validDate(c.integer(0), 1, 1)) dateEncodeError();
           return Value(dateOf(c.integer(0), 1, 1));
         }},
        {"function EndOfAYear(const AYear: Word): TDateTime", [](NativeCall& c) {
           // 23:59:59.999 is added to 31 December, one millisecond short of the next year.
           if (!validDate(c.integer(0), 1, 1)) dateEncodeError();
           return Value(dateOf(c.integer(0), 12, 31) + timeOf(23, 59, 59, 999));
         }},
        {"function StartOfTheMonth(const AValue: TDateTime): TDateTime", [](NativeCall& c) {
           const CivilDateTime t = civil(c.real(0));
           return Value(dateOf(t.year, t.month, 1));
         }},
        {"function EndOfTheMonth(const AValue: TDateTime): TDateTime", [](NativeCall& c) {
           // The last day of the value's month, one millisecond before midnight.
           const CivilDateTime t = civil(c.real(0));
           return Value(dateOf(t.year, t.month, daysInMonth(t.year, t.month)) + timeOf(23, 59, 59, 999));
         }},
        {"function StartOfAMonth(const AYear, AMonth: Word): TDateTime", [](NativeCall& c) {
           // The year and the month are checked through day 1.
           if (!validDate(c.integer(0), c.integer(1), 1)) dateEncodeError();
           return Value(dateOf(c.integer(0), c.integer(1), 1));
         }},
        {"function EndOfAMonth(const AYear, AMonth: Word): TDateTime", [](NativeCall& c) {
           const std::int64_t y = c.integer(0), m = c.integer(1);
           // The month is checked through day 1 before its length is looked up.
           if (!validDate(y, m, 1)) dateEncodeError();
           return Value(dateOf(y, m, daysInMonth(y, m)) + timeOf(23, 59, 59, 999));
         }},
        {"function StartOfTheWeek(const AValue: TDateTime): TDateTime", [](NativeCall& c) {
           // Weeks start on Monday, so a Wednesday (ISO 3) steps back 2 days.
           const std::int64_t day = dayNumber(c.real(0));
           return Value(static_cast<double>(day - isoDayOfWeek(day) + 1));
         }},
        {"function EndOfTheWeek(const AValue: TDateTime): TDateTime", [](NativeCall& c) {
           // Sunday is the day minus its ISO weekday plus 7. combined keeps 23:59:59.999 counting
           // forward for weeks before day zero.
           const std::int64_t day = dayNumber(c.real(0));
           return Value(combined(static_cast<double>(day - isoDayOfWeek(day) + 7), timeOf(23, 59, 59, 999)));
         }},
        {"function StartOfAWeek(const AYear, AWeekOfYear: Word; const ADayOfWeek: Word = 1): TDateTime", [](NativeCall& c) {
           // Gives the same day as EncodeDateWeek; ADayOfWeek defaults to Monday.
           const std::int64_t y = c.integer(0), w = c.integer(1), d = c.integer(2);
           if (!validDateWeek(y, w, d)) dateWeekError(y, w, d);
           return Value(static_cast<double>(firstMonday(y) + (w - 1) * 7 + d - 1));
         }},
        {"function EndOfAWeek(const AYear, AWeekOfYear: Word; const ADayOfWeek: Word = 7): TDateTime", [](NativeCall& c) {
           // ADayOfWeek defaults to 7 here, so the result is the last millisecond of that week's
           // Sunday.
           const std::int64_t y = c.integer(0), w = c.integer(1), d = c.integer(2);
           if (!validDateWeek(y, w, d)) dateWeekError(y, w, d);
           return Value(static_cast<double>(firstMonday(y) + (w - 1) * 7 + d - 1) + timeOf(23, 59, 59, 999));
         }},
        {"function StartOfTheDay(const AValue: TDateTime): TDateTime", [](NativeCall& c) { return Value(static_cast<double>(dayNumber(c.real(0)))); }},
        {"function EndOfTheDay(const AValue: TDateTime): TDateTime",
         [](NativeCall& c) { return Value(combined(static_cast<double>(dayNumber(c.real(0))), timeOf(23, 59, 59, 999))); }},
        {"function StartOfADay(const AYear, AMonth, ADay: Word): TDateTime; overload", [](NativeCall& c) {
           if (!validDate(c.integer(0), c.integer(1), c.integer(2))) dateEncodeError();
           return Value(dateOf(c.integer(0), c.integer(1), c.integer(2)));
         }},
        {"function StartOfADay(const AYear, ADayOfYear: Word): TDateTime; overload", [](NativeCall& c) {
           // This day-of-year overload raises the DateDay error, not the encode error.
           if (!validDateDay(c.integer(0), c.integer(1))) dateDayError(c.integer(0), c.integer(1));
           return Value(dateOf(c.integer(0), 1, 1) + static_cast<double>(c.integer(1) - 1));
         }},
        {"function EndOfADay(const AYear, AMonth, ADay: Word): TDateTime; overload", [](NativeCall& c) {
           if (!validDate(c.integer(0), c.integer(1), c.integer(2))) dateEncodeError();
           return Value(dateOf(c.integer(0), c.integer(1), c.integer(2)) + timeOf(23, 59, 59, 999));
         }},
        {"function EndOfADay(const AYear, ADayOfYear: Word): TDateTime; overload", [](NativeCall& c) {
           // Day ADayOfYear of the year, one millisecond before its end.
           if (!validDateDay(c.integer(0), c.integer(1))) dateDayError(c.integer(0), c.integer(1));
           return Value(dateOf(c.integer(0), 1, 1) + static_cast<double>(c.integer(1) - 1) + timeOf(23, 59, 59, 999));
         }},

        // ---- the place of a moment in its year, month, week, day, hour, minute and second ----
        {"function MonthOfTheYear(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(civil(c.real(0)).month); }},
        {"function WeekOfTheYear(const AValue: TDateTime): Word; overload", [](NativeCall& c) { return Value(isoWeek(c.real(0)).week); }},
        {"function WeekOfTheYear(const AValue: TDateTime; out AYear: Word): Word; overload", [](NativeCall& c) {
           // The out year is the ISO week-year, which around New Year can be the year before or
           // the year after.
           const IsoWeek w = isoWeek(c.real(0));
           c.arg(1) = Value(w.year);
           return Value(w.week);
         }},
        {"function DayOfTheYear(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(dayOfYear(civil(c.real(0)))); }},
        {"function HourOfTheYear(const AValue: TDateTime): Word", [](NativeCall& c) {
           // Counts the hours already gone in the year: the whole days before this one plus the
           // time, integer-divided. 2 January at 06:30 gives 30.
           const CivilDateTime t = civil(c.real(0));
           return Value(unitsInto(dayOfYear(t) - 1, t, kMsPerHour));
         }},
        {"function MinuteOfTheYear(const AValue: TDateTime): Cardinal", [](NativeCall& c) {
           // Counted like HourOfTheYear, in units of 60000 ms.
           const CivilDateTime t = civil(c.real(0));
           return Value(unitsInto(dayOfYear(t) - 1, t, 60000));
         }},
        {"function SecondOfTheYear(const AValue: TDateTime): Cardinal", [](NativeCall& c) {
           // Counted like HourOfTheYear, in units of 1000 ms.
           const CivilDateTime t = civil(c.real(0));
           return Value(unitsInto(dayOfYear(t) - 1, t, 1000));
         }},
        {"function MilliSecondOfTheYear(const AValue: TDateTime): Int64", [](NativeCall& c) {
           // Milliseconds since the year's first midnight, with nothing divided away.
           const CivilDateTime t = civil(c.real(0));
           return Value(unitsInto(dayOfYear(t) - 1, t, 1));
         }},
        {"function WeekOfTheMonth(const AValue: TDateTime): Word; overload", [](NativeCall& c) {
           // Numbers the week by its Thursday's day of the month, so the days before a month's
           // first Thursday count in the previous month's last week.
           const std::int64_t day = dayNumber(c.real(0));
           return Value((civil(static_cast<double>(day - isoDayOfWeek(day) + 4)).day - 1) / 7 + 1);
         }},
        {"function WeekOfTheMonth(const AValue: TDateTime; out AYear, AMonth: Word): Word; overload", [](NativeCall& c) {
           // The out year and month are those of the Thursday, which can differ from the value's
           // own month.
           const std::int64_t day = dayNumber(c.real(0));
           const CivilDateTime thursday = civil(static_cast<double>(day - isoDayOfWeek(day) + 4));
           c.arg(1) = Value(thursday.year), c.arg(2) = Value(thursday.month);
           return Value((thursday.day - 1) / 7 + 1);
         }},
        {"function DayOfTheMonth(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(civil(c.real(0)).day); }},
        {"function HourOfTheMonth(const AValue: TDateTime): Word", [](NativeCall& c) {
           // Hours since midnight on the 1st: the 3rd at 01:00 gives 2 * 24 + 1 = 49.
           const CivilDateTime t = civil(c.real(0));
           return Value(unitsInto(t.day - 1, t, kMsPerHour));
         }},
        {"function MinuteOfTheMonth(const AValue: TDateTime): Word", [](NativeCall& c) {
           const CivilDateTime t = civil(c.real(0));
           // Counted like HourOfTheMonth, in units of 60000 ms.
           return Value(unitsInto(t.day - 1, t, 60000));
         }},
        {"function SecondOfTheMonth(const AValue: TDateTime): Cardinal", [](NativeCall& c) {
           const CivilDateTime t = civil(c.real(0));
           return Value(unitsInto(t.day - 1, t, 1000));
         }},
        {"function MilliSecondOfTheMonth(const AValue: TDateTime): Cardinal", [](NativeCall& c) {
           const CivilDateTime t = civil(c.real(0));
           return Value(unitsInto(t.day - 1, t, 1));
         }},
        {"function DayOfTheWeek(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(isoDayOfWeek(dayNumber(c.real(0)))); }},
        {"function HourOfTheWeek(const AValue: TDateTime): Word", [](NativeCall& c) {
           // The days since Monday come from the ISO weekday: Wednesday at 10:00 gives (2 *
           // 86400000 + 36000000) / 3600000 = 58.
           const CivilDateTime t = civil(c.real(0));
           return Value(unitsInto(isoDayOfWeek(dayNumber(c.real(0))) - 1, t, kMsPerHour));
         }},
        {"function MinuteOfTheWeek(const AValue: TDateTime): Word", [](NativeCall& c) {
           // Counted like HourOfTheWeek, in units of 60000 ms.
           const CivilDateTime t = civil(c.real(0));
           return Value(unitsInto(isoDayOfWeek(dayNumber(c.real(0))) - 1, t, 60000));
         }},
        {"function SecondOfTheWeek(const AValue: TDateTime): Cardinal", [](NativeCall& c) {
           const CivilDateTime t = civil(c.real(0));
           return Value(unitsInto(isoDayOfWeek(dayNumber(c.real(0))) - 1, t, 1000));
         }},
        {"function MilliSecondOfTheWeek(const AValue: TDateTime): Cardinal", [](NativeCall& c) {
           const CivilDateTime t = civil(c.real(0));
           // Milliseconds since the Monday's midnight, with nothing divided away.
           return Value(unitsInto(isoDayOfWeek(dayNumber(c.real(0))) - 1, t, 1));
         }},
        {"function HourOfTheDay(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(civil(c.real(0)).hour); }},
        {"function MinuteOfTheDay(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(unitsInto(0, civil(c.real(0)), 60000)); }},
        {"function SecondOfTheDay(const AValue: TDateTime): Cardinal", [](NativeCall& c) { return Value(unitsInto(0, civil(c.real(0)), 1000)); }},
        {"function MilliSecondOfTheDay(const AValue: TDateTime): Cardinal", [](NativeCall& c) { return Value(unitsInto(0, civil(c.real(0)), 1)); }},
        {"function MinuteOfTheHour(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(civil(c.real(0)).minute); }},
        {"function SecondOfTheHour(const AValue: TDateTime): Word", [](NativeCall& c) {
           // Uses the decoded minutes and seconds: 10:12:30 gives 12 * 60 + 30 = 750.
           const CivilDateTime t = civil(c.real(0));
           return Value(t.minute * 60 + t.second);
         }},
        {"function MilliSecondOfTheHour(const AValue: TDateTime): Cardinal", [](NativeCall& c) {
           const CivilDateTime t = civil(c.real(0));
           // 10:12:30.250 gives 750 * 1000 + 250 = 750250.
           return Value((t.minute * 60 + t.second) * 1000 + t.millisecond);
         }},
        {"function SecondOfTheMinute(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(civil(c.real(0)).second); }},
        {"function MilliSecondOfTheMinute(const AValue: TDateTime): Cardinal", [](NativeCall& c) {
           const CivilDateTime t = civil(c.real(0));
           // 12:00:30.250 gives 30 * 1000 + 250 = 30250.
           return Value(t.second * 1000 + t.millisecond);
         }},
        {"function MilliSecondOfTheSecond(const AValue: TDateTime): Word", [](NativeCall& c) { return Value(civil(c.real(0)).millisecond); }},

        // ---- spans: whole units between two moments, and the span in a unit as a fraction ----
        // Years and months are of average length (365.25 and 30.4375 days).
        {"function YearsBetween(const ANow, AThen: TDateTime): Integer",
         [](NativeCall& c) { return Value(unitsBetween(c.real(0), c.real(1), 1 / 365.25)); }},
        {"function MonthsBetween(const ANow, AThen: TDateTime): Integer",
         [](NativeCall& c) { return Value(unitsBetween(c.real(0), c.real(1), 1 / 30.4375)); }},
        {"function WeeksBetween(const ANow, AThen: TDateTime): Integer",
         [](NativeCall& c) { return Value(unitsBetween(c.real(0), c.real(1), 1) / 7); }},
        {"function YearSpan(const ANow, AThen: TDateTime): Double",
         [](NativeCall& c) { return Value(std::fabs(c.real(0) - c.real(1)) / 365.25); }},
        {"function MonthSpan(const ANow, AThen: TDateTime): Double",
         [](NativeCall& c) { return Value(std::fabs(c.real(0) - c.real(1)) / 30.4375); }},
        {"function WeekSpan(const ANow, AThen: TDateTime): Double", [](NativeCall& c) { return Value(std::fabs(c.real(0) - c.real(1)) / 7); }},
        {"function DaySpan(const ANow, AThen: TDateTime): Double", [](NativeCall& c) { return Value(std::fabs(c.real(0) - c.real(1))); }},
        {"function HourSpan(const ANow, AThen: TDateTime): Double", [](NativeCall& c) { return Value(std::fabs(c.real(0) - c.real(1)) * 24); }},
        {"function MinuteSpan(const ANow, AThen: TDateTime): Double",
         [](NativeCall& c) { return Value(std::fabs(c.real(0) - c.real(1)) * 1440); }},
        {"function SecondSpan(const ANow, AThen: TDateTime): Double",
         [](NativeCall& c) { return Value(std::fabs(c.real(0) - c.real(1)) * kSecondsPerDay); }},
        {"function MilliSecondSpan(const ANow, AThen: TDateTime): Double",
         [](NativeCall& c) { return Value(std::fabs(c.real(0) - c.real(1)) * kMillisecondsPerDay); }},
        {"function WithinPastYears(const ANow, AThen: TDateTime; const AYears: Integer): Boolean",
         [](NativeCall& c) { return Value(unitsBetween(c.real(0), c.real(1), 1 / 365.25) <= c.integer(2)); }},
        {"function WithinPastMonths(const ANow, AThen: TDateTime; const AMonths: Integer): Boolean",
         [](NativeCall& c) { return Value(unitsBetween(c.real(0), c.real(1), 1 / 30.4375) <= c.integer(2)); }},
        {"function WithinPastWeeks(const ANow, AThen: TDateTime; const AWeeks: Integer): Boolean",
         [](NativeCall& c) { return Value(unitsBetween(c.real(0), c.real(1), 1) / 7 <= c.integer(2)); }},
        {"function WithinPastDays(const ANow, AThen: TDateTime; const ADays: Integer): Boolean",
         [](NativeCall& c) { return Value(unitsBetween(c.real(0), c.real(1), 1) <= c.integer(2)); }},
        {"function WithinPastHours(const ANow, AThen: TDateTime; const AHours: Int64): Boolean",
         [](NativeCall& c) { return Value(unitsBetween(c.real(0), c.real(1), 24) <= c.integer(2)); }},
        {"function WithinPastMinutes(const ANow, AThen: TDateTime; const AMinutes: Int64): Boolean",
         [](NativeCall& c) { return Value(unitsBetween(c.real(0), c.real(1), 1440) <= c.integer(2)); }},
        {"function WithinPastSeconds(const ANow, AThen: TDateTime; const ASeconds: Int64): Boolean",
         [](NativeCall& c) { return Value(unitsBetween(c.real(0), c.real(1), kSecondsPerDay) <= c.integer(2)); }},
        {"function WithinPastMilliSeconds(const ANow, AThen: TDateTime; const AMilliSeconds: Int64): Boolean",
         [](NativeCall& c) { return Value(unitsBetween(c.real(0), c.real(1), kMillisecondsPerDay) <= c.integer(2)); }},

        // ---- stepping ----
        {"function IncYear(const AValue: TDateTime; const ANumberOfYears: Integer = 1): TDateTime",
         [](NativeCall& c) { return Value(incMonth(c.real(0), c.integer(1) * 12)); }},
        {"function IncWeek(const AValue: TDateTime; const ANumberOfWeeks: Integer = 1): TDateTime",
         [](NativeCall& c) { return Value(c.real(0) + static_cast<double>(c.integer(1) * 7)); }},

        // ---- replacing fields (RecodeLeaveFieldAsIs keeps one) ----
        {"function RecodeYear(const AValue: TDateTime; const AYear: Word): TDateTime", [](NativeCall& c) {
           // Only the year is replaced and the base's other fields are kept, so recoding 29
           // February 2024 to 2023 fails and raises.
           return recode(c, {c.integer(1), kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, kLeaveAsIs});
         }},
        {"function RecodeMonth(const AValue: TDateTime; const AMonth: Word): TDateTime", [](NativeCall& c) {
           // A day beyond the new month's length is not clamped, unlike in IncMonth, so moving 31
           // March to month 4 raises.
           return recode(c, {kLeaveAsIs, c.integer(1), kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, kLeaveAsIs});
         }},
        {"function RecodeDay(const AValue: TDateTime; const ADay: Word): TDateTime", [](NativeCall& c) {
           // A day past the base month's length, such as 30 in February, raises.
           return recode(c, {kLeaveAsIs, kLeaveAsIs, c.integer(1), kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, kLeaveAsIs});
         }},
        {"function RecodeHour(const AValue: TDateTime; const AHour: Word): TDateTime", [](NativeCall& c) {
           // The hour must be 0..23; 24 raises even though IsValidTime accepts 24:00.
           return recode(c, {kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, c.integer(1), kLeaveAsIs, kLeaveAsIs, kLeaveAsIs});
         }},
        {"function RecodeMinute(const AValue: TDateTime; const AMinute: Word): TDateTime", [](NativeCall& c) {
           return recode(c, {kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, c.integer(1), kLeaveAsIs, kLeaveAsIs});
         }},
        {"function RecodeSecond(const AValue: TDateTime; const ASecond: Word): TDateTime", [](NativeCall& c) {
           return recode(c, {kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, c.integer(1), kLeaveAsIs});
         }},
        {"function RecodeMilliSecond(const AValue: TDateTime; const AMilliSecond: Word): TDateTime", [](NativeCall& c) {
           return recode(c, {kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, c.integer(1)});
         }},
        {"function RecodeDate(const AValue: TDateTime; const AYear, AMonth, ADay: Word): TDateTime", [](NativeCall& c) {
           // The date fields are replaced while the base's time of day is kept.
           return recode(c, {c.integer(1), c.integer(2), c.integer(3), kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, kLeaveAsIs});
         }},
        {"function RecodeTime(const AValue: TDateTime; const AHour, AMinute, ASecond, AMilliSecond: Word): TDateTime",
         [](NativeCall& c) {
           // The time fields are replaced while the base's date is kept.
           return recode(c, {kLeaveAsIs, kLeaveAsIs, kLeaveAsIs, c.integer(1), c.integer(2), c.integer(3), c.integer(4)});
         }},
        {"function RecodeDateTime(const AValue: TDateTime; const AYear, AMonth, ADay, AHour, AMinute, ASecond, AMilliSecond: Word): TDateTime",
         [](NativeCall& c) {
           // Every field is given, and any one of them can still be RecodeLeaveFieldAsIs to keep
           // the base's value.
           return recode(c, {c.integer(1), c.integer(2), c.integer(3), c.integer(4), c.integer(5), c.integer(6), c.integer(7)});
         }},
        {"function TryRecodeDateTime(const AValue: TDateTime; const AYear, AMonth, ADay, AHour, AMinute, ASecond, AMilliSecond: Word; out AResult: TDateTime): Boolean",
         [](NativeCall& c) {
           // Invalid fields give False with the out parameter untouched. An AValue outside the
           // calendar's years still raises, because recoded decodes it through civil.
           double out = 0;
           if (!recoded(c.real(0), {c.integer(1), c.integer(2), c.integer(3), c.integer(4), c.integer(5), c.integer(6), c.integer(7)}, out))
             return Value(false);
           c.arg(8) = Value(out);
           return Value(true);
         }},

        // ---- comparing: moments closer than a millisecond are the same ----
        {"function CompareDateTime(const A, B: TDateTime): Integer", [](NativeCall& c) {
           // Moments less than one millisecond apart compare as equal; otherwise the raw values
           // are ordered.
           const double a = c.real(0), b = c.real(1);
           return Value(std::fabs(a - b) < 1 / kMillisecondsPerDay ? 0 : a < b ? -1 : 1);
         }},
        {"function CompareDate(const A, B: TDateTime): Integer", [](NativeCall& c) {
           // Compares whole days truncated toward zero, after civil's range check.
           const std::int64_t a = dayNumber(c.real(0)), b = dayNumber(c.real(1));
           return Value(a == b ? 0 : a < b ? -1 : 1);
         }},
        {"function CompareTime(const A, B: TDateTime): Integer", [](NativeCall& c) {
           // Compares the decoded times of day to the millisecond and ignores the dates.
           const std::int64_t a = msOfDay(civil(c.real(0))), b = msOfDay(civil(c.real(1)));
           return Value(a == b ? 0 : a < b ? -1 : 1);
         }},
        {"function SameDateTime(const A, B: TDateTime): Boolean",
         [](NativeCall& c) { return Value(std::fabs(c.real(0) - c.real(1)) < 1 / kMillisecondsPerDay); }},
        {"function SameDate(const A, B: TDateTime): Boolean", [](NativeCall& c) { return Value(dayNumber(c.real(0)) == dayNumber(c.real(1))); }},
        {"function SameTime(const A, B: TDateTime): Boolean",
         [](NativeCall& c) { return Value(msOfDay(civil(c.real(0))) == msOfDay(civil(c.real(1)))); }},
        {"function DateTimeInRange(ADateTime, AStartDateTime, AEndDateTime: TDateTime; AInclusive: Boolean = True): Boolean",
         [](NativeCall& c) {
           // Compares the raw values with no range check; AInclusive decides whether the ends
           // count.
           const double v = c.real(0), a = c.real(1), b = c.real(2);
           return Value(c.boolean(3) ? v >= a && v <= b : v > a && v < b);
         }},
        {"function DateInRange(ADate, AStartDate, AEndDate: TDateTime; AInclusive: Boolean = True): Boolean", [](NativeCall& c) {
           // Compares whole days only, so any time on the end date is inside an inclusive range.
           const std::int64_t v = dayNumber(c.real(0)), a = dayNumber(c.real(1)), b = dayNumber(c.real(2));
           return Value(c.boolean(3) ? v >= a && v <= b : v > a && v < b);
         }},
        // A range whose end is before its start runs over midnight.
        {"function TimeInRange(ATime, AStartTime, AEndTime: TDateTime; AInclusive: Boolean = True): Boolean", [](NativeCall& c) {
           // Times of day are compared as milliseconds. With a start of 22:00 and an end of 02:00
           // the range crosses midnight, so 23:00 is after the start and inside, while 12:00 is
           // neither and outside.
           const std::int64_t v = msOfDay(civil(c.real(0))), a = msOfDay(civil(c.real(1))), b = msOfDay(civil(c.real(2)));
           const bool inclusive = c.boolean(3);
           auto after = [&](std::int64_t x, std::int64_t from) { return inclusive ? x >= from : x > from; };
           auto before = [&](std::int64_t x, std::int64_t to) { return inclusive ? x <= to : x < to; };
           return Value(a <= b ? after(v, a) && before(v, b) : after(v, a) || before(v, b));
         }},

        // ---- other counts of time ----
        {"function DateTimeToJulianDate(const AValue: TDateTime): Double", [](NativeCall& c) { return Value(c.real(0) + kJulianOfZero); }},
        {"function JulianDateToDateTime(const AValue: Double): TDateTime", [](NativeCall& c) {
           // Subtracts the Julian number of day zero, so 2415018.5 maps back to 0. A result out of
           // range is reported through c.argError with EConvertError.
           const double v = c.real(0) - kJulianOfZero;
           if (!std::isfinite(v) || std::fabs(v) > 2958466) c.argError(0, "the day lies outside the years 1..9999", "EConvertError");
           return Value(v);
         }},
        {"function TryJulianDateToDateTime(const AValue: Double; out ADateTime: TDateTime): Boolean", [](NativeCall& c) {
           // Same conversion as JulianDateToDateTime, but a result out of range gives False and
           // leaves the out parameter untouched.
           const double v = c.real(0) - kJulianOfZero;
           if (!std::isfinite(v) || std::fabs(v) > 2958466) return Value(false);
           c.arg(1) = Value(v);
           return Value(true);
         }},
        {"function DateTimeToModifiedJulianDate(const AValue: TDateTime): Double",
         [](NativeCall& c) { return Value(c.real(0) + kModifiedJulianOfZero); }},
        {"function ModifiedJulianDateToDateTime(const AValue: Double): TDateTime", [](NativeCall& c) {
           // Subtracts the modified Julian number of day zero, so 15018 maps back to 0.
           const double v = c.real(0) - kModifiedJulianOfZero;
           if (!std::isfinite(v) || std::fabs(v) > 2958466) c.argError(0, "the day lies outside the years 1..9999", "EConvertError");
           return Value(v);
         }},
        {"function TryModifiedJulianDateToDateTime(const AValue: Double; out ADateTime: TDateTime): Boolean", [](NativeCall& c) {
           // A result out of range gives False and leaves the out parameter untouched.
           const double v = c.real(0) - kModifiedJulianOfZero;
           if (!std::isfinite(v) || std::fabs(v) > 2958466) return Value(false);
           c.arg(1) = Value(v);
           return Value(true);
         }},
        // Seconds since 1 January 1970 UTC; a local date-time (AInputIsUTC False) is converted.
        {"function DateTimeToUnix(const AValue: TDateTime; AInputIsUTC: Boolean = True): Int64", [](NativeCall& c) {
           // civil is used only to range-check the value.
           civil(c.real(0));
           // With AInputIsUTC False, the local reading is converted to UTC first.
           const double utc = c.boolean(1) ? c.real(0) : localToUtc(c.real(0));
           // Rounds to the nearest whole second, so 25569.5, noon on the epoch day, gives 43200.
           return Value(static_cast<std::int64_t>(std::floor((utc - kUnixOfZero) * kSecondsPerDay + 0.5)));
         }},
        {"function UnixToDateTime(const AValue: Int64; AReturnUTC: Boolean = True): TDateTime", [](NativeCall& c) {
           // The seconds become a fractional count of days from the epoch, so 86400 gives 25570.
           const double utc = kUnixOfZero + static_cast<double>(c.integer(0)) / kSecondsPerDay;
           // The range check comes before any local conversion; an integer input cannot produce
           // NaN.
           if (std::fabs(utc) > 2958466) c.argError(0, "the moment lies outside the years 1..9999", "EConvertError");
           return Value(c.boolean(1) ? utc : utcToLocal(utc));
         }},
        {"function DateToISO8601(const ADate: TDateTime; AInputIsUTC: Boolean = True): string", [](NativeCall& c) {
           // civil raises on values outside the calendar's years before any text is built.
           civil(c.real(0));
           // A UTC value is written with the 'Z' suffix.
           if (c.boolean(1)) return Value(isoDateTime(c.real(0)) + "Z");
           // The offset is taken at the value's UTC moment and rounded to whole minutes, so 2/24
           // of a day becomes 120.
           const auto offset = static_cast<std::int64_t>(std::llround(utcOffsetAt(localToUtc(c.real(0))) * 1440));
           char zone[8];
           // Writes the sign, then two-digit hours and minutes: -330 minutes gives '-05:30'. The
           // eight bytes hold these six characters and the terminator.
           std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', static_cast<int>(std::llabs(offset) / 60),
                         static_cast<int>(std::llabs(offset) % 60));
           return Value(isoDateTime(c.real(0)) + zone);
         }},
        {"function ISO8601ToDate(const AISODate: string; AReturnUTC: Boolean = True): TDateTime", [](NativeCall& c) {
           double v = 0;
           // Bad text raises, quoting the argument. With AReturnUTC False the result is the local
           // reading instead of UTC.
           if (!parseIso8601(c.text(0), c.boolean(1), v))
             throw script::PascalException("EConvertError", "'" + c.arg(0).asString() + "' is not a valid ISO 8601 date");
           return Value(v);
         }},
        {"function TryISO8601ToDate(const AISODate: string; out Value: TDateTime; AReturnUTC: Boolean = True): Boolean",
         [](NativeCall& c) {
           double v = 0;
           // Here the out value is argument 1 and AReturnUTC is argument 2. The out value is
           // written only on success.
           if (!parseIso8601(c.text(0), c.boolean(2), v)) return Value(false);
           c.arg(1) = Value(v);
           return Value(true);
         }},
        {"function ScanDateTime(const Pattern, S: string; StartPos: Integer = 1): TDateTime", [](NativeCall& c) {
           // StartPos is 1-based and may be one past the end, which leaves an empty remainder; any
           // other position outside the text raises.
           const std::int64_t start = c.integer(2);
           if (start < 1 || start > static_cast<std::int64_t>(c.text(1).size()) + 1)
             c.argError(2, "position " + std::to_string(start) + " is outside the text", "EConvertError");
           // Converted to a 0-based index into the text.
           return Value(scanDateTime(c.text(0), c.text(1), static_cast<std::size_t>(start - 1)));
         }},
    };
  }
};

}  // namespace

// Builds a fresh DateUtils import on each call, owned through the returned shared pointer.
std::shared_ptr<script::ImportPlugin> makeDateUtilsImport() { return std::make_shared<DateUtilsImport>(); }

}  // namespace kelmo::script_library
