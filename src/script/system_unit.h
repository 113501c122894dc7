#pragma once
// The routines and classes every script sees: conversions, strings, maths, dates, and the
// classes TObject, TComponent, Exception and its standard descendants.
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "script/checker.h"
#include "script/script_engine.h"

namespace kelmo::script {

// What the system unit's natives need of the engine besides their call (whose limits come
// with it): the stop request that ends a long Sleep.
struct SystemContext {
  const std::atomic<bool>* stop;
};

// Declares the standard classes and routines, natives bound at once.
void declareSystemUnit(Checker& checker, Program& program, const SystemContext& context);
// Val and Str (val_and_str.cpp), part of the system unit.
void declareValAndStr(Checker& checker);
// The formatting of Write's write parameters (val_and_str.cpp, text_io.h).
void declareWriteParameters(Checker& checker);

// The conversions of StrToInt and StrToFloat: decimal or $hex integers with an optional
// sign and leading blanks; floats with the regional decimal separator. False when the text
// is not such a number.
bool parseInteger(std::string_view text, std::int64_t& out);
bool parseFloat(std::string_view text, double& out);

}  // namespace kelmo::script
