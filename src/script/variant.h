#pragma once
// Variant: the value type that holds an integer, a float, a string, a boolean, a date, Null
// or nothing yet (Unassigned), and converts itself where Object Pascal's Variants unit does.
//
// In a Value, Unassigned is nil (so a fresh variable, record field or array element of type
// Variant starts Unassigned); every other variant is a two-item array: its VarType code and
// its payload (an ordinal, a double or a string). That array is made whole and never changed
// in place, so copies share it. Items of an "array of const" are never arrays, so an array
// there is a variant. A native may also return a bare ordinal, double or string for a
// Variant result: it reads as the variant of that value.
//
// Where a variant's operations run: the checker turns every conversion and operator that
// involves a variant into a call of a hidden native (checker_variants.cpp), and those call
// the functions here; the interpreter itself knows nothing of variants.
#include <cstdint>
#include <string>
#include <string_view>

#include "script/value.h"

namespace kelmo::script {

// VarType codes, numbered as on Windows.
constexpr std::int64_t varEmpty = 0x0000;
constexpr std::int64_t varNull = 0x0001;
constexpr std::int64_t varSmallint = 0x0002;
constexpr std::int64_t varInteger = 0x0003;
constexpr std::int64_t varSingle = 0x0004;
constexpr std::int64_t varDouble = 0x0005;
constexpr std::int64_t varCurrency = 0x0006;
constexpr std::int64_t varDate = 0x0007;
constexpr std::int64_t varOleStr = 0x0008;
constexpr std::int64_t varBoolean = 0x000B;
constexpr std::int64_t varVariant = 0x000C;
constexpr std::int64_t varShortInt = 0x0010;
constexpr std::int64_t varByte = 0x0011;
constexpr std::int64_t varWord = 0x0012;
constexpr std::int64_t varLongWord = 0x0013;
constexpr std::int64_t varInt64 = 0x0014;
constexpr std::int64_t varString = 0x0100;
constexpr std::int64_t varUString = 0x0102;

// ---- values ----

// A variant of the given code around a payload (an integer code takes an ordinal, a float
// or date code a double, a string code a string, varBoolean 0 or 1).
Value makeVariant(std::int64_t code, Value payload);
Value nullVariant();
// Whether an item of an "array of const" is a variant.
inline bool isVariantItem(const Value& v) noexcept { return v.kind() == Value::Kind::Array; }
std::int64_t variantType(const Value& v) noexcept;
// The name Windows gives a VarType code: "Integer", "String", "Null", ...
std::string varTypeText(std::int64_t code);

// ---- conversions ----
// Each raises EVariantTypeCastError ("Could not convert variant of type (String) into type
// (Integer)") where the value has no such reading; Null has none but as a variant. The
// target code names the type in that message. An integer target's code also bounds the
// value: one outside its type (300 for varByte, a float past Int64) raises
// EVariantOverflowError ("Overflow while converting variant of type (Integer) into type (Byte)").

std::int64_t variantToInteger(const Value& v, std::int64_t target = varInt64);
double variantToDouble(const Value& v, std::int64_t target = varDouble);
bool variantToBoolean(const Value& v);
std::string variantToString(const Value& v);
// A date-time: a text as StrToDateTime reads it ("13.12.2026 10:30" in the regional order,
// else EVariantTypeCastError into type (Date)), a number as the days it counts.
double variantToDateTime(const Value& v);
// VarToStr: Null reads as the empty text.
std::string variantText(const Value& v);
// VarAsType: the same value as a variant of another code.
Value variantAsType(const Value& v, std::int64_t code);

// ---- operations ----

enum class VariantOp : std::uint8_t {
  Add, Subtract, Multiply, Divide, IntDivide, Modulus, And, Or, Xor, Shl, Shr,
  Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual,
  Negate, Not,
};

// A binary arithmetic or logical operator: Null when either side is Null.
Value variantOperation(VariantOp op, const Value& a, const Value& b);
// A comparison (Equal ... GreaterEqual).
bool variantComparison(VariantOp op, const Value& a, const Value& b);
// Negate or Not.
Value variantUnary(VariantOp op, const Value& a);

}  // namespace kelmo::script
