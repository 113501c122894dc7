/*
 * Implements script variants on top of Value. Unassigned is nil, every other variant is a two-item
 * list of a VarType code and a payload, and a bare ordinal, double or string reads as a variant of
 * the code variantType gives it. Conversions sort a variant into a Family by its code, read the
 * payload through payloadOf, and parse strings as integer, float or boolean text, raising
 * EVariantTypeCastError or EVariantOverflowError with varTypeText's names. The operators are built
 * on those conversions: Null spreads, integer arithmetic moves to doubles when Int64 overflows,
 * and comparisons reduce both sides to an order before testing it.
 */
#include "script/variant.h"

#include <cmath>
#include <limits>

#include "platform/date_time.h"
#include "platform/text_format.h"
#include "script/program.h"
#include "script/script_engine.h"
#include "script/system_unit.h"

namespace kelmo::script {

namespace {

// How a variant's payload reads: the families the conversions and operators tell apart.
enum class Family { Empty, Null, Integer, Float, Date, Boolean, String };

// Any code not listed here counts as Integer, varVariant included, so its payload is read with
// asInt.
Family familyOf(std::int64_t code) {
  switch (code) {
    case varEmpty: return Family::Empty;
    case varNull: return Family::Null;
    case varSingle:
    case varDouble:
    case varCurrency: return Family::Float;
    case varDate: return Family::Date;
    case varBoolean: return Family::Boolean;
    case varOleStr:
    case varString:
    case varUString: return Family::String;
    default: return Family::Integer;
  }
}

// A variant list keeps its payload in item 1; a bare ordinal, double or string is its own payload.
const Value& payloadOf(const Value& v) noexcept { return isVariantItem(v) ? v.item(1) : v; }

// The code comes from variantType, so a bare double reads as Float, a bare string as String and
// nil as Empty.
Family familyOf(const Value& v) { return familyOf(variantType(v)); }

// Both codes are named through varTypeText, e.g. varString to varInteger gives "(String) into type
// (Integer)".
[[noreturn]] void castError(std::int64_t from, std::int64_t to) {
  throw PascalException("EVariantTypeCastError",
                        "Could not convert variant of type (" + varTypeText(from) + ") into type (" + varTypeText(to) + ")");
}

// A value too large for the integer type it goes to (300 into a Byte, a float past Int64).
[[noreturn]] void overflowError(std::int64_t from, std::int64_t to) {
  throw PascalException("EVariantOverflowError",
                        "Overflow while converting variant of type (" + varTypeText(from) + ") into type (" + varTypeText(to) + ")");
}

// Whether an integer fits the integer type of a VarType code; other codes take any.
bool fits(std::int64_t v, std::int64_t code) {
  switch (code) {
    case varShortInt: return v >= INT8_MIN && v <= INT8_MAX;
    case varByte: return v >= 0 && v <= UINT8_MAX;
    case varSmallint: return v >= INT16_MIN && v <= INT16_MAX;
    case varWord: return v >= 0 && v <= UINT16_MAX;
    case varInteger: return v >= INT32_MIN && v <= INT32_MAX;
    case varLongWord: return v >= 0 && v <= UINT32_MAX;
    default: return true;
  }
}

// out is set only when the text is one of the two words; the comma expressions assign first and
// then return true.
bool isBooleanText(std::string_view s, bool& out) {
  if (sameName(s, "true")) return out = true, true;
  if (sameName(s, "false")) return out = false, true;
  return false;
}

// An integer from a double, rounding halves to even as Object Pascal's variant conversion
// does; out of Int64's range is an overflow (NaN has no integer at all).
std::int64_t rounded(double d, std::int64_t from, std::int64_t to) {
  // NaN is tested before the range because it fails every comparison and would otherwise be
  // reported as an overflow. The upper bound 2^63 is exclusive because it does not fit Int64
  // itself, and the negated test also catches both infinities.
  const double r = std::nearbyint(d);
  if (std::isnan(r)) castError(from, to);
  if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18)) overflowError(from, to);
  return static_cast<std::int64_t>(r);
}

// Non-finite or very large day counts print as plain numbers. Otherwise the short date is followed
// by the long time only when the fraction carries a time of day, so midnight prints as the date
// alone.
std::string dateText(double dt) {
  if (!std::isfinite(dt) || std::fabs(dt) > 3e6) return formatGeneral(dt);
  std::string s = shortDateText(dt);
  if (timeOfDayOf(dt) != 0) s += " " + longTimeText(dt);
  return s;
}

// The code of an integer result: Integer while it fits, else Int64.
Value integerVariant(std::int64_t v) {
  // Example: 3000000000 is above INT32_MAX, so it is tagged varInt64.
  return makeVariant(v >= INT32_MIN && v <= INT32_MAX ? varInteger : varInt64, Value(v));
}

// Raises only when finite operands gave a non-finite result: 1e308 * 10 is EOverflow, and a NaN
// from finite operands is EInvalidOp. A NaN or infinite operand passes its non-finite result
// through untouched.
Value floatVariant(double v, double a, double b, std::int64_t code = varDouble) {
  if (!std::isfinite(v) && std::isfinite(a) && std::isfinite(b)) {
    if (std::isnan(v)) throw PascalException("EInvalidOp", "Invalid floating point operation");
    throw PascalException("EOverflow", "Floating point overflow");
  }
  return makeVariant(code, Value(v));
}

// a + b, a - b or a * b wrapping around as the machine's integers do.
std::int64_t wrapped(std::int64_t a, std::int64_t b, VariantOp op) {
  // Unsigned arithmetic wraps by definition and the cast back restores the sign. The overflow case
  // matters only for the negation of INT64_MIN in IntDivide, which comes back as INT64_MIN.
  const auto ua = static_cast<std::uint64_t>(a), ub = static_cast<std::uint64_t>(b);
  switch (op) {
    case VariantOp::Add: return static_cast<std::int64_t>(ua + ub);
    case VariantOp::Subtract: return static_cast<std::int64_t>(ua - ub);
    default: return static_cast<std::int64_t>(ua * ub);
  }
}

// Whether an integer operation overflowed Int64: then it runs in doubles instead.
bool overflows(std::int64_t a, std::int64_t b, VariantOp op) {
  // The GCC/Clang builtins report whether the exact result would not fit in r.
  std::int64_t r;
  switch (op) {
    case VariantOp::Add: return __builtin_add_overflow(a, b, &r);
    case VariantOp::Subtract: return __builtin_sub_overflow(a, b, &r);
    default: return __builtin_mul_overflow(a, b, &r);
  }
}

}  // namespace

// An Empty code drops its payload and gives nil, so Unassigned has a single representation.
Value makeVariant(std::int64_t code, Value payload) {
  if (code == varEmpty) return Value();
  return Value::list({Value(code), std::move(payload)});
}

Value nullVariant() { return makeVariant(varNull, Value()); }

// A bare ordinal takes Integer or Int64 by range, as integerVariant does; a list reads its code
// from item 0; nil and any other kind are Empty.
std::int64_t variantType(const Value& v) noexcept {
  switch (v.kind()) {
    case Value::Kind::Array: return v.item(0).asInt();
    case Value::Kind::Ordinal: return v.asInt() >= INT32_MIN && v.asInt() <= INT32_MAX ? varInteger : varInt64;
    case Value::Kind::Real: return varDouble;
    case Value::Kind::String: return varString;
    default: return varEmpty;
  }
}

// Unlisted codes print as "$" followed by the decimal code, e.g. 300 gives "$300".
std::string varTypeText(std::int64_t code) {
  switch (code) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varSingle: return "Single";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varOleStr: return "OleStr";
    case varBoolean: return "Boolean";
    case varVariant: return "Variant";
    case varShortInt: return "ShortInt";
    case varByte: return "Byte";
    case varWord: return "Word";
    case varLongWord: return "LongWord";
    case varInt64: return "Int64";
    case varString: return "String";
    case varUString: return "UnicodeString";
    default: return "$" + std::to_string(code);
  }
}

// ---- conversions ----

namespace {

// Reads any variant as Int64 before any range check; target only names the type in errors. A
// string tries integer text, then float text (rounded), then a boolean word: "2.5" gives 2 and
// "True" gives -1.
std::int64_t anyInteger(const Value& v, std::int64_t target) {
  const Value& x = payloadOf(v);
  switch (familyOf(v)) {
    case Family::Empty: return 0;
    case Family::Integer: return x.asInt();
    case Family::Boolean: return x.asInt() != 0 ? -1 : 0;  // True reads as -1, as on Windows
    case Family::Float:
    case Family::Date: return rounded(x.asDouble(), variantType(v), target);
    case Family::String: {
      std::int64_t i = 0;
      double d = 0;
      bool b = false;
      if (parseInteger(x.text(), i)) return i;
      if (parseFloat(x.text(), d)) return rounded(d, variantType(v), target);
      if (isBooleanText(x.text(), b)) return b ? -1 : 0;
      break;
    }
    case Family::Null: break;
  }
  // Reached only from Null or from text that none of the three parsers accepts.
  castError(variantType(v), target);
}

}  // namespace

// The value must fit the target type: a variant converts to a narrower integer only when
// it holds one of that type's values, as Object Pascal's Variants unit refuses it.
std::int64_t variantToInteger(const Value& v, std::int64_t target) {
  // Example: "300" into varByte reads 300, which fits fails, so EVariantOverflowError is raised.
  // 1e20 into Int64 overflows earlier, inside rounded.
  const std::int64_t i = anyInteger(v, target);
  if (!fits(i, target)) overflowError(variantType(v), target);
  return i;
}

// Mirrors anyInteger without rounding: True reads -1, and strings try float text first, so "2.5"
// stays 2.5. Null and unparsable text raise a cast error naming target.
double variantToDouble(const Value& v, std::int64_t target) {
  const Value& x = payloadOf(v);
  switch (familyOf(v)) {
    case Family::Empty: return 0;
    case Family::Integer: return static_cast<double>(x.asInt());
    case Family::Boolean: return x.asInt() != 0 ? -1 : 0;
    case Family::Float:
    case Family::Date: return x.asDouble();
    case Family::String: {
      double d = 0;
      std::int64_t i = 0;
      bool b = false;
      if (parseFloat(x.text(), d)) return d;
      if (parseInteger(x.text(), i)) return static_cast<double>(i);
      if (isBooleanText(x.text(), b)) return b ? -1 : 0;
      break;
    }
    case Family::Null: break;
  }
  castError(variantType(v), target);
}

// A string is tried as a boolean word first and then as any number, so "0" is False and "2.5" is
// True. Other text fails.
bool variantToBoolean(const Value& v) {
  const Value& x = payloadOf(v);
  switch (familyOf(v)) {
    case Family::Empty: return false;
    case Family::Integer:
    case Family::Boolean: return x.asInt() != 0;
    case Family::Float:
    case Family::Date: return x.asDouble() != 0;
    case Family::String: {
      bool b = false;
      double d = 0;
      if (isBooleanText(x.text(), b)) return b;
      if (parseFloat(x.text(), d)) return d != 0;
      break;
    }
    case Family::Null: break;
  }
  castError(variantType(v), varBoolean);
}

// Numbers, booleans and Empty pass through variantToDouble as day counts, with varDate naming the
// error target. Text goes only through parseDateTimeText, never through number parsing.
double variantToDateTime(const Value& v) {
  if (familyOf(v) != Family::String) return variantToDouble(v, varDate);
  double dt = 0;
  if (!parseDateTimeText(payloadOf(v).text(), dt)) castError(variantType(v), varDate);
  return dt;
}

// Null falls through to a cast error from varNull.
std::string variantToString(const Value& v) {
  const Value& x = payloadOf(v);
  switch (familyOf(v)) {
    case Family::Empty: return {};
    case Family::Integer: return std::to_string(x.asInt());
    case Family::Boolean: return x.asInt() != 0 ? "True" : "False";
    case Family::Float: return formatGeneral(x.asDouble());
    case Family::Date: return dateText(x.asDouble());
    case Family::String: return std::string(x.text());
    case Family::Null: break;
  }
  castError(varNull, varString);
}

// Null is checked first because variantToString raises on it.
std::string variantText(const Value& v) { return familyOf(v) == Family::Null ? std::string() : variantToString(v); }

// Each target reuses the matching conversion, so its cast errors and integer range checks apply:
// "300" as varByte overflows. varVariant returns v unchanged, varEmpty drops the value, and any
// unlisted code is a cast error.
Value variantAsType(const Value& v, std::int64_t code) {
  switch (code) {
    case varEmpty: return Value();
    case varNull: return nullVariant();
    case varSingle:
    case varDouble:
    case varCurrency: return makeVariant(code, Value(variantToDouble(v, code)));
    case varDate: return makeVariant(code, Value(variantToDateTime(v)));
    case varBoolean: return makeVariant(code, Value(variantToBoolean(v)));
    case varOleStr:
    case varString:
    case varUString: return makeVariant(code, Value(variantToString(v)));
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return makeVariant(code, Value(variantToInteger(v, code)));
    case varVariant: return v;
    default: castError(variantType(v), code);
  }
}

// ---- operations ----

Value variantOperation(VariantOp op, const Value& a, const Value& b) {
  // An Empty side reads as 0 in arithmetic and as empty text beside text.
  const Family fa = familyOf(a), fb = familyOf(b);
  if (fa == Family::Null || fb == Family::Null) return nullVariant();
  // texts needs both sides to be String or Empty. floats forces double arithmetic whenever either
  // side is Float, Date or String, so "2" + 3 gives Double 5.
  const bool texts = (fa == Family::String || fa == Family::Empty) && (fb == Family::String || fb == Family::Empty);
  const bool floats = fa == Family::Float || fb == Family::Float || fa == Family::Date || fb == Family::Date ||
                      fa == Family::String || fb == Family::String;
  switch (op) {
    case VariantOp::Add:
      // Two texts join; a text beside a number reads as a number.
      if (texts && (fa == Family::String || fb == Family::String))
        return makeVariant(varString, Value(variantToString(a) + variantToString(b)));
      [[fallthrough]];
    case VariantOp::Subtract:
    case VariantOp::Multiply: {
      // Integer, Boolean and Empty pairs stay integral; when Int64 overflows, the code falls
      // through to doubles, so INT64_MAX + 1 becomes a Double.
      if (!floats) {
        const std::int64_t x = variantToInteger(a), y = variantToInteger(b);
        if (!overflows(x, y, op)) return integerVariant(wrapped(x, y, op));
      }
      const double x = variantToDouble(a), y = variantToDouble(b);
      const double r = op == VariantOp::Add ? x + y : op == VariantOp::Subtract ? x - y : x * y;
      // A date moved by a number of days stays a date; the days between two dates are not one.
      std::int64_t code = varDouble;
      // Date - 1 stays a Date, 1 + Date is a Date, while 1 - Date and Date - Date are Doubles.
      if (op != VariantOp::Multiply && fa == Family::Date && fb != Family::Date) code = varDate;
      if (op == VariantOp::Add && fb == Family::Date && fa != Family::Date) code = varDate;
      return floatVariant(r, x, y, code);
    }
    case VariantOp::Divide: {
      const double x = variantToDouble(a), y = variantToDouble(b);
      // Division by zero is raised only for a finite dividend, and 0 / 0 is the invalid operation.
      // An infinite dividend over zero goes on to floatVariant, which lets its non-finite result
      // through.
      if (y == 0 && std::isfinite(x)) {
        if (x == 0) throw PascalException("EInvalidOp", "Invalid floating point operation");
        throw PascalException("EZeroDivide", "Floating point division by zero");
      }
      return floatVariant(x / y, x, y);
    }
    case VariantOp::IntDivide:
    case VariantOp::Modulus: {
      // Float and text operands are rounded to Int64 first, so 7.6 div 2 is 8 div 2.
      const std::int64_t x = variantToInteger(a), y = variantToInteger(b);
      if (y == 0) throw PascalException("EDivByZero", "Division by zero");
      // -1 is handled apart because INT64_MIN / -1 overflows in C++. Negating by wrapping gives
      // INT64_MIN back, and any value modulo -1 is 0.
      if (y == -1) return integerVariant(op == VariantOp::IntDivide ? wrapped(0, x, VariantOp::Subtract) : 0);
      // C++ truncates toward zero and the remainder takes the dividend's sign, so -7 div 2 is -3
      // and -7 mod 2 is -1.
      return integerVariant(op == VariantOp::IntDivide ? x / y : x % y);
    }
    case VariantOp::And:
    case VariantOp::Or:
    case VariantOp::Xor: {
      // Booleans (or a boolean beside a text that reads as one) give a boolean; anything
      // else works bit by bit on integers, True being -1.
      const bool logical = (fa == Family::Boolean && (fb == Family::Boolean || fb == Family::String)) ||
                           (fb == Family::Boolean && fa == Family::String);
      if (logical) {
        const bool x = variantToBoolean(a), y = variantToBoolean(b);
        const bool r = op == VariantOp::And ? x && y : op == VariantOp::Or ? x || y : x != y;
        return makeVariant(varBoolean, Value(r));
      }
      // Example: True and 6 is not logical because 6 is an Integer, so it computes -1 & 6 = 6.
      const std::int64_t x = variantToInteger(a), y = variantToInteger(b);
      return integerVariant(op == VariantOp::And ? x & y : op == VariantOp::Or ? x | y : x ^ y);
    }
    case VariantOp::Shl:
    case VariantOp::Shr: {
      // The count is masked to 0..63 so every shift is defined (shl 64 shifts by 0). Shifting the
      // unsigned value fills Shr with zeros: -1 shr 60 is 15.
      const std::int64_t x = variantToInteger(a), y = variantToInteger(b) & 63;
      const auto u = static_cast<std::uint64_t>(x);
      return integerVariant(static_cast<std::int64_t>(op == VariantOp::Shl ? u << y : u >> y));
    }
    default: break;
  }
  // Reached only when a comparison or unary op is passed here.
  throw PascalException("EVariantError", "Invalid variant operation");
}

bool variantComparison(VariantOp op, const Value& a, const Value& b) {
  const Family fa = familyOf(a), fb = familyOf(b);
  int order;  // -1, 0, 1: a before, equal to, after b
  if (fa == Family::Null || fb == Family::Null) {
    // Null equals only Null and comes before every other value.
    order = fa == fb ? 0 : fa == Family::Null ? -1 : 1;
  } else if ((fa == Family::String || fa == Family::Empty) && (fb == Family::String || fb == Family::Empty)) {
    // Texts compare by their characters' codes, so the comparison is case-sensitive and "B" comes
    // before "a".
    const int c = payloadOf(a).text().compare(payloadOf(b).text());
    order = c < 0 ? -1 : c > 0 ? 1 : 0;
  } else if (fa == Family::Boolean && fb == Family::Boolean) {
    // Stored booleans are 0 or 1, so False comes before True here, unlike the mixed branch below.
    const std::int64_t x = payloadOf(a).asInt(), y = payloadOf(b).asInt();
    order = x < y ? -1 : x > y ? 1 : 0;
  } else if ((fa == Family::Integer || fa == Family::Empty || fa == Family::Boolean) &&
             (fb == Family::Integer || fb == Family::Empty || fb == Family::Boolean)) {
    // Beside an integer, True reads -1, so True < 0 holds.
    const std::int64_t x = variantToInteger(a), y = variantToInteger(b);
    order = x < y ? -1 : x > y ? 1 : 0;
  } else {
    // Text beside a number is parsed as a number, so "10" > 9 holds; text that does not parse
    // raises a cast error.
    const double x = variantToDouble(a), y = variantToDouble(b);
    order = x < y ? -1 : x > y ? 1 : 0;
  }
  switch (op) {
    case VariantOp::Equal: return order == 0;
    case VariantOp::NotEqual: return order != 0;
    case VariantOp::Less: return order < 0;
    case VariantOp::LessEqual: return order <= 0;
    case VariantOp::Greater: return order > 0;
    // Covers GreaterEqual and any other op passed here.
    default: return order >= 0;
  }
}

Value variantUnary(VariantOp op, const Value& a) {
  const Family f = familyOf(a);
  if (f == Family::Null) return nullVariant();
  if (op == VariantOp::Not) {
    bool b = false;
    // Not on a Boolean or a boolean word gives a Boolean; anything else takes the bitwise
    // complement, so not 5 is -6.
    if (f == Family::Boolean || (f == Family::String && isBooleanText(payloadOf(a).text(), b)))
      return makeVariant(varBoolean, Value(!variantToBoolean(a)));
    return integerVariant(~variantToInteger(a));
  }
  if (f == Family::Integer || f == Family::Empty || f == Family::Boolean) {
    const std::int64_t x = variantToInteger(a);
    // INT64_MIN has no Int64 negation, so it falls through to the double path.
    if (x != std::numeric_limits<std::int64_t>::min()) return integerVariant(-x);
  }
  const double x = variantToDouble(a);
  // A negated Date stays a Date; text is negated through its number: -"3" is Double -3.
  return makeVariant(f == Family::Date ? varDate : varDouble, Value(-x));
}

}  // namespace kelmo::script
