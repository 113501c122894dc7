/*
 * Registers the exception class tree with the checker, then binds natives to Exception's
 * constructor, its Message property, EInOutError's ErrorCode and the Abort procedure. Those
 * natives and makeException work on an ExceptionObject held in an engine-stamped object value,
 * which ownException recovers for each member call. The fault table is indexed by each
 * FaultClass's value, and a static_assert ties its length to the number of faults. The functions
 * at the end let the interpreter read a message back and find a class by name.
 */
#include "script/exception_classes.h"

#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

#include "script/checker.h"

namespace kelmo::script {

namespace {

// One class to declare: its name and the name of the class it derives from, which must already be
// declared.
struct ClassRow {
  const char* name;
  const char* parent;
};

// SysUtils' exception classes, parents first. The Classes unit's own (EStringListError,
// EFOpenError, ...) come with the plug-in that offers TStringList.
constexpr ClassRow kClasses[] = {
    {"Exception", "TObject"},
    {"EAbort", "Exception"},
    {"EAssertionFailed", "Exception"},
    {"EConvertError", "Exception"},
    {"EInvalidCast", "Exception"},
    {"EInOutError", "Exception"},
    {"EArgumentException", "Exception"},
    {"EArgumentOutOfRangeException", "EArgumentException"},
    {"EHeapException", "Exception"},
    {"EOutOfMemory", "EHeapException"},
    {"EExternal", "Exception"},
    {"EIntError", "EExternal"},
    {"EDivByZero", "EIntError"},
    {"ERangeError", "EIntError"},
    {"EIntOverflow", "EIntError"},
    {"EMathError", "EExternal"},
    {"EInvalidOp", "EMathError"},
    {"EZeroDivide", "EMathError"},
    {"EOverflow", "EMathError"},
    {"EUnderflow", "EMathError"},
    {"EAccessViolation", "EExternal"},
    {"EStackOverflow", "EExternal"},
    {"EVariantError", "Exception"},
    {"EVariantTypeCastError", "EVariantError"},
    {"EVariantOverflowError", "EVariantError"},
};

// The class of each FaultClass.
constexpr std::pair<FaultClass, const char*> kFaultClasses[] = {
    {FaultClass::Generic, "Exception"},
    {FaultClass::DivByZero, "EDivByZero"},
    {FaultClass::IntOverflow, "EIntOverflow"},
    {FaultClass::RangeError, "ERangeError"},
    {FaultClass::ZeroDivide, "EZeroDivide"},
    {FaultClass::InvalidOp, "EInvalidOp"},
    {FaultClass::Overflow, "EOverflow"},
    {FaultClass::AccessViolation, "EAccessViolation"},
    {FaultClass::InvalidCast, "EInvalidCast"},
    {FaultClass::StackOverflow, "EStackOverflow"},
    {FaultClass::OutOfMemory, "EOutOfMemory"},
    {FaultClass::AssertionFailed, "EAssertionFailed"},
    {FaultClass::Abort, "EAbort"},
};
// The count alone is checked here, so each FaultClass must also appear exactly once for every slot
// of faultClasses to be set.
static_assert(std::size(kFaultClasses) == kFaultClassCount, "every fault has its class");

// Gives the ExceptionObject behind the member's self; a nil self, a host's object or another
// engine object makes the member throw a runtime_error naming the member and the object's class,
// which callNative turns into a script Exception.
ExceptionObject& ownException(const NativeCall& c, const char* member) {
  auto* object = dynamic_cast<ExceptionObject*>(engineObjectOf(c.self()));
  if (object == nullptr)
    throw std::runtime_error(std::string(member) + " is not available for objects of class " + c.self().className());
  return *object;
}

}  // namespace

void declareExceptionClasses(Checker& ch, Program& p) {
  for (const ClassRow& row : kClasses) ch.declareClass(row.name, row.parent);
  p.cException = ch.findClass("Exception");
  // Each fault's slot is its enum value, so the order of kFaultClasses does not matter.
  for (const auto& [fault, name] : kFaultClasses) p.faultClasses[static_cast<std::size_t>(fault)] = ch.findClass(name);
  // Everything below needs Exception itself; Message is looked up through p.cException without a
  // further check.
  if (p.cException == nullptr) return;

  // Descendants inherit the constructor: EConvertError.Create makes an EConvertError.
  if (Routine* create = ch.declareMethod("Exception", "constructor Create(const Msg: string)"))
    create->native = [](NativeCall& c) { return exceptionObject(c.arg(0).asString()); };
  ch.declareProperty("Exception", "Message", "string", PropertyAccess::ReadWrite);
  // The property is found by its lower-cased name; the const_cast lets the reader and writer be
  // bound on the property just declared.
  auto* message = const_cast<Property*>(p.cException->findProperty("message"));
  message->reader = [](NativeCall& c) { return Value(ownException(c, "Message").message); };
  message->writer = [](NativeCall& c) {
    ownException(c, "Message").message = c.arg(0).asString();
    return Value();
  };

  // EInOutError.ErrorCode: the I/O error's code, as IOResult gives it where checks are off.
  ch.declareProperty("EInOutError", "ErrorCode", "Integer", PropertyAccess::ReadWrite);
  // ErrorCode gets its reader and writer only when EInOutError was declared.
  if (const ClassInfo* io = ch.findClass("EInOutError")) {
    auto* code = const_cast<Property*>(io->findProperty("errorcode"));
    code->reader = [](NativeCall& c) { return Value(ownException(c, "ErrorCode").errorCode); };
    code->writer = [](NativeCall& c) {
      ownException(c, "ErrorCode").errorCode = static_cast<int>(c.arg(0).asInt());
      return Value();
    };
  }

  // Abort: the silent exception. Uncaught it ends the run as a stop the script asked for,
  // not as a failure (ScriptEngine::execute).
  if (Routine* abort = ch.declareRoutine("procedure Abort"))
    abort->native = [](NativeCall&) -> Value { throw PascalException("EAbort", "Operation aborted"); };
}

// Wraps a new ExceptionObject as an engine object, so engineObjectOf and exceptionMessage can find
// it again.
Value exceptionObject(std::string message) { return engineObject(std::make_shared<ExceptionObject>(std::move(message))); }

Value makeException(const ClassInfo* cls, std::string message, int errorCode) {
  Value v = exceptionObject(std::move(message));
  v.objectRep()->cls = cls;
  // The static_cast holds because exceptionObject just made an ExceptionObject; the class and the
  // code are set after construction.
  static_cast<ExceptionObject*>(engineObjectOf(v))->errorCode = errorCode;
  return v;
}

// Any value that is not an engine-made ExceptionObject, nil or a host's object included, gives
// null.
const std::string* exceptionMessage(const Value& object) {
  const auto* exception = dynamic_cast<const ExceptionObject*>(engineObjectOf(object));
  return exception != nullptr ? &exception->message : nullptr;
}

// The text in the error's object wins over the text the error was raised with, since a handler may
// have written E.Message.
const std::string& currentMessage(const ScriptError& err) {
  const std::string* message = exceptionMessage(err.object);
  return message != nullptr ? *message : err.message;
}

// A linear scan in declaration order; the first class whose name matches wins.
const ClassInfo* classNamed(const Program& program, std::string_view name) {
  for (const ClassInfo& c : program.classes)
    if (sameName(c.name, name)) return &c;
  return nullptr;
}

}  // namespace kelmo::script
