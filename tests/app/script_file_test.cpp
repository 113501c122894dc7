// The settings script file and runScriptFile: reading and writing whole in Windows-1251
// with CR LF, the texts of a run, and the life of the script window around one call.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/run_script_file.h"
#include "app/settings_file.h"
#include "config/kelmo_params.h"
#include "platform/cp1251.h"
#include "script_test_support.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace kelmo {
namespace {

using Lines = std::vector<std::string>;

// A CR LF is added after every line including the last, so an empty line becomes a bare CR LF and
// an empty list gives an empty text.
TEST(ScriptLines, JoinEndsEveryLineWithCrLf) {
  EXPECT_EQ(joinScriptLines({"begin", "", "end."}), "begin\r\n\r\nend.\r\n");
  EXPECT_EQ(joinScriptLines({}), "");
}

// The file is written in Windows-1251 with LF ends and no end after the last line; reading gives
// UTF-8 lines, and writing them back gives Windows-1251 with CR LF after each line.
TEST(ScriptFile, ReadsWindows1251AndWritesItBackWithCrLf) {
  test::TempDir dir;
  const std::string file = dir.file("kelmo.ini");
  const std::string utf8 = "begin\n  writeLn('Привет, стенд');\nend.";
  test::writeBytes(file, utf8ToCp1251(utf8));

  const Lines lines = readScriptFile(file);
  EXPECT_EQ(lines, (Lines{"begin", "  writeLn('Привет, стенд');", "end."}));

  writeScriptFile(file, lines);
  EXPECT_EQ(test::readBytes(file), utf8ToCp1251("begin\r\n  writeLn('Привет, стенд');\r\nend.\r\n"));
}

TEST(ScriptFile, AFileInUtf8IsReadAsUtf8AndSavedInWindows1251) {
  test::TempDir dir;
  const std::string file = dir.file("utf8.pas");
  // The same UTF-8 text is tried without and with the UTF-8 byte order mark; both read the same
  // lines, and the saved file has no mark and is in Windows-1251.
  for (const std::string& bom : {std::string(), std::string("\xEF\xBB\xBF")}) {
    test::writeBytes(file, bom + "begin\r\n  writeLn('Привет');\r\nend.\r\n");
    const Lines lines = readScriptFile(file);
    EXPECT_EQ(lines, (Lines{"begin", "  writeLn('Привет');", "end."})) << bom.size();
    writeScriptFile(file, lines);
    EXPECT_EQ(test::readBytes(file), utf8ToCp1251("begin\r\n  writeLn('Привет');\r\nend.\r\n"));
  }
}

// The 10000 old bytes give way to the 6 new ones, so the old content is not overwritten in place
// and nothing of it is left after the new content.
TEST(ScriptFile, WritingReplacesTheWholeFile) {
  test::TempDir dir;
  const std::string file = dir.file("kelmo.ini");
  test::writeBytes(file, std::string(10000, 'x'));
  writeScriptFile(file, {"end."});
  EXPECT_EQ(test::readBytes(file), "end.\r\n");
}

// Each message is the Russian prefix, the quoted path and the system's reason text; the action
// must throw SettingsFileError, or the case fails.
TEST(ScriptFile, FailuresNameTheFileAndTheReason) {
  test::TempDir dir;
  const std::string missing = dir.file("missing.ini");
  const std::string noFolder = dir.file("no-such-folder/kelmo.ini");
  const std::string folder = dir.file("folder.ini");
  std::filesystem::create_directory(folder);

  struct Case {
    std::string what;
    std::function<void()> action;
    std::string message;
  };
  const Case cases[] = {
      {"read missing", [&] { readScriptFile(missing); },
       "Не удалось прочитать файл \"" + missing + "\": No such file or directory"},
      {"read folder", [&] { readScriptFile(folder); }, "Не удалось прочитать файл \"" + folder + "\": Is a directory"},
      {"write into missing folder", [&] { writeScriptFile(noFolder, {"end."}); },
       "Не удалось записать файл \"" + noFolder + "\": No such file or directory"},
      {"write over folder", [&] { writeScriptFile(folder, {"end."}); },
       "Не удалось записать файл \"" + folder + "\": Is a directory"},
  };
  for (const Case& c : cases) {
    try {
      c.action();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const SettingsFileError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
  }
  // The failed write over the folder leaves it a folder.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

#ifndef _WIN32
// A disk that fills up during a save: the process's file size limit stops the write after
// the first bytes, as a full file system would. The old settings stay whole.
TEST(ScriptFile, ASaveThatFailsHalfWayLeavesTheOldFileWhole) {
  test::TempDir dir;
  const std::string file = dir.file("kelmo.ini");
  const std::string old = utf8ToCp1251("begin\r\n  writeLn('старый');\r\nend.\r\n");
  test::writeBytes(file, old);

  // With SIGXFSZ ignored, a write past the limit fails instead of the signal's default action
  // ending the process.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  rlimit limit = previous;
  // Eight bytes is far less than the 200 new lines, so the save stops early.
  limit.rlim_cur = 8;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::string message;
  try {
    writeScriptFile(file, Lines(200, "  writeLn('новый');"));
  } catch (const SettingsFileError& e) {
    message = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(message, "Не удалось записать файл \"" + file + "\": File too large");
  EXPECT_EQ(test::readBytes(file), old);
  // A single entry means that no other file is left beside the settings file after the failed
  // save.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}
#endif

// A fresh global object for each test, so checks of default values start from the defaults.
class ScriptRunTexts : public ::testing::Test {
 protected:
  void SetUp() override { createGlobalParams(); }
};

TEST_F(ScriptRunTexts, ASuccessfulRunShowsTheCompileTextTheLinesAndSuccess) {
  // 'a'#13#10'b' holds a CR LF, so that writeLn shows up as the two pane lines "a" and "b".
  const test::ScriptRun run = test::runScriptText("begin\r\n  writeLn('hi');\r\n  writeLn('a'#13#10'b');\r\nend.\r\n");
  EXPECT_TRUE(run.succeeded);
  EXPECT_FALSE(run.shown);
  EXPECT_EQ(run.pane, (Lines{"Compiled Script: ", "Succesfully compiled", "", "hi", "a", "b", "Succesfully Executed"}));
}

TEST_F(ScriptRunTexts, ACompileErrorShowsItsMessageWithRowAndColumnAndNothingRuns) {
  const test::ScriptRun run = test::runScriptText("begin\r\n  kelmo_params.airDelay := 5;\r\n  writeLn('x')\r\n  writeLn('y');\r\nend.\r\n");
  EXPECT_FALSE(run.succeeded);
  EXPECT_TRUE(run.shown);
  ASSERT_GE(run.pane.size(), 3u);
  EXPECT_EQ(run.pane.front(), "Compiled Script: ");
  EXPECT_EQ(run.pane[1].rfind("[Error] (3:15): ", 0), 0u) << run.pane[1];
  EXPECT_EQ(run.pane.back(), "");
  EXPECT_EQ(test::joined(run.pane).find("Succesfully"), std::string::npos);
  EXPECT_EQ(kelmo_params().airDelay, 0);
}

// Length counts the 11 letters of 'Привет, мир', and 207 is the byte of 'П' in Windows-1251; s[9]
// is 'м', so the file name 'Опыт м.dat' has 10 letters, and StrToInt then fails the run.
TEST_F(ScriptRunTexts, RussianTextCountsLettersInsideAndShowsReadableOutside) {
  const test::ScriptRun run = test::runScriptText(
      "var s: string; i: Integer;\r\nbegin\r\n  s := 'Привет, мир';\r\n"
      "  writeLn(IntToStr(Length(s)) + ' ' + Copy(s, 1, 6) + ' ' + IntToStr(Ord(s[1])));\r\n"
      "  kelmo_params.FileName := 'Опыт ' + s[9] + '.dat';\r\n"
      "  writeLn(IntToStr(Length(kelmo_params.FileName)));\r\n"
      "  i := StrToInt(s);\r\nend.\r\n");
  EXPECT_FALSE(run.succeeded);
  EXPECT_EQ(kelmo_params().FileName, "Опыт м.dat");
  const std::string pane = test::joined(run.pane);
  EXPECT_NE(pane.find("11 Привет 207"), std::string::npos) << pane;
  EXPECT_NE(pane.find("\n10\n"), std::string::npos) << pane;
  EXPECT_NE(pane.find("'Привет, мир' is not a valid integer value"), std::string::npos) << pane;
}

// An empty text fails to compile, and its second pane line starts with "[Error] ".
TEST_F(ScriptRunTexts, AnEmptyFileDoesNotCompile) {
  const test::ScriptRun run = test::runScriptText("");
  EXPECT_FALSE(run.succeeded);
  EXPECT_TRUE(run.shown);
  ASSERT_GE(run.pane.size(), 2u);
  EXPECT_EQ(run.pane[1].rfind("[Error] ", 0), 0u) << test::joined(run.pane);
}

// With only a writeLn, the period stays at 200 and the file name at test.dat.
TEST_F(ScriptRunTexts, AScriptThatOnlyWritesALineKeepsTheDefaults) {
  const test::ScriptRun run = test::runScriptText("begin\r\n  writeLn('defaults');\r\nend.\r\n");
  EXPECT_TRUE(run.succeeded);
  EXPECT_EQ(kelmo_params().DATA_QUERY_PERIOD_MS, 200);
  EXPECT_EQ(kelmo_params().FileName, "test.dat");
}

// A window that records what runScriptFile does with it.
struct WindowLog {
  std::vector<std::string> calls;
  bool compileResult = false;
  bool showResult = false;
  ScriptWindow* created = nullptr;
  bool fmScripterWasTheWindow = true;
};

// Each call is recorded; loadFile throws for an empty name to act as an unreadable file, and the
// destructor records "destroyed" so a test can see that the window was freed.
class RecordingWindow final : public ScriptWindow {
 public:
  explicit RecordingWindow(WindowLog& log) : log_(log) { log_.created = this; }
  ~RecordingWindow() override { log_.calls.push_back("destroyed"); }
  void loadFile(const std::string& fileName) override {
    record("load");
    if (fileName.empty()) throw SettingsFileError("cannot read");
  }
  bool compileAndRun() override {
    record("run");
    return log_.compileResult;
  }
  bool showModal() override {
    record("show");
    return log_.showResult;
  }
  void writeLn(const std::string&) override {}

 private:
  void record(const char* call) {
    log_.calls.emplace_back(call);
    if (fmScripter != this) log_.fmScripterWasTheWindow = false;
  }
  WindowLog& log_;
};

// Swaps in a factory that makes recording windows, and restores the previous factory afterwards.
class RunScriptFile : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = setScriptWindowFactory([this] { return std::make_unique<RecordingWindow>(log_); });
  }
  void TearDown() override { setScriptWindowFactory(std::move(previous_)); }

  WindowLog log_;
  ScriptWindowFactory previous_;
};

// A silent run loads and runs, and on success it returns true without a window; if the run fails
// it shows the window and returns showModal's answer. A shown-window run never compiles and
// returns showModal's answer. In each case the window ends up destroyed and fmScripter is null.
TEST_F(RunScriptFile, SilentRunAndShownWindowOutcomes) {
  struct Case {
    bool showWindow;
    bool compileResult;
    bool showResult;
    Lines calls;
    bool result;
  };
  const Case cases[] = {
      {false, true, false, {"load", "run", "destroyed"}, true},
      {false, false, false, {"load", "run", "show", "destroyed"}, false},
      {false, false, true, {"load", "run", "show", "destroyed"}, true},
      {true, true, false, {"load", "show", "destroyed"}, false},
      {true, false, true, {"load", "show", "destroyed"}, true},
  };
  for (const Case& c : cases) {
    log_ = WindowLog{};
    log_.compileResult = c.compileResult;
    log_.showResult = c.showResult;
    EXPECT_EQ(tRunScriptFromFile::runScriptFile("kelmo.ini", c.showWindow), c.result);
    EXPECT_EQ(log_.calls, c.calls);
    EXPECT_TRUE(log_.fmScripterWasTheWindow);
    EXPECT_EQ(fmScripter, nullptr);
  }
  // runSettingsScript acts as a silent run: with compileResult false it shows the window and
  // returns false. editSettingsScript acts as a shown-window run.
  log_ = WindowLog{};
  EXPECT_FALSE(runSettingsScript("kelmo.ini"));
  EXPECT_EQ(log_.calls, (Lines{"load", "run", "show", "destroyed"}));
  log_ = WindowLog{};
  editSettingsScript("kelmo.ini");
  EXPECT_EQ(log_.calls, (Lines{"load", "show", "destroyed"}));
}

// The loadFile exception leaves runScriptFile unchanged, yet the window is still destroyed and
// fmScripter is cleared.
TEST_F(RunScriptFile, AnUnreadableFileLeavesWithTheErrorAndTheWindowIsDestroyed) {
  EXPECT_THROW(tRunScriptFromFile::runScriptFile("", false), SettingsFileError);
  EXPECT_EQ(log_.calls, (Lines{"load", "destroyed"}));
  EXPECT_EQ(fmScripter, nullptr);
}

}  // namespace
}  // namespace kelmo
