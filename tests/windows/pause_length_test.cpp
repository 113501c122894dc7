// How long the run's pauses last on Windows: the valve's pause and pulse, the read thread's
// pause between blocks and the simulated module's bus transfer all sleep through
// sleepPrecisely, which must never end early, and never shrink a fraction of a millisecond to
// nothing, as Sleep (and std::this_thread::sleep_for, which ends in it) does. The lengths
// measured are printed beside those of std::this_thread::sleep_for; Wine's timer is finer
// than the 15.6 ms tick of many Windows installations, so only "not shorter" is asserted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "acquisition/e154_interface.h"
#include "platform/precise_sleep.h"
#include "platform/timer_resolution.h"
#include "sim/kernel_sim_library_windows.h"

namespace kelmo {
namespace {

using std::chrono::microseconds;
using Clock = std::chrono::steady_clock;

constexpr int kRepeats = 20;

struct Spread {
  double shortestMs;
  double longestMs;
};

template <class Pause>
Spread measure(Pause pause) {
  std::vector<double> ms;
  for (int i = 0; i < kRepeats; ++i) {
    const auto start = Clock::now();
    pause();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return {*std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end())};
}

TEST(PauseLength, PrecisePausesLastTheirLengthDuringARun) {
  const TimerResolution run;
  EXPECT_TRUE(run.fine()) << "timeBeginPeriod(1) was refused";
  std::printf("%10s | %-22s | %s\n", "asked", "sleepPrecisely", "std::this_thread::sleep_for");
  for (const microseconds length : {microseconds(500), microseconds(1000), microseconds(2500), microseconds(5000),
                                    microseconds(20000)}) {
    const Spread precise = measure([&] { sleepPrecisely(length); });
    const Spread plain = measure([&] { std::this_thread::sleep_for(length); });
    std::printf("%7.1f ms | %6.2f .. %6.2f ms     | %6.2f .. %6.2f ms\n", static_cast<double>(length.count()) / 1000.0,
                precise.shortestMs, precise.longestMs, plain.shortestMs, plain.longestMs);
    EXPECT_GE(precise.shortestMs, static_cast<double>(length.count()) / 1000.0) << length.count() << " us";
  }
}

TEST(PauseLength, TheSimulatedModulesCallsTakeTheirLatency) {
  // The simulated module inside the program, as KELMO_MODULE_LIBRARY=sim makes it: each bus
  // transfer takes half a millisecond, as on Linux, and does not return at once.
  sim::KernelSimLibrary library;
  ILE154* module = library.CreateLInstance("e154");
  ASSERT_NE(module, nullptr);
  ASSERT_NE(module->OpenLDevice(0), 0);
  const Spread call = measure([&] { ASSERT_NE(module->TTL_OUT(0xFFFF), 0); });
  std::printf("TTL_OUT on the simulated module: %.2f .. %.2f ms (latency %.2f ms)\n", call.shortestMs, call.longestMs,
              static_cast<double>(library.config().latency.count()) / 1000.0);
  EXPECT_GE(call.shortestMs, static_cast<double>(library.config().latency.count()) / 1000.0);
  EXPECT_NE(module->ReleaseLInstance(), 0);
}

}  // namespace
}  // namespace kelmo
