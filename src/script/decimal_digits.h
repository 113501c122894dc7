// A double as the decimal digits the runtime's number texts are made from, and their
// rounding. Str, Write's write parameters and the library's Format and FloatToStr all round
// through here, so that one text of a number never differs between them.
#pragma once

#include <string>

namespace kelmo::script {

// |value| as significant decimal digits with the point after `point` of them: digits
// "125", point 0 is 0.125; point -2 is 0.00125; point 3 is 125.
struct DecimalDigits {
  std::string digits;
  int point = 1;
};

// |value| as its 17 significant digits, the fewest that are exact for every double
// (0 gives seventeen zeros, point 1).
DecimalDigits exactDigits(double value);

// Keeps the first `keep` digits, rounded half away from zero on the decimal digits
// (2.5 to "3", 0.125 to "0.13") as Object Pascal's runtime rounds; a carry out of the
// first digit moves the point. A negative `keep` leaves no digit.
void roundToDigits(DecimalDigits& d, long keep);

}  // namespace kelmo::script
