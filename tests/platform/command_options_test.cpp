// A command's options as a table: what it takes, what it refuses and the help it prints.
#include "platform/command_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelmo {
namespace {

// A command of the usual shape: two modes, an option that applies only with one of them,
// a flag with a short name.
constexpr CommandOption kOptions[] = {
    {.name = "--review", .value = "FILE", .valueWanted = "a data file", .help = "look at a file", .mode = true},
    {.name = "--headless", .help = "run without a window\nuntil Ctrl-C", .mode = true},
    {.name = "--duration",
     .value = "SECONDS",
     .valueWanted = "a number of seconds",
     .help = "stop after SECONDS",
     .appliesOnlyWith = "--headless"},
    {.name = "--help", .shortName = "-h", .help = "show this help"},
};

using Args = std::vector<std::string>;

TEST(CommandOptions, TakesOptionsWithAndWithoutValuesAndLeavesTheRest) {
  const ParsedOptions p =
      parseCommandOptions(kOptions, {"-platform", "offscreen", "--headless", "--duration", "-5", "-h", "data.dat"});
  ASSERT_FALSE(p.error) << *p.error;
  EXPECT_TRUE(p.has("--headless"));
  EXPECT_TRUE(p.has("--help"));  // by its short name
  EXPECT_FALSE(p.has("--review"));
  // A value is taken as it stands, a leading dash too.
  EXPECT_EQ(p.value("--duration"), "-5");
  EXPECT_EQ(p.value("--headless"), "");
  EXPECT_EQ(p.value("--review"), std::nullopt);
  EXPECT_EQ(p.rest, (Args{"-platform", "offscreen", "data.dat"}));
}

TEST(CommandOptions, RefusesWithTheFirstMistakeOfTheCommandLine) {
  struct Case {
    Args args;
    std::string error;
  };
  const Case cases[] = {
      {{"--colour"}, "unknown option '--colour'"},
      {{"--review"}, "--review needs a data file"},
      {{"--review", ""}, "--review needs a data file"},
      {{"--headless", "--duration"}, "--duration needs a number of seconds"},
      {{"--review", "a.dat", "--review", "b.dat"}, "option '--review' given twice"},
      {{"--headless", "--headless"}, "option '--headless' given twice"},
      {{"-h", "--help"}, "option '--help' given twice"},
      {{"--duration", "5"}, "--duration applies only with --headless"},
      {{"--review", "a.dat", "--headless"}, "--review and --headless cannot go together"},
      {{"--headless", "--review", "a.dat"}, "--headless and --review cannot go together"},
      // Parsing stops at the first mistake; a later one is not reached.
      {{"--review", "a.dat", "--review", "--colour"}, "option '--review' given twice"},
      {{"--colour", "--review"}, "unknown option '--colour'"},
  };
  for (const Case& c : cases) {
    const ParsedOptions p = parseCommandOptions(kOptions, c.args);
    ASSERT_TRUE(p.error) << c.error;
    EXPECT_EQ(*p.error, c.error);
  }
}

TEST(CommandOptions, HelpHasARowPerOptionWithItsValueAndTheTextInAColumn) {
  EXPECT_EQ(commandOptionsHelp(kOptions),
            "  --review FILE       look at a file\n"
            "  --headless          run without a window\n"
            "                      until Ctrl-C\n"
            "  --duration SECONDS  stop after SECONDS\n"
            "  -h, --help          show this help\n");
}

}  // namespace
}  // namespace kelmo
