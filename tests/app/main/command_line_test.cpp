// kelmo's own options as a user gives them: the help, what is refused before anything
// starts (exit code 2 with a message naming the mistake), and the user's folder and the
// simulated module that the desktop entry and the Windows shortcuts ask for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
                            "  --user-folder ", "  --simulated ", "  -h, --help ", "  --version ", "Usage: kelmo report FILE [OPTION]...", "  --run N ",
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

// The example settings script the build puts where the installed program finds it.
const fs::path kTreeExample = fs::path(KELMO_BINARY_DIR) / "src" / "share" / "kelmo" / "kelmo.ini";

// HOME in the scratch folder, without an XDG documents folder: the user's folder is ~/kelmo.
// unset: more variables to take away ("-u DISPLAY").
std::string homeIn(const ScratchFolder& folder, const std::string& unset = "") {
  return "env -u XDG_CONFIG_HOME -u XDG_DOCUMENTS_DIR " + unset + " HOME='" + (folder.path() / "home").string() + "'";
}

TEST(CommandLine, UserFolderIsMadeWithTheExampleAndKeepsTheUsersSettings) {
  const ScratchFolder folder{"kelmo_user_folder"};
  fs::create_directories(folder.path() / "home");
  const fs::path user = folder.path() / "home" / "kelmo";

  Outcome o = folder.run("--user-folder --headless --duration 1", homeIn(folder));
  ASSERT_EQ(o.exitCode, 0) << o.err;
  ASSERT_TRUE(fs::exists(kTreeExample)) << kTreeExample;
  EXPECT_EQ(fileText(user / "kelmo.ini"), fileText(kTreeExample));
  const std::string firstRun = fileText(user / "test.dat");
  EXPECT_NE(firstRun.find("\n"), std::string::npos) << "no data lines in ~/kelmo/test.dat";
  EXPECT_FALSE(fs::exists(folder.path() / "test.dat")) << "the run wrote in the folder it was started in";

  // The user's own settings name another data file: they are used, and kept.
  std::string mine = fileText(kTreeExample);
  const std::size_t name = mine.find("'test.dat'");
  ASSERT_NE(name, std::string::npos) << "the example names no test.dat";
  mine.replace(name, 10, "'mine.dat'");
  std::ofstream(user / "kelmo.ini", std::ios::binary) << mine;
  o = folder.run("--user-folder --headless --duration 1", homeIn(folder));
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(fileText(user / "kelmo.ini"), mine);
  EXPECT_FALSE(fileText(user / "mine.dat").empty());
  EXPECT_EQ(fileText(user / "test.dat"), firstRun);
}

TEST(CommandLine, UserFolderThatCannotBeMadeEndsTheStartWithItsReason) {
  const ScratchFolder folder{"kelmo_user_folder"};
  fs::create_directories(folder.path() / "home");
  std::ofstream(folder.path() / "home" / "kelmo") << "a file, not a folder";
  for (const char* args : {"--user-folder --headless", "--user-folder --run-script kelmo.ini", "--user-folder"}) {
    const Outcome o = folder.run(args, homeIn(folder, "-u DISPLAY -u WAYLAND_DISPLAY"));
    EXPECT_EQ(o.exitCode, 2) << args;
    const std::string expected =
        "kelmo: cannot make the folder \"" + (folder.path() / "home" / "kelmo").string() + "\" for the user's settings and data: ";
    EXPECT_EQ(o.err.substr(0, expected.size()), expected) << args << ": " << o.err;
    EXPECT_EQ(o.out, "") << args;
  }
}

TEST(CommandLine, SimulatedRunsOnTheSimulatedModuleWhateverTheEnvironmentSays) {
  const ScratchFolder folder{"kelmo_simulated"};
  fs::copy_file(kTreeExample, folder.path() / "kelmo.ini");
  Outcome o = folder.run("--headless --duration 1", "env KELMO_MODULE_LIBRARY=Lusbapi.dll");
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_NE(o.err.find("KELMO_MODULE_LIBRARY=Lusbapi.dll"), std::string::npos) << o.err;
  o = folder.run("--simulated --headless --duration 1", "env KELMO_MODULE_LIBRARY=Lusbapi.dll");
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_FALSE(fileText(folder.path() / "test.dat").empty());
}

}  // namespace
}  // namespace kelmo::testing
