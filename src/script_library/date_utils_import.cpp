// Date utilities: building, taking apart, stepping and reading date-times (days since
// 30 December 1899, the time as the fraction), with the regional date and time separators.
// Now, Date, Time and FormatDateTime belong to the engine's own system unit.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/date_time.h"
#include "platform/text_format.h"
#include "script_library/import_table.h"
#include "script_library/standard_library.h"

namespace kelmo::script_library {

namespace {

using script::NativeCall;
using script::Value;

bool isLeapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(std::int64_t y, std::int64_t m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

bool validDate(std::int64_t y, std::int64_t m, std::int64_t d) {
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

bool validTime(std::int64_t h, std::int64_t n, std::int64_t s, std::int64_t ms) {
  return h >= 0 && h < 24 && n >= 0 && n < 60 && s >= 0 && s < 60 && ms >= 0 && ms < 1000;
}

double dateOf(std::int64_t y, std::int64_t m, std::int64_t d) {
  return encodeDateTime({static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), 0, 0, 0, 0});
}

double timeOf(std::int64_t h, std::int64_t n, std::int64_t s, std::int64_t ms) {
  return static_cast<double>(((h * 60 + n) * 60 + s) * 1000 + ms) / kMillisecondsPerDay;
}

// A date-time within the years the calendar routines handle.
CivilDateTime civil(double dt) {
  if (!std::isfinite(dt) || std::fabs(dt) > 2958466) throw script::PascalException("EConvertError", "Invalid argument to date decode");
  return decodeDateTime(dt);
}

// Steps a date-time by whole milliseconds, so that repeated steps do not drift.
double stepped(double dt, double ms) { return static_cast<double>(std::llround(dt * kMillisecondsPerDay + ms)) / kMillisecondsPerDay; }

double incMonth(double dt, std::int64_t months) {
  const CivilDateTime c = civil(dt);
  std::int64_t total = static_cast<std::int64_t>(c.year) * 12 + (c.month - 1) + months;
  const std::int64_t y = total / 12, m = total % 12 + 1;
  if (y < 1 || y > 9999) throw script::PascalException("EConvertError", "Invalid argument to date encode");
  const std::int64_t d = std::min<std::int64_t>(c.day, daysInMonth(y, m));
  return dateOf(y, m, d) + (dt >= 0 ? 1 : -1) * std::fabs(dt - std::trunc(dt));
}

Value parsed(const NativeCall& c, bool (*parse)(std::string_view, double&), const char* what) {
  double v = 0;
  if (!parse(c.text(0), v)) throw script::PascalException("EConvertError", "'" + c.arg(0).asString() + "' is not a valid " + what);
  return Value(v);
}

// Whole units between two date-times, counted as the calendar does (a hair short is not
// a whole unit less).
std::int64_t unitsBetween(double a, double b, double unitsPerDay) {
  return static_cast<std::int64_t>(std::floor(std::fabs(a - b) * unitsPerDay + 1e-7));
}

class DateUtilsImport final : public TableImport {
 public:
  DateUtilsImport() : TableImport("DateUtils") {
    routines = {
        {"function EncodeDate(Year, Month, Day: Word): TDateTime", [](NativeCall& c) {
           const std::int64_t y = c.integer(0), m = c.integer(1), d = c.integer(2);
           if (!validDate(y, m, d)) throw script::PascalException("EConvertError", "Invalid argument to date encode");
           return Value(dateOf(y, m, d));
         }},
        {"function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime", [](NativeCall& c) {
           const std::int64_t h = c.integer(0), n = c.integer(1), s = c.integer(2), ms = c.integer(3);
           if (!validTime(h, n, s, ms)) throw script::PascalException("EConvertError", "Invalid argument to time encode");
           return Value(timeOf(h, n, s, ms));
         }},
        {"function EncodeDateTime(AYear, AMonth, ADay, AHour, AMinute, ASecond, AMilliSecond: Word): TDateTime",
         [](NativeCall& c) {
           const std::int64_t y = c.integer(0), m = c.integer(1), d = c.integer(2);
           const std::int64_t h = c.integer(3), n = c.integer(4), s = c.integer(5), ms = c.integer(6);
           if (!validDate(y, m, d) || !validTime(h, n, s, ms)) throw script::PascalException("EConvertError", "Invalid argument to date encode");
           return Value(dateOf(y, m, d) + timeOf(h, n, s, ms));
         }},
        {"procedure DecodeDate(const DateTime: TDateTime; var Year, Month, Day: Word)", [](NativeCall& c) {
           const CivilDateTime t = civil(c.real(0));
           c.arg(1) = Value(t.year), c.arg(2) = Value(t.month), c.arg(3) = Value(t.day);
           return Value();
         }},
        {"procedure DecodeTime(const DateTime: TDateTime; var Hour, Min, Sec, MSec: Word)", [](NativeCall& c) {
           const CivilDateTime t = civil(c.real(0));
           c.arg(1) = Value(t.hour), c.arg(2) = Value(t.minute), c.arg(3) = Value(t.second), c.arg(4) = Value(t.millisecond);
           return Value();
         }},
        // 1 is Sunday, 7 Saturday; 30 December 1899 was a Saturday.
        {"function DayOfWeek(const DateTime: TDateTime): Word", [](NativeCall& c) {
           civil(c.real(0));
           const auto day = static_cast<std::int64_t>(std::floor(c.real(0)));
           return Value(((day % 7) + 7 + 6) % 7 + 1);
         }},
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
           double v = 0;
           if (!parseDateText(c.text(0), v)) return Value(false);
           c.arg(1) = Value(v);
           return Value(true);
         }},
    };
  }
};

}  // namespace

std::shared_ptr<script::ImportPlugin> makeDateUtilsImport() { return std::make_shared<DateUtilsImport>(); }

}  // namespace kelmo::script_library
