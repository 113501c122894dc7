// The outcome line the join writes for each worker error code, as the operator reads it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "acquisition/run_state.h"

namespace kelmo {
namespace {

// Codes 1 through 10 each expect their own text, while 11, the first value past them, and 65535,
// the largest std::uint16_t, both expect the unknown-error text.
TEST(ThreadErrorLine, EachCodeHasItsOwnLineAndAnyOtherTheUnknownOne) {
  struct Case {
    std::uint16_t code;
    const char* line;
  };
  // Each text is compared byte for byte, leading space and trailing smileys included.
  const Case cases[] = {
      {1, " ADC Thread: STOP_ADC() --> Bad! :((("},
      {2, " ADC Thread: ReadData() --> Bad :((("},
      {3, " ADC Thread: Waiting data Error! :((("},
      {4, " ADC Thread: The program was terminated! :-)"},
      {5, " ADC Thread: Writing data file error! :((("},
      {6, " ADC Thread: START_ADC() --> Bad :((("},
      {7, " ADC Thread: Can't cancel ending input and output (I/O) operations! :((("},
      {8, " ADC Thread: TTL_IN() --> Bad! :((("},
      {9, " ADC Thread: TTL_OUT() --> Bad! :((("},
      {10, " ADC Thread: ENABLE_TTL_OUT() --> Bad! :((("},
      {11, " ADC Thread: Unknown error! :((("},
      {65535, " ADC Thread: Unknown error! :((("},
  };
  // Wrapping the result in std::string makes EXPECT_EQ compare text rather than pointers; the
  // streamed code names any case that fails.
  for (const Case& c : cases) EXPECT_EQ(std::string(threadErrorLine(c.code)), c.line) << "code " << c.code;
}

}  // namespace
}  // namespace kelmo
