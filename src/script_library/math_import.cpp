// Math: the routines of the Math unit a rig engineer reaches for (rounding to digits,
// logarithms, tests for NaN and infinity, random ranges, statistics over open arrays,
// angle units, hyperbolic functions, comparisons with a tolerance). Abs, Sqr, Round, Trunc, Frac,
// Int, Power, Ln, Exp and Random belong to the engine's own system unit.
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

[[noreturn]] void invalidOperation() { throw script::PascalException("EInvalidOp", "Invalid floating point operation"); }

// An Integer result, as Floor and Ceil give.
Value integerResult(double v) {
  if (!(v >= INT32_MIN && v <= INT32_MAX)) invalidOperation();
  return Value(static_cast<std::int64_t>(v));
}

double logarithm(double v, double base) {
  if (!(v > 0)) invalidOperation();
  return std::log(v) / std::log(base);
}

// Rounds to a power of ten: digit -2 keeps hundredths, 2 rounds to hundreds. Halves go to
// the even neighbour, as Round does, judged on the value as the user sees it (15
// significant digits): 1.235 gives 1.24 and 1.245 gives 1.24, although neither is exactly
// a half in binary.
double roundTo(const NativeCall& c) {
  const double v = c.real(0);
  const std::int64_t digit = c.integer(1);
  if (digit < -37 || digit > 37) c.argError(1, "digit " + std::to_string(digit) + " is out of range -37..37", "ERangeError");
  const double factor = std::pow(10.0, static_cast<double>(digit));
  char shown[40];
  std::snprintf(shown, sizeof shown, "%.14e", v / factor);
  return std::nearbyint(std::strtod(shown, nullptr)) * factor;
}

// The values of an open array argument.
std::vector<double> values(const NativeCall& c, std::size_t i) {
  std::vector<double> v(c.arg(i).length());
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = c.arg(i).item(k).asDouble();
  return v;
}

// The values of argument i, refused when there are none (a mean or an extreme of nothing).
std::vector<double> someValues(const NativeCall& c, std::size_t i) {
  std::vector<double> v = values(c, i);
  if (v.empty()) c.argError(i, "the array is empty", "EInvalidOp");
  return v;
}

double sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// The sum of squared deviations from the mean, divided by n - 1 (a sample) or n (the whole
// population); zero for a single value, as the Math unit gives it.
double variance(const std::vector<double>& v, bool sample) {
  if (v.size() < 2) return 0;
  const double mean = sum(v) / static_cast<double>(v.size());
  double squares = 0;
  for (double x : v) squares += (x - mean) * (x - mean);
  return squares / static_cast<double>(sample ? v.size() - 1 : v.size());
}

// The tolerance of SameValue, IsZero and CompareValue when none is given: relative to the
// smaller magnitude, as the Math unit's double forms take it.
constexpr double kDoubleResolution = 1e-12;
bool sameValue(double a, double b, double epsilon) {
  if (epsilon == 0) epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * kDoubleResolution, kDoubleResolution);
  return a > b ? a - b <= epsilon : b - a <= epsilon;
}

std::mt19937_64& generator() {
  static std::mt19937_64 g{std::random_device{}()};
  return g;
}

class MathImport final : public TableImport {
 public:
  MathImport() : TableImport("Math") {
    constants = {
        {"NaN", Value(std::numeric_limits<double>::quiet_NaN())},
        {"Infinity", Value(std::numeric_limits<double>::infinity())},
        {"NegInfinity", Value(-std::numeric_limits<double>::infinity())},
    };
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
         [](NativeCall& c) { return Value(roundTo(c)); }},
        {"function IsNan(AValue: Double): Boolean", [](NativeCall& c) { return Value(std::isnan(c.real(0))); }},
        {"function IsInfinite(AValue: Double): Boolean", [](NativeCall& c) { return Value(std::isinf(c.real(0))); }},
        {"function Sign(AValue: Double): Integer", [](NativeCall& c) {
           const double v = c.real(0);
           return Value(v > 0 ? 1 : v < 0 ? -1 : 0);
         }},
        {"function EnsureRange(AValue, AMin, AMax: Integer): Integer; overload", [](NativeCall& c) {
           return Value(std::max(c.integer(1), std::min(c.integer(0), c.integer(2))));
         }},
        {"function EnsureRange(AValue, AMin, AMax: Double): Double; overload", [](NativeCall& c) {
           const double v = c.real(0);
           return Value(v < c.real(1) ? c.real(1) : v > c.real(2) ? c.real(2) : v);
         }},
        // Double parameters take integers and floats alike; the bounds belong to the range.
        {"function InRange(AValue, AMin, AMax: Double): Boolean", [](NativeCall& c) {
           const double v = c.real(0);
           return Value(v >= c.real(1) && v <= c.real(2));
         }},
        // Statistics over open arrays; the Int forms add and compare Integers.
        {"function Sum(const Data: array of Double): Double", [](NativeCall& c) { return Value(sum(values(c, 0))); }},
        {"function SumInt(const Data: array of Integer): Integer", [](NativeCall& c) {
           std::int64_t total = 0;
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
           return Value(*std::min_element(v.begin(), v.end()));
         }},
        {"function MaxValue(const Data: array of Double): Double", [](NativeCall& c) {
           const std::vector<double> v = someValues(c, 0);
           return Value(*std::max_element(v.begin(), v.end()));
         }},
        {"function MinIntValue(const Data: array of Integer): Integer", [](NativeCall& c) {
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
        // Angles: radians, degrees, grads (400 to the circle) and cycles (1 to the circle).
        {"function DegToRad(const Degrees: Double): Double", [](NativeCall& c) { return Value(c.real(0) * (std::numbers::pi / 180)); }},
        {"function RadToDeg(const Radians: Double): Double", [](NativeCall& c) { return Value(c.real(0) * (180 / std::numbers::pi)); }},
        {"function GradToRad(const Grads: Double): Double", [](NativeCall& c) { return Value(c.real(0) * (std::numbers::pi / 200)); }},
        {"function RadToGrad(const Radians: Double): Double", [](NativeCall& c) { return Value(c.real(0) * (200 / std::numbers::pi)); }},
        {"function CycleToRad(const Cycles: Double): Double", [](NativeCall& c) { return Value(c.real(0) * (2 * std::numbers::pi)); }},
        {"function RadToCycle(const Radians: Double): Double", [](NativeCall& c) { return Value(c.real(0) / (2 * std::numbers::pi)); }},
        {"function Cosh(const X: Double): Double", [](NativeCall& c) { return Value(std::cosh(c.real(0))); }},
        {"function Sinh(const X: Double): Double", [](NativeCall& c) { return Value(std::sinh(c.real(0))); }},
        {"function Tanh(const X: Double): Double", [](NativeCall& c) { return Value(std::tanh(c.real(0))); }},
        {"function ArcCosh(const X: Double): Double", [](NativeCall& c) {
           if (c.real(0) < 1) invalidOperation();
           return Value(std::acosh(c.real(0)));
         }},
        {"function ArcSinh(const X: Double): Double", [](NativeCall& c) { return Value(std::asinh(c.real(0))); }},
        {"function ArcTanh(const X: Double): Double", [](NativeCall& c) {
           if (std::fabs(c.real(0)) >= 1) invalidOperation();
           return Value(std::atanh(c.real(0)));
         }},
        {"function Cotan(const X: Double): Double", [](NativeCall& c) {
           if (c.real(0) == 0) throw script::PascalException("EZeroDivide", "Division by zero");
           return Value(1 / std::tan(c.real(0)));
         }},
        // Comparisons with a tolerance: without one (0), a millionth of a millionth of the
        // smaller value.
        {"function SameValue(const A, B: Double; Epsilon: Double = 0): Boolean",
         [](NativeCall& c) { return Value(sameValue(c.real(0), c.real(1), c.real(2))); }},
        {"function IsZero(const A: Double; Epsilon: Double = 0): Boolean", [](NativeCall& c) {
           const double epsilon = c.real(1) == 0 ? kDoubleResolution : c.real(1);
           return Value(std::fabs(c.real(0)) <= epsilon);
         }},
        {"function CompareValue(const A, B: Double; Epsilon: Double = 0): Integer", [](NativeCall& c) {
           const double a = c.real(0), b = c.real(1);
           return Value(sameValue(a, b, c.real(2)) ? 0 : a < b ? -1 : 1);
         }},
        // From AFrom up to but not including ATo, whichever of the two is smaller.
        {"function RandomRange(AFrom, ATo: Integer): Integer", [](NativeCall& c) {
           std::int64_t a = c.integer(0), b = c.integer(1);
           if (a == b) return Value(a);
           if (a > b) std::swap(a, b);
           return Value(std::uniform_int_distribution<std::int64_t>(a, b - 1)(generator()));
         }},
    };
  }
};

}  // namespace

std::shared_ptr<script::ImportPlugin> makeMathImport() { return std::make_shared<MathImport>(); }

}  // namespace kelmo::script_library
