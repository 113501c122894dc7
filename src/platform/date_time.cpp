/*
 * Converts between TDateTime day counts and calendar fields, writes them as ISO 8601 text, and
 * supplies the current local time. encodeDateTime and decodeDateTime go through a day count since
 * 1970, computed in 400-year Gregorian eras, and shift it by kUnixToDelphi to reach the 1899-12-30
 * origin. now() first asks the override that setClock installs under a mutex, and otherwise reads
 * the system clock broken into local calendar fields. The ISO helpers all build on isoDateTime and
 * trim its output.
 */
#include "platform/date_time.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace kelmo {

namespace {


// Days since 1970-01-01 of a civil date (Howard Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March so that the leap day falls at the end of a year; January and
  // February belong to the year before.
  y -= m <= 2;
  // Rounds the division down for negative years, so a year before 0 falls into the earlier
  // 400-year era.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
  // Inverse of daysFromCivil: moves to the March-based day count, then splits it into a 400-year
  // era and the day within it.
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

const long long kUnixToDelphi = 25569;  // 1970-01-01 as a day number since 1899-12-30
constexpr auto kWholeMillisecondsPerDay = static_cast<long long>(kMillisecondsPerDay);

std::mutex clockMutex;
std::function<TDateTime()> clockOverride;

TDateTime systemNow() {
  using namespace std::chrono;
  const auto t = system_clock::now();
  const auto secs = time_point_cast<seconds>(t);
  // The milliseconds are taken from the remainder below the whole second, because std::tm holds
  // whole seconds only.
  const int ms = static_cast<int>(duration_cast<milliseconds>(t - secs).count());
  const std::time_t tt = system_clock::to_time_t(secs);
  std::tm local{};
#ifdef _WIN32
  // The reentrant variants fill the caller's std::tm, so concurrent calls do not share a static
  // buffer.
  localtime_s(&local, &tt);
#else
  localtime_r(&tt, &local);
#endif
  return encodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                         local.tm_min, local.tm_sec, ms});
}

}  // namespace

TDateTime encodeDateTime(const CivilDateTime& c) {
  const long long days = daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) + kUnixToDelphi;
  // The time of day as a fraction of a day in milliseconds: 12:00:00.000 gives 43200000 / 86400000
  // = 0.5.
  const double time = (((c.hour * 60.0 + c.minute) * 60.0 + c.second) * 1000.0 + c.millisecond) / kMillisecondsPerDay;
  return static_cast<double>(days) + time;
}

CivilDateTime decodeDateTime(TDateTime dt) {
  // Whole milliseconds first, so 23:59:59.9996 rounds into the next day instead of 1000 ms.
  const long long totalMs = std::llround(dt * kMillisecondsPerDay);
  long long days = totalMs / kWholeMillisecondsPerDay;
  long long msOfDay = totalMs % kWholeMillisecondsPerDay;
  // The division truncates toward zero, so this moves a negative remainder into the previous day:
  // dt -0.25 gives totalMs -21600000, days 0 and msOfDay -21600000, corrected to day -1 and
  // 64800000 ms, 18:00 on 1899-12-29.
  if (msOfDay < 0) {
    msOfDay += kWholeMillisecondsPerDay;
    --days;
  }
  CivilDateTime c;
  civilFromDays(days - kUnixToDelphi, c.year, c.month, c.day);
  c.hour = static_cast<int>(msOfDay / 3600000);
  c.minute = static_cast<int>(msOfDay / 60000 % 60);
  c.second = static_cast<int>(msOfDay / 1000 % 60);
  c.millisecond = static_cast<int>(msOfDay % 1000);
  return c;
}

std::string isoDateTime(TDateTime t, char separator) {
  if (!std::isfinite(t)) return "";
  const CivilDateTime c = decodeDateTime(t);
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d%c%02d:%02d:%02d.%03d", c.year, c.month, c.day, separator,
                c.hour, c.minute, c.second, c.millisecond);
  return buffer;
}

std::string isoDateTimeToSeconds(TDateTime t, char separator) {
  std::string text = isoDateTime(t, separator);
  constexpr std::size_t kMillisecondsText = 4;  // ".123"
  // Cuts the fixed ".mmm" tail, so 13:40:01.999 stays at 01 seconds; the empty text of a
  // non-finite time is left as it is.
  if (!text.empty()) text.resize(text.size() - kMillisecondsText);
  return text;
}

std::string isoTimeOfDay(TDateTime t) {
  std::string text = isoDateTime(t);
  // A non-finite time gives "", which has no 'T' and comes back unchanged.
  const std::size_t time = text.find('T');
  return time == std::string::npos ? text : text.substr(time + 1);
}

TDateTime now() {
  {
    // The override is called with the lock held, so setClock cannot replace it during the call;
    // the system clock is read outside the lock.
    std::lock_guard lock(clockMutex);
    if (clockOverride) return clockOverride();
  }
  return systemNow();
}

// timeOfDayOf truncates toward zero, which gives the day's fraction for any date on or after
// 1899-12-30.
double timeOfDay() { return timeOfDayOf(now()); }

void setClock(std::function<TDateTime()> clock) {
  std::lock_guard lock(clockMutex);
  clockOverride = std::move(clock);
}

}  // namespace kelmo
