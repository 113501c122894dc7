/*
 * Turns a double into a decimal digit string and point, then rounds that string in place by
 * carrying through its characters, so rounding never touches binary arithmetic.
 */
#include "script/decimal_digits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kelmo::script {

DecimalDigits exactDigits(double value) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.16e", std::fabs(value));
  const std::string text(buf);
  const std::size_t e = text.find('e');
  // The %.16e text is one digit, a point, sixteen digits and the exponent: 1.2500000000000000e+02
  // gives the digits without the point and point 2 + 1 = 3.
  return {text.substr(0, 1) + text.substr(2, e - 2), value == 0 ? 1 : std::atoi(text.c_str() + e + 1) + 1};
}

void roundToDigits(DecimalDigits& d, long keep) {
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  if (keep >= static_cast<long>(d.digits.size())) return;
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (!up) return;
  std::size_t i = d.digits.size();
  while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
  if (i == 0) {
    d.digits.insert(0, "1");
    ++d.point;
  } else {
    ++d.digits[i - 1];
  }
}

}  // namespace kelmo::script
