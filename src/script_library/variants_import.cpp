// Variants: the routines and constants of the Variants unit that work on values: VarType
// and its codes, the tests (VarIsNull, VarIsEmpty, ...), conversions to text and dates,
// VarAsType, and Null and Unassigned themselves. The type, its conversions and operators
// belong to the engine (script/variant.h); variant arrays and COM's variants are not offered.
#include <cstdint>

#include "script/variant.h"
#include "script_library/import_table.h"
#include "script_library/standard_library.h"

namespace kelmo::script_library {

namespace {

using script::NativeCall;
using script::Value;

// Registers the Variants unit with the script engine as a type alias, a table of named constants
// and a table of native routines. Each constant takes its value from the engine's own var codes,
// so scripts compare against the same numbers that script::variantType reports. Every test routine
// reads its argument's code through typeOf and checks it against a single code or against one of
// the code groups here. Text, date and type conversions are passed to the engine's functions.
// makeVariantsImport returns a new shared instance whose tables are filled in by the constructor.
bool isOrdinalCode(std::int64_t code) {
  switch (code) {
    case script::varSmallint:
    case script::varInteger:
    case script::varBoolean:
    case script::varShortInt:
    case script::varByte:
    case script::varWord:
    case script::varLongWord:
    case script::varInt64: return true;
    default: return false;
  }
}

// True only for the single, double and currency codes. VarIsNumeric joins this group with
// isOrdinalCode, so varDate is in neither group, although VarFromDateTime stores a real under it.
bool isFloatCode(std::int64_t code) {
  return code == script::varSingle || code == script::varDouble || code == script::varCurrency;
}

// The three string codes that VarIsStr accepts. Any other code, Null and Empty included, gives
// false.
bool isStringCode(std::int64_t code) {
  return code == script::varOleStr || code == script::varString || code == script::varUString;
}

// Returns the var code of argument i as the engine reports it. Every test routine below reads its
// argument this way, so V is always index 0.
std::int64_t typeOf(const NativeCall& c, std::size_t i) { return script::variantType(c.arg(i)); }

class VariantsImport final : public TableImport {
 public:
  // Registered under the unit name Variants. TVarType is declared as an alias of Word, and the
  // code arguments and results are passed as that type.
  VariantsImport() : TableImport("Variants") {
    types = {{"TVarType", "Word"}};
    constants = {
        {"varEmpty", Value(script::varEmpty)},       {"varNull", Value(script::varNull)},
        {"varSmallint", Value(script::varSmallint)}, {"varInteger", Value(script::varInteger)},
        {"varSingle", Value(script::varSingle)},     {"varDouble", Value(script::varDouble)},
        {"varCurrency", Value(script::varCurrency)}, {"varDate", Value(script::varDate)},
        {"varOleStr", Value(script::varOleStr)},     {"varBoolean", Value(script::varBoolean)},
        {"varVariant", Value(script::varVariant)},   {"varShortInt", Value(script::varShortInt)},
        {"varByte", Value(script::varByte)},         {"varWord", Value(script::varWord)},
        {"varLongWord", Value(script::varLongWord)}, {"varInt64", Value(script::varInt64)},
        {"varString", Value(script::varString)},     {"varUString", Value(script::varUString)},
    };
    // Each entry pairs a Pascal header with a lambda that reads its arguments by position.
    // VarIsClear gives the same answer as VarIsEmpty. VarIsType compares the code exactly, with no
    // grouping.
    routines = {
        {"function Null: Variant", [](NativeCall&) { return script::nullVariant(); }},
        {"function Unassigned: Variant", [](NativeCall&) { return Value(); }},
        {"function VarType(const V: Variant): TVarType", [](NativeCall& c) { return Value(typeOf(c, 0)); }},
        {"function VarIsType(const V: Variant; AVarType: TVarType): Boolean",
         [](NativeCall& c) { return Value(typeOf(c, 0) == c.integer(1)); }},
        {"function VarTypeAsText(const AType: TVarType): string",
         [](NativeCall& c) { return Value(script::varTypeText(c.integer(0))); }},
        {"function VarIsNull(const V: Variant): Boolean", [](NativeCall& c) { return Value(typeOf(c, 0) == script::varNull); }},
        {"function VarIsEmpty(const V: Variant): Boolean", [](NativeCall& c) { return Value(typeOf(c, 0) == script::varEmpty); }},
        {"function VarIsClear(const V: Variant): Boolean", [](NativeCall& c) { return Value(typeOf(c, 0) == script::varEmpty); }},
        // Booleans count as ordinal, so as numeric, as on Windows; dates count as neither.
        {"function VarIsOrdinal(const V: Variant): Boolean", [](NativeCall& c) { return Value(isOrdinalCode(typeOf(c, 0))); }},
        {"function VarIsFloat(const V: Variant): Boolean", [](NativeCall& c) { return Value(isFloatCode(typeOf(c, 0))); }},
        {"function VarIsNumeric(const V: Variant): Boolean",
         [](NativeCall& c) { return Value(isOrdinalCode(typeOf(c, 0)) || isFloatCode(typeOf(c, 0))); }},
        {"function VarIsStr(const V: Variant): Boolean", [](NativeCall& c) { return Value(isStringCode(typeOf(c, 0))); }},
        {"function VarToStr(const V: Variant): string", [](NativeCall& c) { return Value(script::variantText(c.arg(0))); }},
        // Only Null takes the default: Unassigned reads as the empty text.
        {"function VarToStrDef(const V: Variant; const ADefault: string): string", [](NativeCall& c) {
           // When V is Null, the default argument is returned as the value it was passed, without
           // going through variantText. Any other code, Empty included, is turned into text.
           return typeOf(c, 0) == script::varNull ? c.arg(1) : Value(script::variantText(c.arg(0)));
         }},
        {"function VarAsType(const V: Variant; AVarType: TVarType): Variant",
         [](NativeCall& c) { return script::variantAsType(c.arg(0), c.integer(1)); }},
        {"function VarToDateTime(const V: Variant): TDateTime",
         [](NativeCall& c) { return Value(script::variantToDateTime(c.arg(0))); }},
        {"function VarFromDateTime(const DateTime: TDateTime): Variant",
         [](NativeCall& c) { return script::makeVariant(script::varDate, Value(c.real(0))); }},
    };
  }
};

}  // namespace

std::shared_ptr<script::ImportPlugin> makeVariantsImport() { return std::make_shared<VariantsImport>(); }

}  // namespace kelmo::script_library
