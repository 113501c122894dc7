#pragma once
// A system timer that ticks every millisecond while a test run lasts.
//
// Windows ends every wait with a time-out (Sleep, an event's or a condition variable's
// time-out, an ordinary waitable timer) at a tick of its system timer, 15.6 ms apart on many
// installations. A run's pauses are milliseconds long: the valve's pause and pulse, the read
// thread's pause between blocks (at most half a block), the simulated module's waits for its
// next block. Held for the run, this asks Windows for ticks 1 ms apart (timeBeginPeriod(1))
// and gives the request back at its end (timeEndPeriod(1)), so that the program does not
// keep the finer timer, which costs power, while it sits idle. Elsewhere it does nothing.
namespace kelmo {

class TimerResolution {
 public:
  TimerResolution();
  ~TimerResolution();
  TimerResolution(const TimerResolution&) = delete;
  TimerResolution& operator=(const TimerResolution&) = delete;

  // True when the timer ticks every millisecond (off Windows: always).
  bool fine() const;

 private:
  bool granted_ = false;  // Windows granted the request: it is given back at the end
};

}  // namespace kelmo
