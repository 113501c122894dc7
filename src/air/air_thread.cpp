#include "air/air_thread.h"

#include <chrono>

#include "acquisition/module_globals.h"
#include "acquisition/run_state.h"
#include "config/kelmo_params.h"
#include "platform/precise_sleep.h"

namespace kelmo {

namespace {

constexpr WORD kAllOutputsHigh = 65535;
// What a pause of 0 lasts: about one call on the module. Back-to-back calls would hold a core
// wherever a call returns at once (a driver that queues the request, a simulated module
// without latency), and would hand the module lock from one call straight to the next, so
// that the read thread could wait for it through many calls instead of at most one.
constexpr std::chrono::milliseconds kZeroPause{1};

bool enableOutputs(bool enable) {
  return underModuleLock([enable] { return pModule->ENABLE_TTL_OUT(enable ? kModuleTrue : 0); });
}

bool driveOutputs(WORD outputs) {
  return underModuleLock([outputs] { return pModule->TTL_OUT(outputs); });
}

// Read anew for every pause, so a value confirmed in the window applies from the next one.
void pauseMs(int ms) { sleepPrecisely(ms > 0 ? std::chrono::milliseconds(ms) : kZeroPause); }

}  // namespace

void airThreadBody() {
  if (!enableOutputs(true)) {
    // No pulses, and the run ends: the read thread finds the code after its next block,
    // leaves its loop and asks the others to stop, so the outcome line names this failure.
    ThreadErrorCode = ErrEnableTtlOut;
    return;
  }
  for (;;) {
    pauseMs(kelmo_params().airDelay);
    if (!driveOutputs(kAllOutputsHigh)) {
      ThreadErrorCode = ErrTtlOut;
      StopRequested = true;
      break;
    }
    pauseMs(kelmo_params().airLength);
    if (!driveOutputs(0)) {
      ThreadErrorCode = ErrTtlOut;
      StopRequested = true;
      break;
    }
    if (StopRequested) break;
  }
  if (!enableOutputs(false)) {
    ThreadErrorCode = ErrEnableTtlOut;
    return;
  }
  StopRequested = true;
}

}  // namespace kelmo
