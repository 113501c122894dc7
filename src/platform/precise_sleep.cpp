#include "platform/precise_sleep.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <thread>
#endif

namespace kelmo {

#ifdef _WIN32

namespace {

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION: not every SDK's headers name it.
constexpr DWORD kHighResolutionTimer = 0x00000002;

// One timer per sleeping thread, made at its first sleep and closed when the thread ends.
class ThreadTimer {
 public:
  ThreadTimer() {
    handle_ = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
    // Windows before 10 (1803) refuses the flag: an ordinary timer, as fine as the system's.
    if (handle_ == nullptr) handle_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  }
  ~ThreadTimer() {
    if (handle_ != nullptr) CloseHandle(handle_);
  }
  ThreadTimer(const ThreadTimer&) = delete;
  ThreadTimer& operator=(const ThreadTimer&) = delete;

  // False when there is no timer or it could not be waited on.
  bool sleep(std::chrono::nanoseconds length) const {
    if (handle_ == nullptr) return false;
    LARGE_INTEGER due;
    // Negative: relative to now, in units of 100 ns, rounded up so that no sleep ends early.
    due.QuadPart = -((length.count() + 99) / 100);
    return SetWaitableTimer(handle_, &due, 0, nullptr, nullptr, FALSE) != 0 &&
           WaitForSingleObject(handle_, INFINITE) == WAIT_OBJECT_0;
  }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace

void sleepPrecisely(std::chrono::nanoseconds length) {
  if (length.count() <= 0) return;
  thread_local const ThreadTimer timer;
  if (timer.sleep(length)) return;
  // No timer to be had: whole milliseconds, rounded up rather than down to none.
  Sleep(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(length).count()));
}

#else

void sleepPrecisely(std::chrono::nanoseconds length) {
  if (length.count() > 0) std::this_thread::sleep_for(length);
}

#endif

}  // namespace kelmo
