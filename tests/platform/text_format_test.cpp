/*
 * Checks general, printf-style and date-time formatting, which depend on process-wide decimal and
 * time separators. SetUp saves both separators and sets '.' and ':', so every test starts from
 * known texts. TearDown puts the saved values back, so a test that changes a separator leaves no
 * trace in the next one.
 */
#include "platform/text_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelmo {
namespace {

class TextFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    savedDecimal_ = decimalSeparator();
    savedTime_ = timeSeparator();
    setDecimalSeparator('.');
    setTimeSeparator(':');
  }
  void TearDown() override {
    setDecimalSeparator(savedDecimal_);
    setTimeSeparator(savedTime_);
  }
  // SetUp overwrites these initial values before any test reads them.
  char savedDecimal_ = '.', savedTime_ = ':';
};

TEST_F(TextFormat, GeneralNumberFormat) {
  struct Case { double value; const char* text; };
  // Results are rounded to 15 significant digits: 0.1 + 0.2 gives "0.3", and 1/3 gives fifteen 3s.
  // 1e14 is still written in full, while 1e15 switches to "1E15". 0.0001 stays plain, but 1.5e-5
  // is "1.5E-5". The exponent has no plus sign and no leading zeros.
  const Case cases[] = {
      {0.0, "0"},           {0.1 + 0.2, "0.3"},       {1.0, "1"},
      {-2.5, "-2.5"},       {1e15, "1E15"},           {1.5e-5, "1.5E-5"},
      {0.0001, "0.0001"},   {0.00012345, "0.00012345"}, {999999999999999.0, "999999999999999"},
      {123456.789, "123456.789"}, {1.0 / 3.0, "0.333333333333333"}, {-1e20, "-1E20"},
      {2.0 / 3.0 * 1e-7, "6.66666666666667E-8"}, {45.0, "45"}, {1e14, "100000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatGeneral(c.value), c.text) << c.value;
}

TEST_F(TextFormat, GeneralFormatOfNonFiniteValues) {
  EXPECT_EQ(formatGeneral(std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(formatGeneral(-std::numeric_limits<double>::infinity()), "-INF");
  EXPECT_EQ(formatGeneral(std::numeric_limits<double>::quiet_NaN()), "NAN");
}

TEST_F(TextFormat, PrintfStyleFormats) {
  struct Case { const char* pattern; FormatArg arg; const char* text; };
  // %u of -1 gives 4294967295, the 32-bit unsigned value. %x prints capital hex digits. The width
  // still pads an empty %1.1s to one space. Infinities and NaNs are written as INF and NAN, keep
  // their sign, and are padded like other text.
  const Case cases[] = {
      {"%9.5f", 1.5, "  1.50000"},
      {"%9.5f", 12345.678, "12345.67800"},
      {"%9.5f", -0.5, " -0.50000"},
      {"%-5.3f ", 2.5, "2.500 "},
      {"%-5.3f ", -12.3456, "-12.346 "},
      {"%5.3f kHz", 4.0, "4.000 kHz"},
      {"%2.4f ms", 0.0, "0.0000 ms"},
      {"%d", 42LL, "42"},
      {"%u", 5ULL, "5"},
      {"(%u)", -1LL, "(4294967295)"},
      {"%x", 255LL, "FF"},
      {"%4x", 10LL, "   A"},
      {"%04d", 7LL, "0007"},
      {"%-4d|", 7LL, "7   |"},
      {"%s!", std::string("E154"), "E154!"},
      {"'%1.1s'", std::string("Ab"), "'A'"},
      {"[%1.1s]", std::string(""), "[ ]"},
      {"%-7.3f|", std::numeric_limits<double>::infinity(), "INF    |"},
      {"%-5.3f|", -std::numeric_limits<double>::quiet_NaN(), "-NAN |"},
      {"100%%", 0LL, "100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatText(c.pattern, {c.arg}), c.text) << c.pattern;
}

TEST_F(TextFormat, NumbersUseTheRegionalDecimalSeparator) {
  // The comma applies to formatText and to formatGeneral alike, including the mantissa of the
  // exponent form.
  setDecimalSeparator(',');
  EXPECT_EQ(formatText("%9.5f", {1.5}), "  1,50000");
  EXPECT_EQ(formatGeneral(0.3), "0,3");
  EXPECT_EQ(formatGeneral(1.5e-5), "1,5E-5");
}

TEST_F(TextFormat, BadPatternsAndArgumentsAreReported) {
  // Too few arguments, an argument of the wrong kind and an unknown conversion each throw.
  EXPECT_THROW(formatText("%d %d", {1LL}), std::invalid_argument);
  EXPECT_THROW(formatText("%d", {std::string("x")}), std::invalid_argument);
  EXPECT_THROW(formatText("%q", {1LL}), std::invalid_argument);
}

TEST_F(TextFormat, DateTimePatterns) {
  // The final 7 is milliseconds, which "zzz" pads to "007".
  const TDateTime dt = encodeDateTime({2024, 1, 31, 23, 59, 58, 7});
  EXPECT_EQ(formatDateTime("yyyy:mm:dd hh:mm:ss", dt), "2024:01:31 23:59:58");
  EXPECT_EQ(formatDateTime("nn:ss:zzz", dt), "59:58:007");
  EXPECT_EQ(formatDateTime("yyyymmddhhnnss", dt), "20240131235958");
  // One letter: the number unpadded; "m" right after an hour is the minute.
  const TDateTime early = encodeDateTime({2026, 7, 4, 8, 5, 9, 40});
  // A single "z" gives the milliseconds unpadded, "40".
  EXPECT_EQ(formatDateTime("d.m.yyyy h:n:s z", early), "4.7.2026 8:5:9 40");
  EXPECT_EQ(formatDateTime("dd.mm.yy hh:nn:ss zzz", early), "04.07.26 08:05:09 040");
  // In "h:m" the m follows an hour and gives minute 5. The m in "d-m" gives month 7.
  EXPECT_EQ(formatDateTime("h:m d-m", early), "8:5 4-7");
  // The ':' in a pattern is replaced by the current time separator, not copied as it is.
  setTimeSeparator('.');
  EXPECT_EQ(formatDateTime("nn:ss:zzz", dt), "59.58.007");
}

}  // namespace
}  // namespace kelmo
