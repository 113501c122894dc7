#pragma once
// Date-times as the rig's files and charts use them: days since 30 December 1899,
// the time of day as the fraction. A clock seam lets tests fix "now".
#include <chrono>
#include <functional>
#include <string>

namespace kelmo {

using TDateTime = double;

// A date-time counts in days; a difference times these is in seconds or milliseconds.
inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr double kMillisecondsPerDay = 1000.0 * kSecondsPerDay;

struct CivilDateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

TDateTime encodeDateTime(const CivilDateTime& c);
CivilDateTime decodeDateTime(TDateTime dt);

// ISO 8601 texts of a local date-time, to the millisecond; "" for a non-finite one.
// "2026-12-10T13:40:01.123" (separator 'T') or "2026-12-10 13:40:01.123".
std::string isoDateTime(TDateTime t, char separator = 'T');
// "2026-12-10 13:40:01": the milliseconds left out, not rounded into the seconds.
std::string isoDateTimeToSeconds(TDateTime t, char separator = 'T');
// "13:40:01.123".
std::string isoTimeOfDay(TDateTime t);

// Local date-time now, through the clock seam.
TDateTime now();
// Fraction of the current day (0.5 is noon).
double timeOfDay();
inline double timeOfDayOf(TDateTime dt) { return dt - static_cast<double>(static_cast<long long>(dt)); }

// Replaces the source of now(); an empty function restores the system's local clock.
void setClock(std::function<TDateTime()> clock);

}  // namespace kelmo
