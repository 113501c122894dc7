/*
 * Holds the shared values of a test run and the run state code kept under ModuleLock. getTestState
 * and setTestState take the lock themselves, recordStopCode writes the stop code only over zero,
 * and resetRunState returns every value here to its starting state.
 */
#include "acquisition/run_state.h"

#include "platform/log_msg.h"

namespace kelmo {

namespace {

// Read and written under ModuleLock only.
std::uint8_t testState = TestIdle;

}  // namespace

std::atomic<bool> StopRequested{false};
std::atomic<std::uint16_t> ThreadErrorCode{0};
std::atomic<bool> MeasureFinished{false};
std::array<double, 8> ChannelVolts{};
std::atomic<double> NextVoltsTime{0.0};
AutoResetEvent FreshVolts;

std::uint8_t getTestState() {
  const ModuleLockGuard lock;
  return testState;
}

void setTestState(std::uint8_t state) {
  const ModuleLockGuard lock;
  testState = state;
}

const char* threadErrorLine(std::uint16_t code) {
  switch (code) {
    case ErrStopAdc: return " ADC Thread: STOP_ADC() --> Bad! :(((";
    case ErrReadData: return " ADC Thread: ReadData() --> Bad :(((";
    case ErrWaitingData: return " ADC Thread: Waiting data Error! :(((";
    case ErrTerminated: return " ADC Thread: The program was terminated! :-)";
    case ErrWritingFile: return " ADC Thread: Writing data file error! :(((";
    case ErrStartAdc: return " ADC Thread: START_ADC() --> Bad :(((";
    case ErrCancelIo:
      return " ADC Thread: Can't cancel ending input and output (I/O) operations! :(((";
    case ErrTtlIn: return " ADC Thread: TTL_IN() --> Bad! :(((";
    case ErrTtlOut: return " ADC Thread: TTL_OUT() --> Bad! :(((";
    case ErrEnableTtlOut: return " ADC Thread: ENABLE_TTL_OUT() --> Bad! :(((";
    default: return " ADC Thread: Unknown error! :(((";
  }
}

void reportThreadError() { logMsg(threadErrorLine(ThreadErrorCode.load())); }

void recordStopCode() {
  // A stop must not hide a failure recorded before it.
  std::uint16_t none = 0;
  // Writes ErrTerminated only while the code is still 0; after ErrReadData (2) the exchange fails
  // and the code stays 2.
  ThreadErrorCode.compare_exchange_strong(none, ErrTerminated);
}

void resetRunState() {
  setTestState(TestIdle);
  StopRequested = false;
  ThreadErrorCode = 0;
  MeasureFinished = false;
  {
    // A block of its own: setTestState above takes ModuleLock too, and the ticket lock is not
    // reentrant, so nesting that call here would wait forever.
    const ModuleLockGuard lock;
    ChannelVolts.fill(0.0);
  }
  NextVoltsTime = 0.0;
  FreshVolts.reset();
}

}  // namespace kelmo
