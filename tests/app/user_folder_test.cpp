// The user's folder that --user-folder starts in: made when missing, given the example
// settings script when it has no kelmo.ini, and never given it over a kelmo.ini of the
// user's; a folder that cannot be made, or an example that cannot be read, is a clear
// message that leaves nothing half-made behind.
#include "app/user_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

namespace kelmo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kExample = "// example\r\nkelmo_params.FileName := 'test.dat';\r\n";

class UserFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kelmo-user-folder-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "share");
    write(example(), kExample);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string example() const { return (root_ / "share" / "kelmo.ini").string(); }
  static void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> result;
    for (const auto& entry : fs::directory_iterator(folder)) result.insert(entry.path().filename().string());
    return result;
  }

  fs::path root_;
};

TEST_F(UserFolder, AMissingFolderIsMadeWithTheExample) {
  const fs::path folder = root_ / "Документы" / "kelmo";
  EXPECT_EQ(prepareUserFolder(folder.string(), example()), std::nullopt);
  EXPECT_EQ(read(folder / "kelmo.ini"), kExample);
  EXPECT_EQ(names(folder), std::set<std::string>{"kelmo.ini"});
  // Again: nothing changes.
  EXPECT_EQ(prepareUserFolder(folder.string(), example()), std::nullopt);
  EXPECT_EQ(names(folder), std::set<std::string>{"kelmo.ini"});
}

TEST_F(UserFolder, WhatTheUserHasIsLeftAsItIs) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& folder);
    std::set<std::string> expected;
  };
  const Case cases[] = {
      {"a folder with data but no kelmo.ini gets the example",
       [](const fs::path& f) { write(f / "test.dat", "run 1\r\n"); }, {"kelmo.ini", "test.dat"}},
      {"the user's kelmo.ini stays",
       [](const fs::path& f) {
         write(f / "kelmo.ini", "// mine\r\n");
         write(f / "test.dat", "run 1\r\n");
       },
       {"kelmo.ini", "test.dat"}},
      {"an empty kelmo.ini stays", [](const fs::path& f) { write(f / "kelmo.ini", ""); }, {"kelmo.ini"}},
      {"a link to a kelmo.ini elsewhere stays, even one that leads nowhere",
       [](const fs::path& f) { fs::create_symlink(f / ".." / "gone.ini", f / "kelmo.ini"); }, {"kelmo.ini"}},
  };
  for (const Case& c : cases) {
    const fs::path folder = root_ / "kelmo";
    fs::remove_all(folder);
    fs::create_directories(folder);
    c.make(folder);
    const bool hadSettings = fs::exists(fs::symlink_status(folder / "kelmo.ini"));
    const std::string before = hadSettings ? read(folder / "kelmo.ini") : "";
    EXPECT_EQ(prepareUserFolder(folder.string(), example()), std::nullopt) << c.name;
    EXPECT_EQ(names(folder), c.expected) << c.name;
    if (hadSettings) {
      EXPECT_EQ(read(folder / "kelmo.ini"), before) << c.name;
    } else {
      EXPECT_EQ(read(folder / "kelmo.ini"), kExample) << c.name;
    }
    if (fs::exists(folder / "test.dat")) {
      EXPECT_EQ(read(folder / "test.dat"), "run 1\r\n") << c.name;
    }
  }
  EXPECT_TRUE(fs::is_symlink(root_ / "kelmo" / "kelmo.ini"));
}

TEST_F(UserFolder, AFolderThatCannotBeMadeOrFilledIsAClearMessage) {
  write(root_ / "file", "not a folder");
  struct Case {
    fs::path folder;
    std::string example;
    std::string message;  // the whole problem, or its beginning when the system's reason follows
    bool reasonFollows;
  };
  const Case cases[] = {
      // A file where the folder, or one of its parents, should be (root may write anywhere,
      // so the file system's permissions would not stop this test's user).
      {root_ / "file", example(), "cannot make the folder \"" + (root_ / "file").string() + "\" for the user's settings and data: ", true},
      {root_ / "file" / "kelmo", example(), "cannot make the folder \"" + (root_ / "file" / "kelmo").string() + "\" for the user's settings and data: ", true},
      // No example to copy: the folder is made, but without a kelmo.ini, not with half of one.
      {root_ / "made" / "kelmo", (root_ / "share" / "missing.ini").string(),
       "cannot give \"" + (root_ / "made" / "kelmo").string() + "\" the example settings script: cannot read \"" +
           (root_ / "share" / "missing.ini").string() + "\": No such file or directory",
       false},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> problem = prepareUserFolder(c.folder.string(), c.example);
    ASSERT_TRUE(problem) << c.folder;
    if (c.reasonFollows) {
      EXPECT_EQ(problem->substr(0, c.message.size()), c.message) << *problem;
      EXPECT_GT(problem->size(), c.message.size()) << "no reason given: " << *problem;
    } else {
      EXPECT_EQ(*problem, c.message);
    }
  }
  EXPECT_EQ(read(root_ / "file"), "not a folder");
  EXPECT_TRUE(names(root_ / "made" / "kelmo").empty());
}

}  // namespace
}  // namespace kelmo
