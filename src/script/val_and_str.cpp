// Val and Str, the system unit's conversions between numbers and text that do not raise:
// Val reports where a text stops being a number in its Code, and reads '.' decimals
// whatever the regional settings; Str writes a number as Write would. Beside them, the
// natives that format Write's write parameters ("x:8:3", text_io.h).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "script/decimal_digits.h"
#include "script/system_unit.h"
#include "script/text_io.h"

namespace kelmo::script {

namespace {

// Val's integer: blanks, an optional sign, then decimal digits or '$' and hex digits, to the
// end of the text. Code: 0, or the 1-based position of the first character that does not
// belong, or of the digit that takes the value outside [low, high].
std::int64_t valInteger(std::string_view s, std::int64_t low, std::int64_t high, std::int64_t& code) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  unsigned base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // The magnitude a value of [low, high] may have with this sign.
  const std::uint64_t limit = negative ? 0ull - static_cast<std::uint64_t>(low) : static_cast<std::uint64_t>(high);
  std::uint64_t v = 0;
  const std::size_t first = i;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    unsigned digit = 16;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    if (digit >= base || v > (limit - digit) / base) break;
    v = v * base + digit;
  }
  if (i == first || i < s.size()) {
    code = static_cast<std::int64_t>(i) + 1;
    return 0;
  }
  code = 0;
  return negative ? static_cast<std::int64_t>(0ull - v) : static_cast<std::int64_t>(v);
}

// Val's float: blanks, an optional sign, digits with a '.' and an exponent.
double valReal(std::string_view s, std::int64_t& code) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  double v = 0;
  const char* begin = s.data() + i;
  const char* end = s.data() + s.size();
  std::from_chars_result r{begin, std::errc::invalid_argument};
  if (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) r = std::from_chars(begin, end, v);
  if (r.ec != std::errc() || r.ptr != end) {
    code = static_cast<std::int64_t>(r.ec == std::errc() ? r.ptr - s.data() : static_cast<std::ptrdiff_t>(i)) + 1;
    return 0;
  }
  code = 0;
  return negative ? -v : v;
}

// A float as Str and Write give it without a width: a blank or minus sign, 15 significant
// digits in scientific form and a four-digit exponent (" 1.50000000000000E+0000"), 23
// characters; `decimals` fewer digits after the point for a narrower width.
std::string realText(double v, int decimals = 14) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  DecimalDigits d = exactDigits(v);
  roundToDigits(d, decimals + 1);
  d.digits.resize(static_cast<std::size_t>(decimals) + 1, '0');
  const int exponent = v == 0 ? 0 : d.point - 1;
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  return std::string(v < 0 ? "-" : " ") + d.digits.substr(0, 1) + "." + d.digits.substr(1) + tail;
}

// A float with `decimals` digits after the point ("x:0:2").
std::string fixedText(double v, int decimals) {
  DecimalDigits d = exactDigits(v);
  roundToDigits(d, static_cast<long>(d.point) + decimals);
  // The digits as a whole part and `decimals` after the point.
  std::string whole, fraction;
  for (int i = 0; i < d.point; ++i) whole += i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)] : '0';
  if (whole.empty()) whole = "0";
  for (int i = d.point; static_cast<int>(fraction.size()) < decimals; ++i)
    fraction += i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)] : '0';
  const bool zero = whole.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
  return std::string(v < 0 && !zero ? "-" : "") + whole + (decimals > 0 ? "." + fraction : "");
}

// Write's write parameters: "x:w" right-aligns x in w characters (a narrower width takes
// the text whole), "x:w:d" writes a float with d decimals.
std::string padded(std::string text, std::int64_t width) {
  if (width > static_cast<std::int64_t>(text.size())) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

// A float with a width but no decimals keeps the scientific form and shows as many digits
// as the width leaves room for (" 1.50E+0000" in 11), at least one after the point.
std::string writtenReal(double v, std::int64_t width, std::int64_t decimals) {
  if (decimals >= 0) {
    if (!std::isfinite(v)) return padded(realText(v), width);
    return padded(fixedText(v, static_cast<int>(std::min<std::int64_t>(decimals, 60))), width);
  }
  if (width < 0) return realText(v);
  return padded(realText(v, static_cast<int>(std::clamp<std::int64_t>(width - 9, 1, 14))), width);
}

}  // namespace

void declareWriteParameters(Checker& ch) {
  auto def = [&](std::string_view decl, NativeFn fn) {
    if (Routine* r = ch.declareRoutine(decl)) r->native = std::move(fn);
  };
  def(text_io::kWriteInteger, [](NativeCall& c) {
    c.checkLength(static_cast<std::size_t>(std::max<std::int64_t>(c.integer(1), 0)));
    return Value(padded(std::to_string(c.integer(0)), c.integer(1)));
  });
  def(text_io::kWriteReal, [](NativeCall& c) {
    c.checkLength(static_cast<std::size_t>(std::max<std::int64_t>(c.integer(1), 0)));
    return Value(writtenReal(c.real(0), c.integer(1), c.integer(2)));
  });
  def(text_io::kWriteString, [](NativeCall& c) {
    c.checkLength(static_cast<std::size_t>(std::max<std::int64_t>(c.integer(1), 0)));
    return Value(padded(c.arg(0).asString(), c.integer(1)));
  });
  def(text_io::kWriteBoolean, [](NativeCall& c) {
    c.checkLength(static_cast<std::size_t>(std::max<std::int64_t>(c.integer(1), 0)));
    return Value(padded(c.boolean(0) ? "TRUE" : "FALSE", c.integer(1)));
  });
}

void declareValAndStr(Checker& ch) {
  auto def = [&](const std::string& decl, NativeFn fn) {
    if (Routine* r = ch.declareRoutine(decl)) r->native = std::move(fn);
  };
  // One Val per integer type, since its V is a var parameter of the very type.
  static const struct {
    const char* type;
    std::int64_t low, high;
  } kIntegers[] = {{"ShortInt", INT8_MIN, INT8_MAX},       {"SmallInt", INT16_MIN, INT16_MAX},
                   {"Integer", INT32_MIN, INT32_MAX},      {"Int64", INT64_MIN, INT64_MAX},
                   {"Byte", 0, UINT8_MAX},                 {"Word", 0, UINT16_MAX},
                   {"Cardinal", 0, UINT32_MAX}};
  for (const auto& t : kIntegers) {
    const std::int64_t low = t.low, high = t.high;
    def(std::string("procedure Val(const S: string; var V: ") + t.type + "; var Code: Integer); overload",
        [low, high](NativeCall& c) {
          std::int64_t code = 0;
          c.arg(1) = Value(valInteger(c.text(0), low, high, code));
          c.arg(2) = Value(code);
          return Value();
        });
  }
  def("procedure Val(const S: string; var V: Double; var Code: Integer); overload", [](NativeCall& c) {
    std::int64_t code = 0;
    c.arg(1) = Value(valReal(c.text(0), code));
    c.arg(2) = Value(code);
    return Value();
  });
  def("procedure Str(X: Int64; var S: string); overload", [](NativeCall& c) {
    c.arg(1) = Value(std::to_string(c.integer(0)));
    return Value();
  });
  def("procedure Str(X: Double; var S: string); overload", [](NativeCall& c) {
    c.arg(1) = Value(realText(c.real(0)));
    return Value();
  });
}

}  // namespace kelmo::script
