#include "acquisition/module_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace kelmo {
namespace {

// Whether another thread takes and leaves ModuleLock within the bound. A lock left held
// keeps that thread waiting: it is left behind, detached, and the test fails instead of
// hanging.
bool anotherThreadGetsTheLock() {
  std::promise<void> taken;
  std::future<void> done = taken.get_future();
  std::thread([promise = std::move(taken)]() mutable {
    const ModuleLockGuard lock;
    promise.set_value();
  }).detach();
  return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

TEST(ModuleLock, AnExceptionInsideTheLockedBlockLeavesTheLock) {
  EXPECT_THROW(underModuleLock([]() -> int { throw std::runtime_error("the module's library threw"); }),
               std::runtime_error);
  ASSERT_TRUE(anotherThreadGetsTheLock()) << "a call that threw kept ModuleLock";

  EXPECT_THROW(
      {
        const ModuleLockGuard lock;
        throw std::runtime_error("a computation threw");
      },
      std::runtime_error);
  EXPECT_TRUE(anotherThreadGetsTheLock()) << "a block that threw kept ModuleLock";
}

TEST(ModuleLock, ACallReportsTheModulesSuccess) {
  EXPECT_TRUE(underModuleLock([] { return 1; }));
  EXPECT_TRUE(underModuleLock([] { return -1; })) << "the module's true";
  EXPECT_FALSE(underModuleLock([] { return 0; }));
}

}  // namespace
}  // namespace kelmo
