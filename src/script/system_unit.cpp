/*
 * Declares the built-in "System" module into a checker and its program before any plug-in declares
 * anything. It adds the base classes and the exception classes, records some of them in Program
 * fields, then adds constants and natives for conversions, strings, maths, byte copying and time.
 * Each routine is declared by its Pascal heading and keeps its native only when the checker
 * accepts that heading. Natives signal failure by throwing PascalException with the class the
 * script sees, and Sleep polls the shared stop flag. parseInteger and parseFloat are also defined
 * here.
 */
#include "script/system_unit.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "platform/date_time.h"
#include "platform/text_format.h"
#include "script/exception_classes.h"
#include "script/interpreter.h"

namespace kelmo::script {

namespace {

// The object TComponent.Create returns. It holds only the Name that the Name property reads and
// writes.
struct StandardComponent final : EngineObject {
  std::string name;
};

// Shared by Round, Trunc, Sqrt, Ln, Power and the date routines.
[[noreturn]] void invalidFloatOp() { throw PascalException("EInvalidOp", "Invalid floating point operation"); }

// A result too large for a double, from arguments that were not.
double notOverflowed(double result) {
  // Only infinity is caught; a NaN result passes through unchanged.
  if (std::isinf(result)) throw PascalException("EOverflow", "Floating point overflow");
  return result;
}

[[noreturn]] void notANumber(const Value& text, const char* what) {
  // StrToInt('12a') raises EConvertError "'12a' is not a valid integer value".
  throw PascalException("EConvertError", "'" + text.asString() + "' is not a valid " + what);
}

// Every byte up to and including the space is stripped. The cast keeps bytes above 127, such as
// Cyrillic letters, from counting as blanks, so "\t ab \r\n" becomes "ab".
std::string trimmed(std::string_view s, bool left, bool right) {
  std::size_t b = 0, e = s.size();
  if (left)
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  if (right)
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

// Accepts leading spaces (but not trailing ones), one sign, a "$" or "0x" hex prefix, then digits
// up to the end. "-$FF" gives -255, while "0x", "12 " and "" all give false.
bool parseInteger(std::string_view text, std::int64_t& out) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return false;
  std::uint64_t v = 0;
  for (; i < text.size(); ++i) {
    int d;
    char c = text[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    // Refuses before multiplying whenever v * base + d would not fit in 64 unsigned bits.
    if (v > (UINT64_MAX - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) return false;
    v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  // Decimal text is held to the Int64 range, allowing a magnitude of 2^63 only when negative. Hex
  // text may fill all 64 bits, so "$FFFFFFFFFFFFFFFF" becomes -1 through the cast.
  if (base == 10 && v > (negative ? 9223372036854775808ull : 9223372036854775807ull)) return false;
  // The negation is done in unsigned arithmetic, so "-9223372036854775808" becomes INT64_MIN
  // without signed overflow.
  out = negative ? static_cast<std::int64_t>(0ull - v) : static_cast<std::int64_t>(v);
  return true;
}

bool parseFloat(std::string_view text, double& out) {
  // Blanks are trimmed on both sides. The character check below stops strtod from taking words
  // such as "inf" or "nan" and hex floats.
  std::string s = trimmed(text, true, true);
  if (s.empty()) return false;
  char sep = decimalSeparator();
  for (char& c : s)
    if (c == sep) c = '.';
  for (char c : s)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // The whole text must be consumed and the value finite, so "1e999" and "1.5x" both fail. With
  // ',' as separator, " 1,5 " gives 1.5.
  return end == s.c_str() + s.size() && std::isfinite(out);
}

namespace {

// Upper-case digits, zero-padded to Digits, which is capped at 32 and never shortens the result:
// (255, 4) gives "00FF" and (255, 1) gives "FF".
std::string hexText(std::uint64_t v, std::int64_t digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  std::string s(buf);
  if (digits > 32) digits = 32;
  if (static_cast<std::int64_t>(s.size()) < digits) s.insert(0, static_cast<std::size_t>(digits) - s.size(), '0');
  return s;
}

}  // namespace

void declareSystemUnit(Checker& ch, Program& p, const SystemContext& ctx) {
  ch.setModule("System");

  // ---- classes ----
  ch.declareClass("TObject", "");
  ch.declareClass("TComponent", "TObject");
  // A text file variable: nil until AssignFile names its file (the object is the text file
  // plug-in's); passed only by reference, never assigned (text_io.h).
  ch.declareClass("TextFile", "");
  ch.declareType("Text", "TextFile");
  // The Program fields are filled only after their classes are declared, so findClass can return
  // them.
  if (const ClassInfo* textFile = ch.findClass("TextFile")) p.tTextFile = textFile->type;
  // A typed file ("file of TReading") is of a type of its own whose class is TypedFile.
  ch.declareClass("TypedFile", "");
  p.cTypedFile = ch.findClass("TypedFile");
  p.cComponent = ch.findClass("TComponent");
  p.cObject = ch.findClass("TObject");
  declareExceptionClasses(ch, p);
  // A heading the checker refuses leaves the method undeclared, and its native is dropped.
  auto method = [&](const char* cls, const char* decl, NativeFn fn) {
    if (Routine* r = ch.declareMethod(cls, decl)) r->native = std::move(fn);
  };
  // Objects live as long as a script value refers to them; Free only ends the script's use.
  method("TObject", "procedure Free", [](NativeCall&) { return Value(); });
  method("TObject", "function ClassName: string", [](NativeCall& c) { return Value(c.self().className()); });
  // AOwner is ignored; each call makes a new component with an empty Name.
  method("TComponent", "constructor Create(AOwner: TComponent)",
         [](NativeCall&) { return engineObject(std::make_shared<StandardComponent>()); });
  ch.declareProperty("TComponent", "Name", "string", PropertyAccess::ReadWrite);
  // Any object that is not a StandardComponent, for example a host's own component, makes Name
  // throw, which the script sees as class Exception.
  auto ownComponent = [](const NativeCall& c) -> StandardComponent* {
    auto* component = dynamic_cast<StandardComponent*>(engineObjectOf(c.self()));
    if (component == nullptr)
      throw std::runtime_error("Name is not available for objects of class " + c.self().className());
    return component;
  };
  if (p.cComponent != nullptr) {
    // The property was declared just above; it is looked up under its lower-cased name, and
    // const_cast is needed because findProperty returns a const pointer.
    auto* name = const_cast<Property*>(p.cComponent->findProperty("name"));
    name->reader = [ownComponent](NativeCall& c) { return Value(ownComponent(c)->name); };
    name->writer = [ownComponent](NativeCall& c) {
      ownComponent(c)->name = c.arg(0).asString();
      return Value();
    };
  }

  // ---- constants ----
  ch.declareConstant("MaxInt", Value(std::int64_t{INT32_MAX}));
  ch.declareConstant("MaxLongInt", Value(std::int64_t{INT32_MAX}));

  // ---- routines ----
  auto def = [&](const char* decl, NativeFn fn) {
    if (Routine* r = ch.declareRoutine(decl)) r->native = std::move(fn);
  };

  // Conversions
  def("function IntToStr(Value: Int64): string", [](NativeCall& c) { return Value(std::to_string(c.integer(0))); });
  def("function StrToInt(const S: string): Integer", [](NativeCall& c) {
    std::int64_t v = 0;
    // Text such as "3000000000" parses as Int64 but lies outside Integer, so StrToInt refuses it
    // while StrToInt64 accepts it.
    if (!parseInteger(c.text(0), v) || v < INT32_MIN || v > INT32_MAX) notANumber(c.arg(0), "integer value");
    return Value(v);
  });
  def("function StrToInt64(const S: string): Int64", [](NativeCall& c) {
    std::int64_t v = 0;
    if (!parseInteger(c.text(0), v)) notANumber(c.arg(0), "integer value");
    return Value(v);
  });
  def("function StrToIntDef(const S: string; Default: Integer): Integer", [](NativeCall& c) {
    std::int64_t v = 0;
    // On failure the Default argument is returned exactly as passed.
    if (!parseInteger(c.text(0), v) || v < INT32_MIN || v > INT32_MAX) return c.arg(1);
    return Value(v);
  });
  def("function FloatToStr(Value: Double): string", [](NativeCall& c) { return Value(formatGeneral(c.real(0))); });
  def("function StrToFloat(const S: string): Double", [](NativeCall& c) {
    double v = 0;
    if (!parseFloat(c.text(0), v)) notANumber(c.arg(0), "floating point value");
    return Value(v);
  });
  def("function StrToFloatDef(const S: string; Default: Double): Double", [](NativeCall& c) {
    double v = 0;
    return parseFloat(c.text(0), v) ? Value(v) : c.arg(1);
  });
  // A negative value of Integer range shows its 32-bit pattern, as Format's %x does: an
  // Integer's -1 is FFFFFFFF, not sixteen digits.
  def("function IntToHex(Value: Int64; Digits: Integer): string", [](NativeCall& c) {
    const std::int64_t n = c.integer(0);
    // -1 becomes "FFFFFFFF", while -2^40, which lies below Integer's range, keeps all 64 bits:
    // "FFFFFF0000000000".
    const std::uint64_t bits = n < 0 && n >= INT32_MIN ? static_cast<std::uint32_t>(n) : static_cast<std::uint64_t>(n);
    return Value(hexText(bits, c.integer(1)));
  });
  // Without UseBoolStrs a Boolean reads as the number it is stored as, as Object Pascal's does.
  def("function BoolToStr(B: Boolean; UseBoolStrs: Boolean = False): string", [](NativeCall& c) {
    if (c.boolean(1)) return Value(c.boolean(0) ? "True" : "False");
    return Value(c.boolean(0) ? "-1" : "0");
  });

  // Strings
  // Copy(S, Index) takes the rest of the text.
  def("function Copy(const S: string; Index: Integer; Count: Integer = MaxInt): string", [](NativeCall& c) {
    std::string_view s = c.text(0);
    // An index below 1 counts as 1, and substr clips Count at the end: Copy('abcdef', 3) gives
    // 'cdef' and Copy('abc', 0, 2) gives 'ab'.
    std::int64_t index = std::max<std::int64_t>(c.integer(1), 1);
    std::int64_t count = c.integer(2);
    if (count <= 0 || index > static_cast<std::int64_t>(s.size())) return Value(std::string_view());
    return Value(s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count)));
  });
  // Pos(Substr, S, Offset) searches from Offset on; an offset outside the text finds nothing.
  def("function Pos(const Substr, S: string; Offset: Integer = 1): Integer", [](NativeCall& c) {
    std::string_view sub = c.text(0), s = c.text(1);
    std::int64_t offset = c.integer(2);
    // An empty Substr or an offset outside 1..Length gives 0; a match is reported 1-based.
    if (sub.empty() || offset < 1 || offset > static_cast<std::int64_t>(s.size())) return Value(0);
    std::size_t at = s.find(sub, static_cast<std::size_t>(offset - 1));
    return Value(at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1);
  });
  def("procedure Delete(var S: string; Index, Count: Integer)", [](NativeCall& c) {
    std::string s = c.arg(0).asString();
    std::int64_t index = c.integer(1), count = c.integer(2);
    // An index outside 1..Length or a count of 0 or less leaves S untouched. erase clips a count
    // past the end, so Delete('abcdef', 5, 10) leaves 'abcd'.
    if (index >= 1 && index <= static_cast<std::int64_t>(s.size()) && count > 0) {
      s.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
      c.arg(0) = Value(s);
    }
    return Value();
  });
  def("procedure Insert(const Source: string; var S: string; Index: Integer)", [](NativeCall& c) {
    std::string s = c.arg(1).asString();
    // The index is clamped to 1..Length+1, so 0 prepends and anything past the end appends. The
    // length is checked before the string is built.
    std::int64_t index = std::clamp<std::int64_t>(c.integer(2), 1, static_cast<std::int64_t>(s.size()) + 1);
    c.checkLength(s.size() + c.text(0).size());
    s.insert(static_cast<std::size_t>(index - 1), c.text(0));
    c.arg(1) = Value(s);
    return Value();
  });
  def("function UpperCase(const S: string): string", [](NativeCall& c) {
    std::string s = c.arg(0).asString();
    // Only ASCII letters change; Windows-1251 letters above 127 stay as they are.
    for (char& ch2 : s)
      if (ch2 >= 'a' && ch2 <= 'z') ch2 = static_cast<char>(ch2 - 'a' + 'A');
    return Value(s);
  });
  def("function LowerCase(const S: string): string", [](NativeCall& c) {
    std::string s = c.arg(0).asString();
    for (char& ch2 : s)
      if (ch2 >= 'A' && ch2 <= 'Z') ch2 = static_cast<char>(ch2 - 'A' + 'a');
    return Value(s);
  });
  def("function Trim(const S: string): string", [](NativeCall& c) { return Value(trimmed(c.text(0), true, true)); });
  def("function TrimLeft(const S: string): string", [](NativeCall& c) { return Value(trimmed(c.text(0), true, false)); });
  def("function TrimRight(const S: string): string", [](NativeCall& c) { return Value(trimmed(c.text(0), false, true)); });
  def("function StringOfChar(Ch: Char; Count: Integer): string", [](NativeCall& c) {
    // A negative Count gives an empty string.
    std::int64_t n = std::max<std::int64_t>(c.integer(1), 0);
    c.checkLength(static_cast<std::size_t>(n));
    return Value(std::string(static_cast<std::size_t>(n), c.character(0)));
  });
  def("function SameText(const S1, S2: string): Boolean", [](NativeCall& c) { return Value(sameName(c.text(0), c.text(1))); });
  def("function CompareText(const S1, S2: string): Integer", [](NativeCall& c) {
    // Compares lower-cased copies and returns only -1, 0 or 1.
    std::string a = lowerName(c.text(0)), b = lowerName(c.text(1));
    return Value(a < b ? -1 : a > b ? 1 : 0);
  });

  // Maths
  def("function Round(X: Double): Int64", [](NativeCall& c) {
    // nearbyint rounds halves to even in the default rounding mode, so Round(2.5) is 2 and
    // Round(3.5) is 4.
    double v = std::nearbyint(c.real(0));
    // The negated test also rejects NaN. The upper bound is exclusive because 2^63 lies just
    // outside Int64.
    if (!(v >= -9.2233720368547758e18 && v < 9.2233720368547758e18)) invalidFloatOp();
    return Value(static_cast<std::int64_t>(v));
  });
  def("function Trunc(X: Double): Int64", [](NativeCall& c) {
    double v = std::trunc(c.real(0));
    if (!(v >= -9.2233720368547758e18 && v < 9.2233720368547758e18)) invalidFloatOp();
    return Value(static_cast<std::int64_t>(v));
  });
  // The sign is kept: Frac(-1.25) is -0.25.
  def("function Frac(X: Double): Double", [](NativeCall& c) { double v = c.real(0); return Value(v - std::trunc(v)); });
  def("function Int(X: Double): Double", [](NativeCall& c) { return Value(std::trunc(c.real(0))); });
  def("function Sqrt(X: Double): Double", [](NativeCall& c) {
    if (c.real(0) < 0) invalidFloatOp();
    return Value(std::sqrt(c.real(0)));
  });
  def("function Sin(X: Double): Double", [](NativeCall& c) { return Value(std::sin(c.real(0))); });
  def("function Cos(X: Double): Double", [](NativeCall& c) { return Value(std::cos(c.real(0))); });
  def("function ArcTan(X: Double): Double", [](NativeCall& c) { return Value(std::atan(c.real(0))); });
  def("function Exp(X: Double): Double", [](NativeCall& c) {
    const double x = c.real(0);
    // An infinite argument passes through, since exp(-inf) is 0 and exp(+inf) is inf. A finite one
    // such as 710 overflows and raises EOverflow.
    return Value(std::isinf(x) ? std::exp(x) : notOverflowed(std::exp(x)));
  });
  def("function Ln(X: Double): Double", [](NativeCall& c) {
    if (c.real(0) <= 0) invalidFloatOp();
    return Value(std::log(c.real(0)));
  });
  def("function Power(Base, Exponent: Double): Double", [](NativeCall& c) {
    const double base = c.real(0), exponent = c.real(1);
    const double v = std::pow(base, exponent);
    // Checked only for finite arguments. Power(0, -1) raises EZeroDivide, Power(-8, 1/3) gives NaN
    // and raises EInvalidOp, and Power(10, 400) raises EOverflow.
    if (std::isfinite(base) && std::isfinite(exponent)) {
      if (base == 0 && exponent < 0) throw PascalException("EZeroDivide", "Division by zero");
      if (std::isnan(v)) invalidFloatOp();
      notOverflowed(v);
    }
    return Value(v);
  });
  // Bytes of variables (untyped parameters: memory_layout.h): FillChar fills them, Move
  // copies them from one variable to another; a count beyond a variable is refused.
  auto fitting = [](const NativeCall& c, std::size_t count, std::size_t buffer) {
    const std::int64_t n = c.integer(count);
    if (n > 0 && static_cast<std::uint64_t>(n) > c.text(buffer).size())
      c.argError(count, std::to_string(n) + " bytes do not fit in argument " + std::to_string(buffer + 1) + ", which holds " +
                            std::to_string(c.text(buffer).size()),
                 "ERangeError");
    return static_cast<std::size_t>(std::max<std::int64_t>(n, 0));
  };
  // Both overloads share one native; the ordinal of Value is the fill byte.
  for (const char* decl : {"procedure FillChar(var X; Count: Integer; Value: Byte); overload",
                           "procedure FillChar(var X; Count: Integer; Value: Char); overload"}) {
    def(decl, [fitting](NativeCall& c) {
      std::string bytes = c.arg(0).asString();
      const std::size_t n = fitting(c, 1, 0);
      // Overwrites the first n bytes in place; the length is unchanged, because fitting keeps n
      // within the buffer.
      bytes.replace(0, n, n, static_cast<char>(c.integer(2)));
      c.arg(0) = Value(bytes);
      return Value();
    });
  }
  def("procedure Move(const Source; var Dest; Count: Integer)", [fitting](NativeCall& c) {
    // The count is checked against both the source and the destination, so neither is read or
    // written past its size.
    const std::size_t n = std::min(fitting(c, 2, 0), fitting(c, 2, 1));
    std::string bytes = c.arg(1).asString();
    bytes.replace(0, n, c.text(0).substr(0, n));
    c.arg(1) = Value(bytes);
    return Value();
  });
  declareValAndStr(ch);
  declareWriteParameters(ch);
  def("function Pi: Double", [](NativeCall&) { return Value(3.14159265358979323846); });
  def("procedure Randomize", [](NativeCall&) { return Value(); });

  // Time
  def("procedure Sleep(Milliseconds: Cardinal)", [ctx](NativeCall& c) {
    // Negative or overly large values are not checked here.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.integer(0));
    // Short naps so that a stop request ends a long sleep.
    while (std::chrono::steady_clock::now() < until) {
      if (ctx.stop->load(std::memory_order_relaxed)) throw ScriptAbort{"Script stopped"};
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          until - std::chrono::steady_clock::now(), std::chrono::milliseconds(20)));
    }
    return Value();
  });
  def("function Now: TDateTime", [](NativeCall&) { return Value(now()); });
  // Flooring drops the fraction of a day that holds the time, keeping midnight of today.
  def("function Date: TDateTime", [](NativeCall&) { return Value(std::floor(now())); });
  def("function Time: TDateTime", [](NativeCall&) { return Value(timeOfDayOf(now())); });
  def("function DateTimeToStr(DateTime: TDateTime): string", [](NativeCall& c) {
    double dt = c.real(0);
    // Refuses NaN, infinities and magnitudes beyond 3e6 before formatting; DateToStr, TimeToStr
    // and FormatDateTime apply the same test.
    if (!std::isfinite(dt) || std::fabs(dt) > 3e6) invalidFloatOp();
    std::string s = shortDateText(dt);
    // A value exactly at midnight prints the date alone.
    if (timeOfDayOf(dt) != 0) s += " " + longTimeText(dt);
    return Value(s);
  });
  def("function DateToStr(DateTime: TDateTime): string", [](NativeCall& c) {
    double dt = c.real(0);
    if (!std::isfinite(dt) || std::fabs(dt) > 3e6) invalidFloatOp();
    return Value(shortDateText(dt));
  });
  def("function TimeToStr(DateTime: TDateTime): string", [](NativeCall& c) {
    double dt = c.real(0);
    if (!std::isfinite(dt) || std::fabs(dt) > 3e6) invalidFloatOp();
    return Value(longTimeText(dt));
  });
  def("function FormatDateTime(const Format: string; DateTime: TDateTime): string", [](NativeCall& c) {
    double dt = c.real(1);
    if (!std::isfinite(dt) || std::fabs(dt) > 3e6) invalidFloatOp();
    // Refuses a format whose length times four exceeds the host's string limit, before any
    // formatting is done.
    c.checkLength(c.text(0).size() * 4);
    return Value(formatDateTime(c.arg(0).asString(), dt));
  });
}

}  // namespace kelmo::script
