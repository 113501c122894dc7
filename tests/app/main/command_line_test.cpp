// kelmo's own options as a user gives them: the help, and what is refused before anything
// starts (exit code 2 with a message naming the mistake).
#include <gtest/gtest.h>

#include <string>

#include "process.h"

namespace kelmo::testing {
namespace {

TEST(CommandLine, HelpListsEveryOptionOfKelmoAndOfReport) {
  const ScratchFolder folder{"kelmo_command_line"};
  for (const char* help : {"--help", "-h"}) {
    const Outcome o = folder.run(help);
    EXPECT_EQ(o.exitCode, 0) << help;
    EXPECT_EQ(o.err, "") << help;
    for (const char* row : {"  --run-script FILE ", "  --headless ", "  --duration SECONDS ", "  --review FILE ",
                            "  -h, --help ", "  --version ", "Usage: kelmo report FILE [OPTION]...", "  --run N ",
                            "  --stats ", "  --csv OUT ", "  --plot OUT "}) {
      EXPECT_NE(o.out.find(row), std::string::npos) << help << ": no '" << row << "' in\n" << o.out;
    }
  }
}

TEST(CommandLine, RefusesRepeatedOptionsAndModesThatCannotGoTogether) {
  const ScratchFolder folder{"kelmo_command_line"};
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"--review a.dat --review b.dat", "option '--review' given twice"},
      {"--headless --duration 1 --duration 2", "option '--duration' given twice"},
      {"--headless --headless", "option '--headless' given twice"},
      {"--run-script a.ini --review b.dat", "--run-script and --review cannot go together"},
      {"--headless --run-script a.ini", "--headless and --run-script cannot go together"},
      {"--review a.dat --headless", "--review and --headless cannot go together"},
      {"--duration 5", "--duration applies only with --headless"},
      {"--headless --duration x", "--duration needs a positive number of seconds, not 'x'"},
      {"--run-script", "--run-script needs a file name"},
      {"--review", "--review needs a data file"},
      {"--run-script a.ini extra", "--run-script takes no other options"},
      {"--headless extra", "unknown option 'extra'"},
      {"--no-such-option", "unknown option '--no-such-option'"},
  };
  for (const Case& c : cases) {
    // No display: a refusal that came too late would fail to open the window instead.
    const Outcome o = folder.run(c.args, "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(o.exitCode, 2) << c.args;
    EXPECT_EQ(o.err, "kelmo: " + c.message + "\nTry 'kelmo --help' for more information.\n") << c.args;
    EXPECT_EQ(o.out, "") << c.args;
  }
}

}  // namespace
}  // namespace kelmo::testing
