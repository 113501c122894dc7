// The paced stream: the module's own producer thread fills reads as the clock allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/cancel_pending_reads.h"
#include "attempts.h"
#include "read_request.h"
#include "sim/adc_model.h"
#include "sim/sim_library.h"

namespace kelmo::sim {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kGenerous = 5000ms;  // a block is due within tens of milliseconds

struct StreamFixture {
  explicit StreamFixture(SimConfig config, WORD channels, double rateKHz) : library(std::move(config)) {
    module = library.CreateLInstance("e154");
    EXPECT_NE(module, nullptr);
    EXPECT_TRUE(module->OpenLDevice(0));
    EXPECT_TRUE(module->GET_ADC_PARS(&pars));
    pars.ChannelsQuantity = channels;
    for (WORD i = 0; i < channels; ++i) pars.ControlTable[i] = i;
    pars.AdcRate = rateKHz;
    pars.InterKadrDelay = 0;
    EXPECT_TRUE(module->SET_ADC_PARS(&pars));
    sim = simModuleOf(module);
  }
  SimLibrary library;
  ILE154* module = nullptr;
  SimModule* sim = nullptr;
  ADC_PARS_E154 pars{};
};

// Polls until the condition holds; false after the generous bound.
bool waitUntil(const std::function<bool()>& done) {
  const auto until = Clock::now() + kGenerous;
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

SimConfig quietConfig() {
  SimConfig config;
  config.latency = 0us;
  return config;
}

// Keeps two reads pending as the read thread does; returns the arrival time of each block.
std::vector<Clock::time_point> streamBlocks(ILE154* module, DWORD blockSamples, int blocks,
                                            std::vector<std::int16_t>* samples, Clock::time_point* started) {
  ReadRequest requests[2] = {ReadRequest(blockSamples), ReadRequest(blockSamples)};
  std::vector<Clock::time_point> arrivals;
  EXPECT_TRUE(module->ReadData(&requests[0].request));
  *started = Clock::now();  // no later than the module's own start
  EXPECT_TRUE(module->START_ADC());
  int issued = 0;
  for (int block = 0; block < blocks; ++block) {
    issued ^= 1;
    EXPECT_TRUE(module->ReadData(&requests[issued].request));
    ReadRequest& full = requests[issued ^ 1];
    if (!full.event.waitFor(kGenerous)) {
      ADD_FAILURE() << "block " << block << " did not arrive";
      break;
    }
    arrivals.push_back(Clock::now());
    if (samples != nullptr) samples->insert(samples->end(), full.buffer.begin(), full.buffer.end());
  }
  EXPECT_TRUE(module->STOP_ADC());
  EXPECT_TRUE(cancelPendingReads(module->GetDeviceHandle()));
  return arrivals;
}

TEST(SimStreamThreadsTest, ActualRateHoldsOverTwoSeconds) {
  // A reader starved of the processor (a machine busy with other work) falls behind and the
  // module drops samples, as the real one does; such an attempt says nothing about the
  // module's rate and is tried again, visibly. Every attempt starved is a failure.
  test::Attempts attempts;
  while (attempts.next()) {
    StreamFixture f(quietConfig(), 2, 3.3);
    const double rateHz = f.pars.AdcRate * 1000.0;  // what the module says it runs at
    ASSERT_DOUBLE_EQ(f.pars.AdcRate, 24000.0 / 7273);
    // Blocks of 100 ms: the reader has 200 ms to issue the next read before the module
    // finds none pending, so only a machine that keeps it from the processor that long
    // spoils the attempt.
    const DWORD block = 330;
    const int blocks = 30;
    Clock::time_point started;
    auto arrivals = streamBlocks(f.module, block, blocks, nullptr, &started);
    ASSERT_EQ(arrivals.size(), static_cast<std::size_t>(blocks));
    if (const auto lost = f.sim->counters().lostSamples; lost > 0) {
      attempts.spoil("the reader fell behind and " + std::to_string(lost) + " samples were lost");
      continue;
    }

    // A waiter wakes some time after its block is full. Measure between the two blocks,
    // one near each end, that were noticed with the least delay.
    auto delay = [&](int k) {
      const double due = (k + 1) * block / rateHz;
      return std::chrono::duration<double>(arrivals[k] - started).count() - due;
    };
    auto leastDelayed = [&](int from, int to) {
      int best = from;
      for (int k = from; k < to; ++k)
        if (delay(k) < delay(best)) best = k;
      return best;
    };
    const int early = leastDelayed(0, 5);
    const int late = leastDelayed(blocks - 5, blocks);
    const double seconds = std::chrono::duration<double>(arrivals[late] - arrivals[early]).count();
    const double measured = (late - early) * block / seconds;
    EXPECT_NEAR(measured / rateHz, 1.0, 0.005) << measured << " samples/s";
    // Never early: a block cannot be full before its samples exist.
    for (int k = 0; k < blocks; ++k) EXPECT_GE(delay(k), 0.0) << k;
  }
}

TEST(SimStreamThreadsTest, TwoPendingReadsLoseNoSample) {
  // Two reads pending leave the module somewhere to put every sample, as long as the reader
  // issues the next read in time; a reader starved of the processor cannot, and the module
  // loses samples as the real one would. Such an attempt is made again, visibly.
  SimConfig config = quietConfig();
  config.signals[0] = Signal{0.5, 4.0, 211.0, 0.0, 0.0};  // a sample shifted would show
  config.signals[1] = Signal{-1.0, 0.0, 0.0, 0.0, 0.0};
  test::Attempts attempts;
  while (attempts.next()) {
    StreamFixture f(config, 2, 10.0);
    std::vector<std::int16_t> samples;
    Clock::time_point started;
    // Blocks of 64 ms, a second in all: the reader has 128 ms to issue each next read.
    streamBlocks(f.module, 1280, 16, &samples, &started);
    ASSERT_EQ(samples.size(), 1280u * 16u);
    const auto counters = f.sim->counters();
    EXPECT_EQ(counters.completedBlocks, 16u);
    if (counters.lostSamples > 0) {
      attempts.spoil("the reader fell behind and " + std::to_string(counters.lostSamples) + " samples were lost in " +
                     std::to_string(counters.overruns) + " overruns");
      continue;
    }
    EXPECT_EQ(counters.overruns, 0u);
    const double kadrHz = f.pars.KadrRate * 1000.0;
    const double oneCode = 5.0 / kCodesAtFullScale;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      double volts = 0;
      ASSERT_TRUE(f.module->ProcessOnePoint(samples[i], &volts, f.pars.ControlTable[i % 2], kModuleTrue, kModuleTrue));
      const double t = static_cast<double>(i / 2) / kadrHz;
      const double expected = i % 2 == 0 ? 0.5 + 4.0 * std::sin(2 * std::numbers::pi * 211.0 * t) : -1.0;
      ASSERT_NEAR(volts, expected, oneCode * 1.001) << "sample " << i;
    }
  }
}

TEST(SimStreamThreadsTest, SamplesWithNoReadPendingAreLostAndCounted) {
  StreamFixture f(quietConfig(), 4, 20.0);
  ASSERT_TRUE(f.module->START_ADC());
  ASSERT_TRUE(waitUntil([&] { return f.sim->counters().lostSamples > 0; })) << "nothing lost with no read pending";
  auto counters = f.sim->counters();
  EXPECT_EQ(counters.lostSamples % 4, 0u) << "whole frames are lost";
  EXPECT_EQ(counters.overruns, 1u);

  ReadRequest request(400);
  ASSERT_TRUE(f.module->ReadData(&request.request));
  ASSERT_TRUE(request.event.waitFor(kGenerous));
  counters = f.sim->counters();
  EXPECT_EQ(counters.deliveredSamples, 400u);
  EXPECT_EQ(counters.lostSamples + counters.deliveredSamples, counters.producedSamples);

  // Again nothing pending: a second overrun, and no third however long it lasts.
  ASSERT_TRUE(waitUntil([&] { return f.sim->counters().overruns >= 2; })) << "no second overrun";
  const auto lostBefore = f.sim->counters().lostSamples;
  ASSERT_TRUE(waitUntil([&] { return f.sim->counters().lostSamples > lostBefore; }));
  counters = f.sim->counters();
  EXPECT_EQ(counters.overruns, 2u);
  EXPECT_EQ(counters.lostSamples + counters.deliveredSamples, counters.producedSamples);
  EXPECT_TRUE(f.module->STOP_ADC());
}

TEST(SimStreamThreadsTest, StopAdcEndsProductionAndReadsWaitForever) {
  StreamFixture f(quietConfig(), 1, 50.0);
  ReadRequest request(1000000);
  ASSERT_TRUE(f.module->ReadData(&request.request));
  ASSERT_TRUE(f.module->START_ADC());
  ASSERT_TRUE(waitUntil([&] { return f.sim->counters().producedSamples > 0; }));
  ASSERT_TRUE(f.module->STOP_ADC());
  EXPECT_FALSE(f.sim->running());
  const auto stopped = f.sim->counters().producedSamples;
  EXPECT_GT(stopped, 0u);
  EXPECT_FALSE(request.event.waitFor(50ms));
  EXPECT_EQ(f.sim->counters().producedSamples, stopped);
  EXPECT_TRUE(cancelPendingReads(f.module->GetDeviceHandle()));
  EXPECT_TRUE(request.event.waitFor(0ms));

  // And it starts again from a fresh stream.
  ReadRequest again(100);
  ASSERT_TRUE(f.module->ReadData(&again.request));
  ASSERT_TRUE(f.module->START_ADC());
  EXPECT_TRUE(again.event.waitFor(kGenerous));
  EXPECT_TRUE(f.module->STOP_ADC());
}

TEST(SimStreamThreadsTest, LateBlocksMissTheirTimeOutUntilCancelled) {
  SimConfig config = quietConfig();
  config.lateFromBlock = 3;
  StreamFixture f(config, 1, 10.0);
  ReadRequest requests[2] = {ReadRequest(100, 200), ReadRequest(100, 200)};  // 10 ms each
  ASSERT_TRUE(f.module->ReadData(&requests[0].request));
  ASSERT_TRUE(f.module->START_ADC());
  int issued = 0;
  int arrived = 0;
  for (int block = 0; block < 4; ++block) {
    issued ^= 1;
    ASSERT_TRUE(f.module->ReadData(&requests[issued].request));
    ReadRequest& full = requests[issued ^ 1];
    if (!full.event.waitFor(std::chrono::milliseconds(full.request.TimeOut))) break;
    ++arrived;
  }
  EXPECT_EQ(arrived, 2);
  ASSERT_TRUE(f.module->STOP_ADC());
  EXPECT_TRUE(cancelPendingReads(f.module->GetDeviceHandle()));
  EXPECT_EQ(f.sim->counters().pendingReads, 0u);
}

TEST(SimStreamThreadsTest, CancelFromAnotherThreadLeavesTheIssuersReads) {
  StreamFixture f(quietConfig(), 1, 1.0);
  ReadRequest request(1000);
  std::thread issuer([&] { EXPECT_TRUE(f.module->ReadData(&request.request)); });
  issuer.join();
  EXPECT_TRUE(cancelPendingReads(f.module->GetDeviceHandle()));
  EXPECT_EQ(f.sim->counters().pendingReads, 1u);
  EXPECT_EQ(f.module->ReleaseLInstance(), kModuleTrue);
  EXPECT_EQ(f.sim->counters().pendingReads, 0u);
}

TEST(SimStreamThreadsTest, ReleaseAndLibraryEndStopTheStream) {
  ReadRequest request(1000000);
  {
    StreamFixture f(quietConfig(), 8, 100.0);
    ASSERT_TRUE(f.module->ReadData(&request.request));
    ASSERT_TRUE(f.module->START_ADC());
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(f.module->ReleaseLInstance(), kModuleTrue);
    EXPECT_FALSE(f.sim->running());
    EXPECT_EQ(f.module->ReleaseLInstance(), 0) << "only once";

    ILE154* second = f.library.CreateLInstance("e154");
    ASSERT_TRUE(second->OpenLDevice(0));
    ASSERT_TRUE(second->START_ADC());
    // The library goes with a module still streaming.
  }
  EXPECT_FALSE(request.event.waitFor(0ms));
}

TEST(SimStreamThreadsTest, ModuleCallsFromSeveralThreadsAreSafe) {
  StreamFixture f(quietConfig(), 2, 100.0);
  ReadRequest requests[2] = {ReadRequest(512), ReadRequest(512)};
  std::thread air([&] {
    EXPECT_TRUE(f.module->ENABLE_TTL_OUT(kModuleTrue));
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(f.module->TTL_OUT(i % 2 ? 0xFFFF : 0));
  });
  std::thread reader([&] {
    EXPECT_TRUE(f.module->ReadData(&requests[0].request));
    EXPECT_TRUE(f.module->START_ADC());
    int issued = 0;
    for (int block = 0; block < 20; ++block) {
      issued ^= 1;
      EXPECT_TRUE(f.module->ReadData(&requests[issued].request));
      EXPECT_TRUE(requests[issued ^ 1].event.waitFor(kGenerous));
    }
    EXPECT_TRUE(f.module->STOP_ADC());
    EXPECT_TRUE(cancelPendingReads(f.module->GetDeviceHandle()));
  });
  for (int i = 0; i < 200; ++i) {
    WORD in = 0;
    EXPECT_TRUE(f.module->TTL_IN(&in));
    EXPECT_TRUE(in == 0 || in == 0xFFFF) << in;
  }
  air.join();
  reader.join();
  EXPECT_EQ(f.library.calls(Operation::TTL_OUT), 200u);
}

}  // namespace
}  // namespace kelmo::sim
