// What a native reads of its call besides the arguments themselves: the routine's name and
// parameters for the messages of its refusals, and the limits of the run.
#include "script/program.h"
#include "script/script_engine.h"

namespace kelmo::script {

std::string_view NativeCall::routineName() const noexcept { return routine_ != nullptr ? routine_->name : std::string_view(); }

const ExecutionLimits& NativeCall::limits() const noexcept {
  static const ExecutionLimits defaults;
  return limits_ != nullptr ? *limits_ : defaults;
}

void NativeCall::argError(std::size_t i, std::string_view why, std::string_view exceptionClass) const {
  std::string message;
  if (routine_ != nullptr) {
    if (routine_->owner != nullptr) message += routine_->owner->name + ".";
    message += routine_->name + ": ";
  }
  message += "argument " + std::to_string(i + 1);
  if (routine_ != nullptr && i < routine_->params.size()) message += " (" + routine_->params[i].name + ")";
  message += ": ";
  message += why;
  throw PascalException(exceptionClass, message);
}

void NativeCall::checkLength(std::size_t bytes) const {
  if (bytes > limits().maxStringLength)
    throw PascalException("EOutOfMemory", "String too long (more than " + std::to_string(limits().maxStringLength) + " bytes)");
}

}  // namespace kelmo::script
