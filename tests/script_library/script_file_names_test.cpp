// File names of scripts confined to one folder: names inside it resolve there, whatever
// the current folder; absolute names and names that climb out are refused with an error the
// script can catch, and nothing is read, written or removed outside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "script/script_engine.h"
#include "script_library/script_file_names.h"
#include "script_library/standard_library.h"

namespace kelmo::script_library {
namespace {

namespace fs = std::filesystem;

struct NameCase {
  const char* name;
  bool allowed;
};

const NameCase kNames[] = {
    {"list.txt", true},         {"sub/list.txt", true},     {"./list.txt", true},    {"", true},
    {"/etc/passwd", false},     {"../list.txt", false},     {"sub/../../x", false},  {"sub/..", false},
    {"..", false},              {"//server/share/x", false},
};

// Each allowed name must come back as exactly folder / name: "./list.txt" keeps its dot segment
// and "" gives folder / "". The folder is never created here, so resolving does not need it on
// disk.
TEST(ScriptFileNames, ConfinedNamesResolveInsideTheFolderOrAreRefused) {
  const fs::path folder = fs::temp_directory_path() / "kelmo-names";
  const ScriptFileNames names = ScriptFileNames::inside(folder);
  for (const NameCase& c : kNames) {
    // Names the table entry in any failure, since every entry runs in this one test.
    SCOPED_TRACE(c.name);
    if (c.allowed) {
      EXPECT_EQ(names.resolve(c.name), folder / c.name);
    } else {
      EXPECT_THROW(names.resolve(c.name), std::runtime_error);
    }
  }
}

// A default-constructed ScriptFileNames confines nothing: climbing and absolute names come back
// unchanged.
TEST(ScriptFileNames, UnconfinedNamesAreTakenAsTheyAre) {
  const ScriptFileNames anywhere;
  EXPECT_EQ(anywhere.resolve("../list.txt"), fs::path("../list.txt"));
  EXPECT_EQ(anywhere.resolve("/tmp/list.txt"), fs::path("/tmp/list.txt"));
}

// The root is random, and the confined "scripts" folder sits one level below it. This leaves room
// above the folder for files the scripts must not reach, which the tests then check on disk.
class ConfinedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kelmo-confined-" + std::to_string(std::random_device{}()));
    folder_ = root_ / "scripts";
    fs::create_directories(folder_);
    // Only the plug-ins' file names are confined to folder_, and the current folder is never
    // changed. Names therefore resolve inside folder_ whatever the process's current folder is.
    for (auto& plugin : standardImports(dialogs_, ScriptFileNames::inside(folder_))) engine_.addPlugin(plugin);
    // Lines the script writes with writeLn are collected in output_ for comparison.
    engine_.setOnCompile([this](script::CompileContext& ctx) {
      ctx.declareRoutine("procedure writeLn(const Message: string);", [this](script::NativeCall& call) {
        output_.push_back(call.arg(0).asString());
        return script::Value();
      });
    });
  }
  // The error_code overload keeps a failed cleanup from throwing out of TearDown.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Dialog lines are thrown away; only writeLn output is compared.
  ScreenlessDialogs dialogs_{[](const std::string&) {}};
  script::ScriptEngine engine_;
  fs::path root_, folder_;
  std::vector<std::string> output_;
};

// The script first works inside the folder: it saves, makes sub/inner, moves the list there and
// reloads it. Attempt then tries seven ways out, one per case branch. Each must raise an exception
// the script catches, so every line reads "n: message" and none reads "n allowed".
TEST_F(ConfinedLibrary, FilesInsideTheFolderWorkAndOutsideOnesAreRefused) {
  // outside.txt lies one level above the folder, the place "../outside.txt" would reach if it were
  // not refused.
  std::ofstream(root_ / "outside.txt") << "kept\n";
  const char* script =
      "var l: TStringList; sr: TSearchRec;\n"
      "procedure Attempt(const what: string; n: integer);\n"
      "begin\n"
      "  try\n"
      "    case n of\n"
      "      0: l.SaveToFile('../escaped.txt');\n"
      "      1: l.LoadFromFile('../outside.txt');\n"
      "      2: DeleteFile('../outside.txt');\n"
      "      3: RenameFile('list.txt', '../moved.txt');\n"
      "      4: ForceDirectories('/tmp/kelmo-never');\n"
      "      5: FindFirst('../*', faAnyFile, sr);\n"
      "      6: FileSetReadOnly('../outside.txt', True);\n"
      "    end;\n"
      "    writeLn(what + ' allowed');\n"
      "  except\n"
      "    writeLn(what + ': ' + ExceptionMessage);\n"
      "  end;\n"
      "end;\n"
      "var i: integer;\n"
      "begin\n"
      "  l := TStringList.Create;\n"
      "  l.Add('a=1');\n"
      "  l.SaveToFile('list.txt');\n"
      "  if ForceDirectories('sub/inner') and RenameFile('list.txt', 'sub/inner/moved.txt') then writeLn('moved');\n"
      "  l.Clear;\n"
      "  l.LoadFromFile('sub/inner/moved.txt');\n"
      "  writeLn(l.Values['a'] + ' ' + BoolToStr(FileExists('list.txt'), True));\n"
      "  for i := 0 to 6 do Attempt(IntToStr(i), i);\n"
      "end.";
  // On a compile failure, the first compiler message is reported.
  ASSERT_TRUE(engine_.compile(script)) << script::formatMessage(engine_.messages().front());
  ASSERT_TRUE(engine_.execute()) << engine_.errorText();
  // "1 False" means the moved file still holds a=1 and list.txt no longer exists after the rename.
  const std::vector<std::string> expected = {
      "moved",
      "1 False",
      "0: Cannot access file \"../escaped.txt\": it lies outside the script's folder",
      "1: Cannot access file \"../outside.txt\": it lies outside the script's folder",
      "2: Cannot access file \"../outside.txt\": it lies outside the script's folder",
      "3: Cannot access file \"../moved.txt\": it lies outside the script's folder",
      "4: Cannot access file \"/tmp/kelmo-never\": it lies outside the script's folder",
      "5: Cannot access file \"../\": it lies outside the script's folder",
      "6: Cannot access file \"../outside.txt\": it lies outside the script's folder",
  };
  EXPECT_EQ(output_, expected);
  EXPECT_TRUE(fs::is_regular_file(folder_ / "sub" / "inner" / "moved.txt"));
  EXPECT_TRUE(fs::is_regular_file(root_ / "outside.txt"));
  // The owner's write bit is still set, so FileSetReadOnly changed nothing outside.
  EXPECT_NE(fs::status(root_ / "outside.txt").permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_FALSE(fs::exists(root_ / "escaped.txt"));
  EXPECT_FALSE(fs::exists(root_ / "moved.txt"));
  EXPECT_FALSE(fs::exists("/tmp/kelmo-never"));
}

// A search reaches the confined folder, whatever the current one, and finds nothing above it.
TEST_F(ConfinedLibrary, SearchesRunInsideTheFolder) {
  // One .txt file inside and one above; the search must list only the inside one.
  std::ofstream(folder_ / "inside.txt") << "x";
  std::ofstream(root_ / "outside.txt") << "x";
  // The C++ escape gives the script '.\*.txt'. A backslash-separated pattern with attribute mask 0
  // still finds inside.txt and returns 0.
  ASSERT_TRUE(engine_.compile(
      "var sr: TSearchRec; r: Integer;\n"
      "begin\n"
      "  r := FindFirst('*.txt', faAnyFile, sr);\n"
      "  while r = 0 do begin writeLn(sr.Name); r := FindNext(sr); end;\n"
      "  FindClose(sr);\n"
      "  writeLn(IntToStr(FindFirst('.\\*.txt', 0, sr)) + ' ' + sr.Name);\n"
      "end."));
  ASSERT_TRUE(engine_.execute()) << engine_.errorText();
  EXPECT_EQ(output_, (std::vector<std::string>{"inside.txt", "0 inside.txt"}));
}

#ifndef _WIN32
// Linux has no hidden bit or drives: a name with a leading dot is hidden (so a search
// without faHidden passes it over), and only drive 0, the current folder's, has a disk. A
// link is what it points to, and faSymLink.
TEST_F(ConfinedLibrary, OnLinuxDotNamesAreHiddenLinksMarkedAndOnlyTheCurrentDriveHasADisk) {
  // A dot file, a plain file, and a relative link pointing at the plain file.
  std::ofstream(folder_ / ".settings") << "x";
  std::ofstream(folder_ / "plain") << "x";
  fs::create_symlink("plain", folder_ / "link");
  ASSERT_TRUE(engine_.compile(
      "var sr: TSearchRec; r: Integer; s: string;\n"
      "begin\n"
      "  r := FindFirst('*', faAnyFile - faDirectory, sr);\n"
      "  while r = 0 do begin s := s + ' ' + sr.Name + ':' + IntToStr(sr.Attr); r := FindNext(sr); end;\n"
      "  writeLn('all' + s);\n"
      "  s := '';\n"
      "  r := FindFirst('*', 0, sr);\n"
      "  while r = 0 do begin s := s + ' ' + sr.Name; r := FindNext(sr); end;\n"
      "  writeLn('not hidden' + s);\n"
      "  writeLn(IntToStr(FileGetAttr('.settings')) + ' ' + IntToStr(FileGetAttr('.')));\n"
      "  writeLn(IntToStr(DiskFree(3)) + ' ' + IntToStr(DiskSize(3)) + ' ' + BoolToStr(DiskSize(0) > 0, True));\n"
      "end."));
  ASSERT_TRUE(engine_.execute()) << engine_.errorText();
  // Beside plain's 32, .settings adds 2 and link adds 1024: the hidden and link marks. The mask-0
  // search passes .settings over, and the folder itself reads 16. Drive 3 has no disk, so DiskFree
  // and DiskSize give -1, while drive 0 reports a size.
  EXPECT_EQ(output_, (std::vector<std::string>{"all .settings:34 link:1056 plain:32", "not hidden link plain", "34 16", "-1 -1 True"}));
}
#endif

}  // namespace
}  // namespace kelmo::script_library
