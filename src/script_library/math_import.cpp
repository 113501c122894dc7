// Math: the routines of the Math unit (rounding to digits, logarithms, splitting floats,
// tests for NaN and infinity, random values, statistics over open arrays, angle units,
// trigonometric and hyperbolic functions, comparisons with a tolerance, annuities), with
// the overloads for Integer, Int64 and Double that the unit has. Abs, Sqr, Round, Trunc,
// Frac, Int, Power, Ln, Exp, Min, Max and Random belong to the engine's own system unit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <numeric>
#include <random>
#include <vector>

#include "script_library/import_table.h"
#include "script_library/standard_library.h"

namespace kelmo::script_library {

namespace {

using script::NativeCall;
using script::Value;

// Raised for every domain check in this file whose argument has no real result.
[[noreturn]] void invalidOperation() { throw script::PascalException("EInvalidOp", "Invalid floating point operation"); }

// An Integer result, as Floor and Ceil give.
Value integerResult(double v) {
  // The negated test also refuses NaN, because every comparison with NaN is false. Floor(3e9), for
  // example, lies past INT32_MAX and raises EInvalidOp.
  if (!(v >= INT32_MIN && v <= INT32_MAX)) invalidOperation();
  return Value(static_cast<std::int64_t>(v));
}

double reciprocal(double v) {
  // Only an exact zero is refused. A tiny denominator gives a huge but finite result.
  if (v == 0) throw script::PascalException("EZeroDivide", "Floating point division by zero");
  return 1 / v;
}

double logarithm(double v, double base) {
  // Refuses zero, negatives and NaN. The result is the ratio of natural logarithms, so any base
  // works the same way.
  if (!(v > 0)) invalidOperation();
  return std::log(v) / std::log(base);
}

// Rounds to a power of ten: digit -2 keeps hundredths, 2 rounds to hundreds. A half is
// judged on the value as the user sees it (15 significant digits): 1.235 is a half
// although it is not exactly one in binary. RoundTo sends halves to the even neighbour, as
// Round does (1.235 and 1.245 both give 1.24); SimpleRoundTo away from zero (1.245 gives 1.25).
double roundTo(const NativeCall& c, bool halvesToEven) {
  const double v = c.real(0);
  const std::int64_t digit = c.integer(1);
  // The range matches TRoundToRange and is checked before the power of ten is formed.
  if (digit < -37 || digit > 37) c.argError(1, "digit " + std::to_string(digit) + " is out of range -37..37", "ERangeError");
  const double factor = std::pow(10.0, static_cast<double>(digit));
  char shown[40];
  // "%.14e" prints one digit before the point and fourteen after it, which cuts the quotient to 15
  // significant digits. A quotient such as 123.49999999999999 prints as 1.23500000000000e+02 and
  // reads back as exactly 123.5.
  std::snprintf(shown, sizeof shown, "%.14e", v / factor);
  const double scaled = std::strtod(shown, nullptr);
  // nearbyint follows the current rounding mode, which by default sends halves to even. std::round
  // sends them away from zero, so -2.5 gives -3.
  return (halvesToEven ? std::nearbyint(scaled) : std::round(scaled)) * factor;
}

// The values of an open array argument.
std::vector<double> values(const NativeCall& c, std::size_t i) {
  std::vector<double> v(c.arg(i).length());
  // Each item goes through asDouble. An empty array gives an empty vector, so Sum of nothing is 0.
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = c.arg(i).item(k).asDouble();
  return v;
}

// The values of argument i, refused when there are none (a mean or an extreme of nothing).
std::vector<double> someValues(const NativeCall& c, std::size_t i) {
  std::vector<double> v = values(c, i);
  // Reported with EInvalidOp as its exception class, the same class used for a failed domain
  // check.
  if (v.empty()) c.argError(i, "the array is empty", "EInvalidOp");
  return v;
}

double sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// The sum of squared deviations from the mean, divided by n - 1 (a sample) or n (the whole
// population); zero for a single value, as the Math unit gives it.
double variance(const std::vector<double>& v, bool sample) {
  // Covers the empty array as well, which also gives 0 instead of dividing by zero.
  if (v.size() < 2) return 0;
  const double mean = sum(v) / static_cast<double>(v.size());
  double squares = 0;
  for (double x : v) squares += (x - mean) * (x - mean);
  // For [1, 2, 3] the mean is 2 and the squares add to 2, so the sample variance is 2 / 2 = 1 and
  // the population variance is 2 / 3.
  return squares / static_cast<double>(sample ? v.size() - 1 : v.size());
}

// The tolerance of SameValue, IsZero and CompareValue when none is given: relative to the
// smaller magnitude, as the Math unit's double forms take it.
constexpr double kDoubleResolution = 1e-12;
bool sameValue(double a, double b, double epsilon) {
  // With no tolerance given, the epsilon scales with the smaller magnitude but never falls below
  // 1e-12. For 1e6 and 1e6 + 1e-7 the epsilon is 1e-6, so the two are the same.
  if (epsilon == 0) epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * kDoubleResolution, kDoubleResolution);
  // The larger value minus the smaller keeps the difference non-negative without fabs.
  return a > b ? a - b <= epsilon : b - a <= epsilon;
}

// The value is first capped at AMax and then raised to AMin. EnsureRange(15, 0, 10) gives 10 and
// EnsureRange(-5, 0, 10) gives 0. When AMin > AMax, AMin wins: (5, 10, 0) gives 10.
Value ensuredInteger(const NativeCall& c) { return Value(std::max(c.integer(1), std::min(c.integer(0), c.integer(2)))); }
Value ensuredReal(const NativeCall& c) {
  const double v = c.real(0);
  // The lower bound is tested first, so with AMin > AMax the result matches the Integer form: (5,
  // 10, 0) gives 10.
  return Value(v < c.real(1) ? c.real(1) : v > c.real(2) ? c.real(2) : v);
}

// The central moments of the data: its mean and the means of the deviations' powers 2..4.
struct Moments {
  double m1 = 0, m2 = 0, m3 = 0, m4 = 0;
};
Moments moments(const std::vector<double>& v) {
  Moments m;
  // Divides by the count, so the data must not be empty. MomentSkewKurtosis, its one caller, gets
  // its data through someValues.
  m.m1 = sum(v) / static_cast<double>(v.size());
  for (double x : v) {
    const double d = x - m.m1;
    // For [1, 2, 3] the deviations are -1, 0 and 1, so the sums are 2, 0 and 2 before dividing,
    // and 2/3, 0 and 2/3 after.
    m.m2 += d * d, m.m3 += d * d * d, m.m4 += d * d * d * d;
  }
  const auto n = static_cast<double>(v.size());
  m.m2 /= n, m.m3 /= n, m.m4 /= n;
  return m;
}

// Payments at the start of each period earn one more period's interest.
double annuityFactor(double rate, std::int64_t periods, bool atStart) {
  // With rate 0.1 and 2 periods the factor is ((1.1)^2 - 1) / 0.1 = 2.1 at the end of each period,
  // and 2.1 * 1.1 = 2.31 at the start.
  return (1 + rate * (atStart ? 1 : 0)) * (std::pow(1 + rate, static_cast<double>(periods)) - 1) / rate;
}

double futureValue(double rate, std::int64_t n, double payment, double present, bool atStart) {
  // With no interest the money only adds up, and annuityFactor would divide by zero. For present
  // -100, payment -10 and 3 periods the result is 130.
  if (rate == 0) return -(present + payment * static_cast<double>(n));
  // For rate 0.1, 2 periods, present -100 and no payment: -(-100 * 1.21) = 121.
  return -(present * std::pow(1 + rate, static_cast<double>(n)) + payment * annuityFactor(rate, n, atStart));
}

[[noreturn]] void invalidArgument(const NativeCall& c, std::size_t i, const std::string& why) { c.argError(i, why, "EInvalidArgument"); }

// Turns a NaN result into EInvalidOp and an infinite one into EOverflow.
double finite(double v) {
  if (std::isnan(v)) invalidOperation();
  if (std::isinf(v)) throw script::PascalException("EOverflow", "Floating point overflow");
  return v;
}

std::mt19937_64& generator() {
  // One engine for the process, seeded once on first use. RandG, RandomFrom and RandomRange all
  // draw from it, so their calls continue one sequence.
  static std::mt19937_64 g{std::random_device{}()};
  return g;
}

const Value& randomItem(const NativeCall& c) {
  const std::size_t n = c.arg(0).length();
  if (n == 0) c.argError(0, "the array is empty", "EInvalidArgument");
  // The index is uniform over 0..n-1, and the item returned is a reference into the argument that
  // the callers convert at once.
  return c.arg(0).item(std::uniform_int_distribution<std::size_t>(0, n - 1)(generator()));
}

class MathImport final : public TableImport {
 public:
  MathImport() : TableImport("Math") {
    // Pascal enumerations count from 0, so ptStartOfPeriod is 1. The annuity routines read
    // PaymentTime as an integer and treat anything other than 0 as payment at the start.
    declarations =
        "type TPaymentTime = (ptEndOfPeriod, ptStartOfPeriod); TValueSign = -1..1; TValueRelationship = -1..1; "
        "TRoundToRange = -37..37;";
    // Derived from EMathError, so a script that handles EMathError also catches the
    // EInvalidArgument raised below.
    classes = {{"EInvalidArgument", "EMathError"}};
    // Extended is Double here, as on 64-bit Windows.
    constants = {
        {"MinSingle", Value(1.4012984643248170709e-45)},
        {"MaxSingle", Value(340282346638528859811704183484516925440.0)},
        {"MinDouble", Value(4.9406564584124654418e-324)},
        {"MaxDouble", Value(1.7976931348623157081e+308)},
        {"MinExtended", Value(4.9406564584124654418e-324)},
        {"MaxExtended", Value(1.7976931348623157081e+308)},
        {"NegativeValue", Value(std::int64_t{-1})},
        {"ZeroValue", Value(std::int64_t{0})},
        {"PositiveValue", Value(std::int64_t{1})},
        {"LessThanValue", Value(std::int64_t{-1})},
        {"EqualsValue", Value(std::int64_t{0})},
        {"GreaterThanValue", Value(std::int64_t{1})},
        {"NaN", Value(std::numeric_limits<double>::quiet_NaN())},
        {"Infinity", Value(std::numeric_limits<double>::infinity())},
        {"NegInfinity", Value(-std::numeric_limits<double>::infinity())},
    };
    // Each heading is declared and bound together at compile time, so overloads sharing a name are
    // told apart by their parameter types.
    routines = {
        {"function Floor(X: Double): Integer", [](NativeCall& c) { return integerResult(std::floor(c.real(0))); }},
        {"function Ceil(X: Double): Integer", [](NativeCall& c) { return integerResult(std::ceil(c.real(0))); }},
        {"function Log10(X: Double): Double", [](NativeCall& c) { return Value(logarithm(c.real(0), 10)); }},
        {"function Log2(X: Double): Double", [](NativeCall& c) { return Value(logarithm(c.real(0), 2)); }},
        {"function LogN(Base, X: Double): Double", [](NativeCall& c) { return Value(logarithm(c.real(1), c.real(0))); }},
        {"function IntPower(Base: Double; Exponent: Integer): Double",
         [](NativeCall& c) { return Value(std::pow(c.real(0), static_cast<double>(c.integer(1)))); }},
        {"function Tan(X: Double): Double", [](NativeCall& c) { return Value(std::tan(c.real(0))); }},
        {"function ArcSin(X: Double): Double", [](NativeCall& c) {
           if (std::fabs(c.real(0)) > 1) invalidOperation();
           return Value(std::asin(c.real(0)));
         }},
        {"function ArcCos(X: Double): Double", [](NativeCall& c) {
           if (std::fabs(c.real(0)) > 1) invalidOperation();
           return Value(std::acos(c.real(0)));
         }},
        {"function ArcTan2(Y, X: Double): Double", [](NativeCall& c) { return Value(std::atan2(c.real(0), c.real(1))); }},
        {"function Hypot(X, Y: Double): Double", [](NativeCall& c) { return Value(std::hypot(c.real(0), c.real(1))); }},
        {"function RoundTo(AValue: Double; ADigit: Integer): Double",
         [](NativeCall& c) { return Value(roundTo(c, true)); }},
        {"function IsNan(AValue: Double): Boolean", [](NativeCall& c) { return Value(std::isnan(c.real(0))); }},
        {"function IsInfinite(AValue: Double): Boolean", [](NativeCall& c) { return Value(std::isinf(c.real(0))); }},
        // Sign, EnsureRange, InRange, CompareValue and IfThen come for Integer, Int64 and Double.
        {"function Sign(const AValue: Integer): TValueSign; overload", [](NativeCall& c) {
           // A true comparison counts as 1 and a false one as 0, so the difference is -1, 0 or 1.
           return Value(static_cast<std::int64_t>((c.integer(0) > 0) - (c.integer(0) < 0)));
         }},
        {"function Sign(const AValue: Int64): TValueSign; overload", [](NativeCall& c) {
           return Value(static_cast<std::int64_t>((c.integer(0) > 0) - (c.integer(0) < 0)));
         }},
        {"function Sign(const AValue: Double): TValueSign; overload", [](NativeCall& c) {
           const double v = c.real(0);
           // NaN passes neither test and gives 0.
           return Value(static_cast<std::int64_t>(v > 0 ? 1 : v < 0 ? -1 : 0));
         }},
        {"function EnsureRange(const AValue, AMin, AMax: Integer): Integer; overload", [](NativeCall& c) { return ensuredInteger(c); }},
        {"function EnsureRange(const AValue, AMin, AMax: Int64): Int64; overload", [](NativeCall& c) { return ensuredInteger(c); }},
        {"function EnsureRange(const AValue, AMin, AMax: Double): Double; overload", [](NativeCall& c) { return ensuredReal(c); }},
        // The bounds belong to the range. The Int64 form serves Integer and Cardinal values
        // alike (an Integer form beside it would leave InRange(ACardinal, 0, 10) ambiguous).
        {"function InRange(const AValue, AMin, AMax: Int64): Boolean; overload",
         [](NativeCall& c) { return Value(c.integer(0) >= c.integer(1) && c.integer(0) <= c.integer(2)); }},
        {"function InRange(const AValue, AMin, AMax: Double): Boolean; overload",
         [](NativeCall& c) { return Value(c.real(0) >= c.real(1) && c.real(0) <= c.real(2)); }},
        {"function IfThen(AValue: Boolean; const ATrue: Integer; const AFalse: Integer = 0): Integer; overload",
         [](NativeCall& c) { return Value(c.boolean(0) ? c.integer(1) : c.integer(2)); }},
        {"function IfThen(AValue: Boolean; const ATrue: Int64; const AFalse: Int64 = 0): Int64; overload",
         [](NativeCall& c) { return Value(c.boolean(0) ? c.integer(1) : c.integer(2)); }},
        {"function IfThen(AValue: Boolean; const ATrue: Double; const AFalse: Double = 0.0): Double; overload",
         [](NativeCall& c) { return Value(c.boolean(0) ? c.real(1) : c.real(2)); }},
        {"function Floor64(const X: Double): Int64", [](NativeCall& c) {
           const double v = std::floor(c.real(0));
           // The bounds are the Int64 range as doubles. The upper end is excluded because that
           // value is itself one past the largest Int64, and the negated test also refuses NaN.
           if (!(v >= -9.2233720368547758e18 && v < 9.2233720368547758e18)) invalidOperation();
           return Value(static_cast<std::int64_t>(v));
         }},
        {"function Ceil64(const X: Double): Int64", [](NativeCall& c) {
           const double v = std::ceil(c.real(0));
           if (!(v >= -9.2233720368547758e18 && v < 9.2233720368547758e18)) invalidOperation();
           return Value(static_cast<std::int64_t>(v));
         }},
        {"function SimpleRoundTo(const AValue: Double; const ADigit: TRoundToRange = -2): Double",
         [](NativeCall& c) { return Value(roundTo(c, false)); }},
        // The remainder of a division that keeps the dividend's sign, as mod does for integers.
        {"function FMod(const ANumerator, ADenominator: Double): Double", [](NativeCall& c) {
           const double a = c.real(0), b = c.real(1);
           if (b == 0) {
             // 0 / 0 and NaN / 0 have no value and raise EInvalidOp. Any other dividend over zero
             // is a division by zero.
             if (a == 0 || std::isnan(a)) invalidOperation();
             throw script::PascalException("EZeroDivide", "Floating point division by zero");
           }
           // std::fmod keeps the dividend's sign: FMod(-7, 3) gives -1 and FMod(7, -3) gives 1.
           return Value(std::fmod(a, b));
         }},
        // DivMod: the quotient and remainder at once; the Word form wants a quotient that fits.
        {"procedure DivMod(Dividend: Integer; Divisor: Word; var Result, Remainder: Word); overload", [](NativeCall& c) {
           const std::int64_t a = c.integer(0), b = c.integer(1);
           if (b == 0) throw script::PascalException("EDivByZero", "Division by zero");
           // Negative dividends are refused, and so are quotients above 65535: 200000 div 3 is
           // 66666.
           if (a < 0 || a / b > 65535) c.argError(0, std::to_string(a) + " div " + std::to_string(b) + " does not fit in a Word", "EIntOverflow");
           c.arg(2) = Value(a / b), c.arg(3) = Value(a % b);
           return Value();
         }},
        {"procedure DivMod(Dividend, Divisor: Integer; var Result, Remainder: Integer); overload", [](NativeCall& c) {
           const std::int64_t a = c.integer(0), b = c.integer(1);
           if (b == 0) throw script::PascalException("EDivByZero", "Division by zero");
           // -2147483648 div -1 would be 2147483648, one past the largest Integer.
           if (a == INT32_MIN && b == -1) throw script::PascalException("EIntOverflow", "Integer overflow");
           // C++ division truncates toward zero and % takes the dividend's sign, as div and mod
           // do. DivMod(-7, 2) gives -3 and -1.
           c.arg(2) = Value(a / b), c.arg(3) = Value(a % b);
           return Value();
         }},
        {"procedure DivMod(Dividend, Divisor: Int64; var Result, Remainder: Int64); overload", [](NativeCall& c) {
           const std::int64_t a = c.integer(0), b = c.integer(1);
           if (b == 0) throw script::PascalException("EDivByZero", "Division by zero");
           // In Int64 the division itself would overflow, so this case is refused before dividing.
           if (a == INT64_MIN && b == -1) throw script::PascalException("EIntOverflow", "Integer overflow");
           c.arg(2) = Value(a / b), c.arg(3) = Value(a % b);
           return Value();
         }},
        {"function LnXP1(const X: Double): Double", [](NativeCall& c) {
           // Refuses -1, anything below it, and NaN. log1p keeps precision for X near zero, where
           // 1 + X would round away X's small digits.
           if (!(c.real(0) > -1)) invalidOperation();
           return Value(std::log1p(c.real(0)));
         }},
        // Mantissa in [0.5, 1) times 2 to the exponent, and back.
        {"procedure Frexp(const X: Double; var Mantissa: Double; var Exponent: Integer)", [](NativeCall& c) {
           int exponent = 0;
           // Frexp(8) gives 0.5 and 4, since 0.5 * 2^4 = 8. Zero gives 0 and 0.
           c.arg(1) = Value(std::frexp(c.real(0), &exponent));
           c.arg(2) = Value(static_cast<std::int64_t>(exponent));
           return Value();
         }},
        {"function Ldexp(const X: Double; const P: Integer): Double",
         [](NativeCall& c) { return Value(finite(std::ldexp(c.real(0), static_cast<int>(std::clamp<std::int64_t>(c.integer(1), -100000, 100000))))); }},
        // Statistics over open arrays; the Int forms add and compare Integers.
        {"function Sum(const Data: array of Double): Double", [](NativeCall& c) { return Value(sum(values(c, 0))); }},
        {"function SumInt(const Data: array of Integer): Integer", [](NativeCall& c) {
           std::int64_t total = 0;
           // Each item is read with asInt and the total is kept in an Int64.
           for (std::size_t i = 0; i < c.arg(0).length(); ++i) total += c.arg(0).item(i).asInt();
           return Value(total);
         }},
        {"function SumOfSquares(const Data: array of Double): Double", [](NativeCall& c) {
           double total = 0;
           for (double x : values(c, 0)) total += x * x;
           return Value(total);
         }},
        {"function Mean(const Data: array of Double): Double", [](NativeCall& c) {
           const std::vector<double> v = someValues(c, 0);
           // someValues refuses an empty array before the division by its size.
           return Value(sum(v) / static_cast<double>(v.size()));
         }},
        {"function Variance(const Data: array of Double): Double", [](NativeCall& c) { return Value(variance(values(c, 0), true)); }},
        {"function StdDev(const Data: array of Double): Double",
         [](NativeCall& c) { return Value(std::sqrt(variance(values(c, 0), true))); }},
        {"function PopnVariance(const Data: array of Double): Double",
         [](NativeCall& c) { return Value(variance(values(c, 0), false)); }},
        {"function PopnStdDev(const Data: array of Double): Double",
         [](NativeCall& c) { return Value(std::sqrt(variance(values(c, 0), false))); }},
        {"function MinValue(const Data: array of Double): Double", [](NativeCall& c) {
           const std::vector<double> v = someValues(c, 0);
           // someValues guarantees at least one item, so the iterator always points at a value.
           return Value(*std::min_element(v.begin(), v.end()));
         }},
        {"function MaxValue(const Data: array of Double): Double", [](NativeCall& c) {
           const std::vector<double> v = someValues(c, 0);
           return Value(*std::max_element(v.begin(), v.end()));
         }},
        {"function MinIntValue(const Data: array of Integer): Integer", [](NativeCall& c) {
           // The emptiness check must come before item(0) is read.
           if (c.arg(0).length() == 0) c.argError(0, "the array is empty", "EInvalidOp");
           std::int64_t least = c.arg(0).item(0).asInt();
           for (std::size_t i = 1; i < c.arg(0).length(); ++i) least = std::min(least, c.arg(0).item(i).asInt());
           return Value(least);
         }},
        {"function MaxIntValue(const Data: array of Integer): Integer", [](NativeCall& c) {
           if (c.arg(0).length() == 0) c.argError(0, "the array is empty", "EInvalidOp");
           std::int64_t most = c.arg(0).item(0).asInt();
           for (std::size_t i = 1; i < c.arg(0).length(); ++i) most = std::max(most, c.arg(0).item(i).asInt());
           return Value(most);
         }},
        // The polynomial with these coefficients (the constant first) at X.
        {"function Poly(const X: Double; const Coefficients: array of Double): Double", [](NativeCall& c) {
           const std::vector<double> k = values(c, 1);
           double v = 0;
           // Horner's scheme from the highest coefficient down. Coefficients [1, 2, 3] at X = 2
           // give 3, then 3 * 2 + 2 = 8, then 8 * 2 + 1 = 17. An empty array gives 0.
           for (auto it = k.rbegin(); it != k.rend(); ++it) v = v * c.real(0) + *it;
           return Value(v);
         }},
        {"function TotalVariance(const Data: array of Double): Double", [](NativeCall& c) {
           const std::vector<double> v = values(c, 0);
           // The population variance times n is the plain sum of squared deviations: [1, 2, 3]
           // gives 2.
           return Value(v.size() < 2 ? 0.0 : variance(v, false) * static_cast<double>(v.size()));
         }},
        {"function Norm(const Data: array of Double): Double", [](NativeCall& c) {
           double total = 0;
           for (double x : values(c, 0)) total += x * x;
           // The Euclidean length: [3, 4] gives 5.
           return Value(std::sqrt(total));
         }},
        {"procedure SumsAndSquares(const Data: array of Double; var Sum, SumOfSquares: Extended)", [](NativeCall& c) {
           double total = 0, squares = 0;
           for (double x : values(c, 0)) total += x, squares += x * x;
           c.arg(1) = Value(total), c.arg(2) = Value(squares);
           return Value();
         }},
        {"procedure MeanAndStdDev(const Data: array of Double; var Mean, StdDev: Extended)", [](NativeCall& c) {
           const std::vector<double> v = someValues(c, 0);
           // A single value has mean itself and standard deviation 0, because variance returns 0
           // below two values.
           c.arg(1) = Value(sum(v) / static_cast<double>(v.size())), c.arg(2) = Value(std::sqrt(variance(v, true)));
           return Value();
         }},
        // The mean, the central moments 2 to 4 (over n), skewness and kurtosis.
        {"procedure MomentSkewKurtosis(const Data: array of Double; var M1, M2, M3, M4, Skew, Kurtosis: Extended)", [](NativeCall& c) {
           const std::vector<double> v = someValues(c, 0);
           const Moments m = moments(v);
           // Skew and kurtosis divide by powers of M2, so data without spread is refused. This
           // includes a single value and [4, 4, 4].
           if (m.m2 == 0) c.argError(0, "the values do not vary, so they have no skew", "EInvalidOp");
           c.arg(1) = Value(m.m1), c.arg(2) = Value(m.m2), c.arg(3) = Value(m.m3), c.arg(4) = Value(m.m4);
           // Skewness is M3 / M2^1.5 and kurtosis is M4 / M2^2, both taken from the moments over
           // n.
           c.arg(5) = Value(m.m3 / std::pow(m.m2, 1.5)), c.arg(6) = Value(m.m4 / (m.m2 * m.m2));
           return Value();
         }},
        // Normally distributed random numbers (Gaussian).
        {"function RandG(Mean, StdDev: Double): Double", [](NativeCall& c) {
           // The negated test refuses NaN as well as negative values.
           if (!(c.real(1) >= 0)) invalidArgument(c, 1, "a standard deviation cannot be negative");
           return Value(std::normal_distribution<double>(c.real(0), c.real(1))(generator()));
         }},
        {"function RandomFrom(const AValues: array of Integer): Integer; overload", [](NativeCall& c) { return Value(randomItem(c).asInt()); }},
        {"function RandomFrom(const AValues: array of Int64): Int64; overload", [](NativeCall& c) { return Value(randomItem(c).asInt()); }},
        {"function RandomFrom(const AValues: array of Double): Double; overload", [](NativeCall& c) { return Value(randomItem(c).asDouble()); }},
        // Annuities: a payment each period at a rate per period; money paid out is negative.
        {"function FutureValue(const Rate: Double; NPeriods: Integer; const Payment, PresentValue: Double; PaymentTime: TPaymentTime): Double",
         [](NativeCall& c) { return Value(finite(futureValue(c.real(0), c.integer(1), c.real(2), c.real(3), c.integer(4) != 0))); }},
        {"function PresentValue(const Rate: Double; NPeriods: Integer; const Payment, FutureValue: Double; PaymentTime: TPaymentTime): Double",
         [](NativeCall& c) {
           const double rate = c.real(0), payment = c.real(2), future = c.real(3);
           const std::int64_t n = c.integer(1);
           // With no interest the money only adds up: future 100, payment -10 and 3 periods give
           // -70.
           if (rate == 0) return Value(-(future + payment * static_cast<double>(n)));
           // The future value formula solved for the present. Rate 0.1, 2 periods, no payment and
           // future 121 give -121 / 1.21 = -100.
           return Value(finite(-(future + payment * annuityFactor(rate, n, c.integer(4) != 0)) / std::pow(1 + rate, static_cast<double>(n))));
         }},
        {"function Payment(Rate: Double; NPeriods: Integer; const PresentValue, FutureValue: Double; PaymentTime: TPaymentTime): Double",
         [](NativeCall& c) {
           const double rate = c.real(0), present = c.real(2), future = c.real(3);
           const std::int64_t n = c.integer(1);
           // Checked first, because both branches below divide by a count of periods.
           if (n == 0) invalidArgument(c, 1, "there are no periods to pay in");
           // A loan of 1000 over 4 periods without interest gives payments of -250.
           if (rate == 0) return Value(-(future + present) / static_cast<double>(n));
           // The future value formula solved for the payment. Rate 0.1, 2 periods, present -100,
           // future 0 and payments at the end give 121 / 2.1, about 57.62.
           return Value(finite(-(future + present * std::pow(1 + rate, static_cast<double>(n))) / annuityFactor(rate, n, c.integer(4) != 0)));
         }},
        {"function NumberOfPeriods(const Rate: Double; Payment: Double; const PresentValue, FutureValue: Double; PaymentTime: TPaymentTime): Double",
         [](NativeCall& c) {
           const double rate = c.real(0), payment = c.real(1), present = c.real(2), future = c.real(3);
           if (rate == 0) {
             // With rate and payment both zero the count would be a division by zero.
             if (payment == 0) invalidArgument(c, 1, "without interest nor payments the value never changes");
             return Value(-(future + present) / payment);
           }
           const double t = payment * (1 + rate * (c.integer(4) != 0 ? 1 : 0)) / rate;
           // From the future value formula, (1 + rate)^n = (t - future) / (t + present), where t
           // is the payment turned into a present lump. Present -100, future 121 and no payment
           // give t = 0 and a ratio of 1.21.
           const double ratio = (t - future) / (t + present);
           // A ratio that is zero, negative or NaN has no real logarithm, and log1p is undefined
           // at a rate of -1 or below.
           if (!(ratio > 0) || rate <= -1) invalidArgument(c, 0, "the future value is never reached at this rate");
           // Rate 0.1 with ratio 1.21 gives ln 1.21 / ln 1.1 = 2 periods.
           return Value(finite(std::log(ratio) / std::log1p(rate)));
         }},
        // The rate per period, by Newton's method from 10 %.
        {"function InterestRate(NPeriods: Integer; const Payment, PresentValue, FutureValue: Double; PaymentTime: TPaymentTime): Double",
         [](NativeCall& c) -> Value {
           const std::int64_t n = c.integer(0);
           const double payment = c.real(1), present = c.real(2), future = c.real(3);
           const bool atStart = c.integer(4) != 0;
           // The Newton steps need at least one period.
           if (n <= 0) invalidArgument(c, 0, "there are no periods");
           // Zero when the rate reproduces the given future value. The rate-0 branch matches
           // futureValue's own, negated.
           auto excess = [&](double r) { return r == 0 ? present + payment * static_cast<double>(n) + future : futureValue(r, n, payment, present, atStart) * -1 + future; };
           double rate = 0.1;
           for (int i = 0; i < 200; ++i) {
             // The slope comes from a forward difference whose step grows with the rate, so it
             // stays well above rounding noise for large rates.
             const double f = excess(rate), h = 1e-7 * std::max(1.0, std::fabs(rate));
             const double slope = (excess(rate + h) - f) / h;
             // A flat or non-finite slope would make the Newton step meaningless, so the loop
             // stops and the rate is refused.
             if (!std::isfinite(slope) || slope == 0) break;
             const double next = rate - f / slope;
             // Stops once a step moves less than 1e-12. For 2 periods, present -100, no payment
             // and future 121, the excess is already 0 at 0.1, so 0.1 comes back on the first
             // pass.
             if (std::fabs(next - rate) < 1e-12) return Value(next);
             rate = next;
           }
           // Reached after 200 steps without converging, or after a slope that could not be used.
           invalidArgument(c, 1, "no interest rate gives these values");
         }},
        // Angles: radians, degrees, grads (400 to the circle) and cycles (1 to the circle).
        {"function DegToRad(const Degrees: Double): Double", [](NativeCall& c) { return Value(c.real(0) * (std::numbers::pi / 180)); }},
        {"function RadToDeg(const Radians: Double): Double", [](NativeCall& c) { return Value(c.real(0) * (180 / std::numbers::pi)); }},
        {"function GradToRad(const Grads: Double): Double", [](NativeCall& c) { return Value(c.real(0) * (std::numbers::pi / 200)); }},
        {"function RadToGrad(const Radians: Double): Double", [](NativeCall& c) { return Value(c.real(0) * (200 / std::numbers::pi)); }},
        {"function CycleToRad(const Cycles: Double): Double", [](NativeCall& c) { return Value(c.real(0) * (2 * std::numbers::pi)); }},
        {"function RadToCycle(const Radians: Double): Double", [](NativeCall& c) { return Value(c.real(0) / (2 * std::numbers::pi)); }},
        {"function DegToCycle(const Degrees: Double): Double", [](NativeCall& c) { return Value(c.real(0) / 360); }},
        {"function CycleToDeg(const Cycles: Double): Double", [](NativeCall& c) { return Value(c.real(0) * 360); }},
        {"function GradToCycle(const Grads: Double): Double", [](NativeCall& c) { return Value(c.real(0) / 400); }},
        {"function CycleToGrad(const Cycles: Double): Double", [](NativeCall& c) { return Value(c.real(0) * 400); }},
        {"function DegToGrad(const Degrees: Double): Double", [](NativeCall& c) { return Value(c.real(0) * (400.0 / 360.0)); }},
        {"function GradToDeg(const Grads: Double): Double", [](NativeCall& c) { return Value(c.real(0) * (360.0 / 400.0)); }},
        // An angle in degrees brought into 0 <= angle < 360.
        {"function DegNormalize(const Degrees: Double): Double", [](NativeCall& c) {
           // finite refuses NaN and infinities, whose remainder would be NaN. fmod keeps the sign,
           // so -90 gives -90, which the next line turns into 270. 720 gives 0.
           const double v = std::fmod(finite(c.real(0)), 360.0);
           return Value(v < 0 ? v + 360 : v);
         }},
        {"function Cosh(const X: Double): Double", [](NativeCall& c) { return Value(std::cosh(c.real(0))); }},
        {"function Sinh(const X: Double): Double", [](NativeCall& c) { return Value(std::sinh(c.real(0))); }},
        {"function Tanh(const X: Double): Double", [](NativeCall& c) { return Value(std::tanh(c.real(0))); }},
        {"function ArcCosh(const X: Double): Double", [](NativeCall& c) {
           // Below 1, acosh has no real value.
           if (c.real(0) < 1) invalidOperation();
           return Value(std::acosh(c.real(0)));
         }},
        {"function ArcSinh(const X: Double): Double", [](NativeCall& c) { return Value(std::asinh(c.real(0))); }},
        {"function ArcTanh(const X: Double): Double", [](NativeCall& c) {
           // atanh is infinite at 1 and -1, so the bounds themselves are refused.
           if (std::fabs(c.real(0)) >= 1) invalidOperation();
           return Value(std::atanh(c.real(0)));
         }},
        // The reciprocal functions; a zero denominator is a division by zero.
        {"function Cotan(const X: Double): Double", [](NativeCall& c) { return Value(reciprocal(std::tan(c.real(0)))); }},
        {"function Cot(const X: Double): Double", [](NativeCall& c) { return Value(reciprocal(std::tan(c.real(0)))); }},
        {"function Secant(const X: Double): Double", [](NativeCall& c) { return Value(reciprocal(std::cos(c.real(0)))); }},
        {"function Sec(const X: Double): Double", [](NativeCall& c) { return Value(reciprocal(std::cos(c.real(0)))); }},
        {"function Cosecant(const X: Double): Double", [](NativeCall& c) { return Value(reciprocal(std::sin(c.real(0)))); }},
        {"function Csc(const X: Double): Double", [](NativeCall& c) { return Value(reciprocal(std::sin(c.real(0)))); }},
        // The inverse reciprocal functions; ArcCot(0) is a right angle.
        {"function ArcCot(const X: Double): Double",
         [](NativeCall& c) { return Value(c.real(0) == 0 ? std::numbers::pi / 2 : std::atan(1 / c.real(0))); }},
        {"function ArcSec(const X: Double): Double", [](NativeCall& c) {
           // Refuses NaN as well, and keeps 1 / X within [-1, 1], where acos is defined.
           if (!(std::fabs(c.real(0)) >= 1)) invalidOperation();
           return Value(std::acos(1 / c.real(0)));
         }},
        {"function ArcCsc(const X: Double): Double", [](NativeCall& c) {
           if (!(std::fabs(c.real(0)) >= 1)) invalidOperation();
           return Value(std::asin(1 / c.real(0)));
         }},
        {"function CotH(const X: Double): Double", [](NativeCall& c) { return Value(reciprocal(std::tanh(c.real(0)))); }},
        {"function SecH(const X: Double): Double", [](NativeCall& c) { return Value(1 / std::cosh(c.real(0))); }},
        {"function CscH(const X: Double): Double", [](NativeCall& c) { return Value(reciprocal(std::sinh(c.real(0)))); }},
        {"function ArcCotH(const X: Double): Double", [](NativeCall& c) {
           // Only |X| > 1 puts 1 / X strictly inside (-1, 1), where atanh is finite.
           if (!(std::fabs(c.real(0)) > 1)) invalidOperation();
           return Value(std::atanh(1 / c.real(0)));
         }},
        {"function ArcSecH(const X: Double): Double", [](NativeCall& c) {
           // The range (0, 1] puts 1 / X at 1 or above, where acosh is defined. Zero is refused
           // before the division.
           if (!(c.real(0) > 0 && c.real(0) <= 1)) invalidOperation();
           return Value(std::acosh(1 / c.real(0)));
         }},
        {"function ArcCscH(const X: Double): Double", [](NativeCall& c) { return Value(std::asinh(reciprocal(c.real(0)))); }},
        {"procedure SinCos(const Theta: Double; var Sin, Cos: Double)", [](NativeCall& c) {
           const double theta = c.real(0);
           c.arg(1) = Value(std::sin(theta)), c.arg(2) = Value(std::cos(theta));
           return Value();
         }},
        // Comparisons with a tolerance: without one (0), a millionth of a millionth of the
        // smaller value.
        {"function SameValue(const A, B: Double; Epsilon: Double = 0): Boolean",
         [](NativeCall& c) { return Value(sameValue(c.real(0), c.real(1), c.real(2))); }},
        {"function IsZero(const A: Double; Epsilon: Double = 0): Boolean", [](NativeCall& c) {
           // Here the default tolerance is absolute, not relative as in SameValue. IsZero(1e-13)
           // is true and IsZero(1e-11) is false.
           const double epsilon = c.real(1) == 0 ? kDoubleResolution : c.real(1);
           return Value(std::fabs(c.real(0)) <= epsilon);
         }},
        {"function CompareValue(const A, B: Integer): TValueRelationship; overload",
         [](NativeCall& c) { return Value(static_cast<std::int64_t>((c.integer(0) > c.integer(1)) - (c.integer(0) < c.integer(1)))); }},
        {"function CompareValue(const A, B: Int64): TValueRelationship; overload",
         [](NativeCall& c) { return Value(static_cast<std::int64_t>((c.integer(0) > c.integer(1)) - (c.integer(0) < c.integer(1)))); }},
        {"function CompareValue(const A, B: Double; Epsilon: Double = 0): TValueRelationship; overload", [](NativeCall& c) {
           const double a = c.real(0), b = c.real(1);
           // Values within the tolerance compare equal before their order is looked at.
           // CompareValue(1, 1 + 1e-13) gives 0 and CompareValue(1, 2) gives -1.
           return Value(sameValue(a, b, c.real(2)) ? 0 : a < b ? -1 : 1);
         }},
        // From AFrom up to but not including ATo, whichever of the two is smaller.
        {"function RandomRange(AFrom, ATo: Integer): Integer", [](NativeCall& c) {
           std::int64_t a = c.integer(0), b = c.integer(1);
           // Equal bounds give the bound itself, since the range a..a-1 below would be empty.
           if (a == b) return Value(a);
           if (a > b) std::swap(a, b);
           // The upper end is excluded: RandomRange(5, 2) and RandomRange(2, 5) both give 2, 3 or
           // 4.
           return Value(std::uniform_int_distribution<std::int64_t>(a, b - 1)(generator()));
         }},
    };
  }
};

}  // namespace

// Each call builds a new plug-in whose rows are filled by its constructor.
std::shared_ptr<script::ImportPlugin> makeMathImport() { return std::make_shared<MathImport>(); }

}  // namespace kelmo::script_library
