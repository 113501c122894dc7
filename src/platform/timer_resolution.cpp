/*
 * Requests a 1 ms system timer from Windows for the object's lifetime and releases it on
 * destruction only if it was granted; elsewhere nothing is requested and fine() returns true.
 */
#include "platform/timer_resolution.h"

#ifdef _WIN32
#include <windows.h>
#include <timeapi.h>
#endif

namespace kelmo {

#ifdef _WIN32

namespace {

constexpr UINT kRunTimerMs = 1;

}  // namespace

// A refused timeBeginPeriod leaves granted_ false, so the destructor skips the timeEndPeriod call
// that would have no matching request.
TimerResolution::TimerResolution() : granted_(timeBeginPeriod(kRunTimerMs) == TIMERR_NOERROR) {}

TimerResolution::~TimerResolution() {
  if (granted_) timeEndPeriod(kRunTimerMs);
}

bool TimerResolution::fine() const { return granted_; }

#else

TimerResolution::TimerResolution() = default;
TimerResolution::~TimerResolution() = default;
bool TimerResolution::fine() const { return true; }

#endif

}  // namespace kelmo
