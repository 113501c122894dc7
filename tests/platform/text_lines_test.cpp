// Text cut at line breaks, three ways: a file's lines, an output pane's pieces and a
// console line's breaks.
#include "platform/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelmo {
namespace {

using Lines = std::vector<std::string>;

TEST(TextLines, EveryKindOfBreakEndsALineAndAFinalBreakAddsNone) {
  struct Case {
    std::string text;
    Lines lines;   // splitLines: a file's lines
    Lines pieces;  // splitAtBreaks: what an output pane shows
  };
  const Case cases[] = {
      {"", {}, {""}},
      {"begin", {"begin"}, {"begin"}},
      {"begin\r\nend.\r\n", {"begin", "end."}, {"begin", "end.", ""}},
      {"begin\nend.", {"begin", "end."}, {"begin", "end."}},
      {"a\rb\r\n\r\nc", {"a", "b", "", "c"}, {"a", "b", "", "c"}},
      {"\r\n", {""}, {"", ""}},
      // LF CR is two breaks in a file: LF, then CR.
      {"a\n\r", {"a", ""}, {"a", "", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(splitLines(c.text), c.lines) << c.text;
    EXPECT_EQ(splitAtBreaks(c.text), c.pieces) << c.text;
  }
}

TEST(TextLines, AConsoleLineTakesLfCrAsOneBreakToo) {
  struct Case {
    std::string line;
    std::string shown;
  };
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a\r\nb", "a\nb"},
      {"a\n\rb", "a\nb"},
      {"a\rb\nc", "a\nb\nc"},
      {"a\r\n\r\nb", "a\n\nb"},
      {"a\n\r\n\rb", "a\n\nb"},
      {"end\r\n", "end\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(withLfBreaks(c.line), c.shown) << c.line;
}

}  // namespace
}  // namespace kelmo
