/*
 * Tests the conversion between civil date-time fields and day numbers, where 1899-12-30 midnight
 * is 0.0 and the fraction of a day is the time of day. The same numbers feed the ISO text forms.
 * The last test covers the replaceable clock behind now() and timeOfDay().
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelmo {
namespace {

// Worked numbers: 1900-01-01 is two days after the zero date, so 2.0; noon adds half a day
// (36526.5) and 06:00 adds a quarter (45351.25). The round trip here checks fields from the year
// down to the hour.
TEST(DateTime, DayNumbersCountFromTheEndOf1899) {
  struct Case { CivilDateTime civil; double value; };
  const Case cases[] = {
      {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
      {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
      {{2000, 1, 1, 12, 0, 0, 0}, 36526.5},
      {{2024, 2, 29, 6, 0, 0, 0}, 45351.25},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(encodeDateTime(c.civil), c.value);
    const CivilDateTime back = decodeDateTime(c.value);
    EXPECT_EQ(back.year, c.civil.year);
    EXPECT_EQ(back.month, c.civil.month);
    EXPECT_EQ(back.day, c.civil.day);
    EXPECT_EQ(back.hour, c.civil.hour);
  }
}

// The last millisecond of a day, 23:59:59.999, must decode to the same day and second. It must not
// be rounded into the next day.
TEST(DateTime, MillisecondsSurviveARoundTrip) {
  for (int ms : {0, 1, 499, 999}) {
    const CivilDateTime c{2026, 12, 10, 23, 59, 59, ms};
    const CivilDateTime back = decodeDateTime(encodeDateTime(c));
    EXPECT_EQ(back.second, 59);
    EXPECT_EQ(back.millisecond, ms);
    EXPECT_EQ(back.day, 10);
  }
}

// A separator argument replaces the 'T', as with ' ' below. Milliseconds are padded to three
// digits, so 40 prints as .040.
TEST(DateTime, IsoTextsShowTheSameInstantToTheMillisecondOrSecond) {
  struct Case {
    CivilDateTime civil;
    const char* full;
    const char* toSeconds;
    const char* timeOfDay;
  };
  const Case cases[] = {
      {{2026, 12, 10, 13, 40, 1, 123}, "2026-12-10T13:40:01.123", "2026-12-10T13:40:01", "13:40:01.123"},
      // The seconds text leaves the milliseconds out; it does not round up into the next second.
      {{2026, 12, 31, 23, 59, 59, 999}, "2026-12-31T23:59:59.999", "2026-12-31T23:59:59", "23:59:59.999"},
      {{1899, 12, 30, 0, 0, 0, 0}, "1899-12-30T00:00:00.000", "1899-12-30T00:00:00", "00:00:00.000"},
  };
  for (const Case& c : cases) {
    const TDateTime t = encodeDateTime(c.civil);
    EXPECT_EQ(isoDateTime(t), c.full);
    EXPECT_EQ(isoDateTimeToSeconds(t), c.toSeconds);
    EXPECT_EQ(isoTimeOfDay(t), c.timeOfDay);
  }
  EXPECT_EQ(isoDateTime(encodeDateTime({2026, 12, 10, 9, 5, 7, 40}), ' '), "2026-12-10 09:05:07.040");
  EXPECT_EQ(isoDateTimeToSeconds(encodeDateTime({2026, 12, 10, 9, 5, 7, 40}), ' '), "2026-12-10 09:05:07");
}

// Both NaN and infinity give empty text from each of the three forms.
TEST(DateTime, IsoTextsOfANonFiniteDateTimeAreEmpty) {
  // A run whose header time did not read has NaN for its start.
  for (double t : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(isoDateTime(t), "");
    EXPECT_EQ(isoDateTimeToSeconds(t, ' '), "");
    EXPECT_EQ(isoTimeOfDay(t), "");
  }
}

// While a clock is set, now() returns its value and timeOfDay() its fraction: 0.75 is 18:00.
// Passing an empty function brings back the system clock.
TEST(DateTime, TheClockSeamReplacesNow) {
  setClock([] { return 45000.75; });
  EXPECT_DOUBLE_EQ(now(), 45000.75);
  EXPECT_DOUBLE_EQ(timeOfDay(), 0.75);
  setClock({});
  EXPECT_GT(now(), 45000.0);  // the system clock is back: a date after 2023
}

}  // namespace
}  // namespace kelmo
