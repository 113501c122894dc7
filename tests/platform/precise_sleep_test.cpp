#include "platform/precise_sleep.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/timer_resolution.h"

namespace kelmo {
namespace {

using std::chrono::microseconds;
using Clock = std::chrono::steady_clock;

Clock::duration sleptFor(std::chrono::nanoseconds length) {
  const auto start = Clock::now();
  sleepPrecisely(length);
  return Clock::now() - start;
}

TEST(PreciseSleep, NeverEndsBeforeItsLength) {
  const TimerResolution run;
  EXPECT_TRUE(run.fine());
  // Below a millisecond, one, and a few: the lengths of the run's pauses.
  for (const microseconds length : {microseconds(200), microseconds(500), microseconds(1000), microseconds(2500),
                                    microseconds(5000)}) {
    for (int i = 0; i < 5; ++i) EXPECT_GE(sleptFor(length), length) << length.count() << " us";
  }
}

TEST(PreciseSleep, NothingToWaitForReturns) {
  // A negative length would be an endless wait if it were taken as an unsigned count.
  sleepPrecisely(std::chrono::nanoseconds(0));
  sleepPrecisely(std::chrono::milliseconds(-1));
  sleepPrecisely(std::chrono::hours(-24));
  SUCCEED();
}

}  // namespace
}  // namespace kelmo
