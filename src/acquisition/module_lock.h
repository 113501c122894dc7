#pragma once
// ModuleLock, the one lock of a test run: every worker's module call, the values the
// workers share and the run state are taken under it. It is held for a block, by a guard
// or by a scope frame's finalizer, so that every way out of the block leaves it: a lock
// left held by an exception would stop every thread at its next module call.
namespace kelmo {

// Created on first use, never destroyed.
void lockModule();
void unlockModule();
// lockModule, and unlockModule when the current scope frame ends.
void lockModuleForScope();

// Holds ModuleLock from its construction to the end of its block.
class ModuleLockGuard {
 public:
  ModuleLockGuard() { lockModule(); }
  ~ModuleLockGuard() { unlockModule(); }
  ModuleLockGuard(const ModuleLockGuard&) = delete;
  ModuleLockGuard& operator=(const ModuleLockGuard&) = delete;
};

// A module call under ModuleLock; true when the module reported success (nonzero).
template <class Call>
bool underModuleLock(Call&& call) {
  const ModuleLockGuard lock;
  return call() != 0;
}

}  // namespace kelmo
