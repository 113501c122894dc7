#include "acquisition/module_lock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>

#include "support/stack_frame.h"

namespace kelmo {

namespace {

// ModuleLock: served in the order it was asked for. A thread that calls the module back to
// back (the air valve with no pause) would otherwise take it again before a woken waiter
// could, and starve the read thread until the module's buffer runs over.
// A ticket lock waiting on its own condition variable (waiting on the atomics themselves
// lost wake-ups with MinGW's library).
class FairLock {
 public:
  void lock() {
    std::unique_lock guard(mutex_);
    const std::uint32_t ticket = next_++;
    turn_.wait(guard, [&] { return serving_ == ticket; });
  }
  void unlock() {
    {
      std::lock_guard guard(mutex_);
      ++serving_;
    }
    turn_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  std::uint32_t next_ = 0;
  std::uint32_t serving_ = 0;
};

// Made on first use and never destroyed, so a worker that outlives static destruction
// still finds it.
std::atomic<FairLock*> moduleLock{nullptr};

FairLock& moduleLockCreated() {
  static FairLock* const created = new FairLock;
  moduleLock.store(created, std::memory_order_release);
  return *created;
}

}  // namespace

void lockModule() { moduleLockCreated().lock(); }

void unlockModule() {
  FairLock* lock = moduleLock.load(std::memory_order_acquire);
  if (lock == nullptr) throw std::logic_error("Assertion failure: ModuleLock does not exist");
  lock->unlock();
}

void lockModuleForScope() {
  lockModule();
  registerFinalizer(unlockModule);
}

}  // namespace kelmo
