// The user's documents folder on Linux, as xdg-user-dir names it (and as the desktop entry's
// launcher chose before kelmo did): user-dirs.dirs first, then $XDG_DOCUMENTS_DIR, and the
// home folder whenever that names none, the home folder itself, or a folder that is not there.
#include "platform/documents_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace kelmo {
namespace {

namespace fs = std::filesystem;

// A home folder of the test's own, with HOME and the XDG variables pointing at it; the
// variables are put back afterwards.
class DocumentsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() / ("kelmo-documents-" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_ / ".config");
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
      saved_[i] ? setenv(kVariables[i], saved_[i]->c_str(), 1) : unsetenv(kVariables[i]);
    }
    fs::remove_all(home_);
  }
  void writeUserDirs(const fs::path& configHome, const std::string& text) const {
    fs::create_directories(configHome);
    std::ofstream(configHome / "user-dirs.dirs") << text;
  }
  std::string found() const {
    std::string error;
    const std::optional<std::string> folder = documentsFolder(error);
    EXPECT_TRUE(folder) << error;
    return folder.value_or("(none)");
  }

  static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"};
  fs::path home_;
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(DocumentsFolder, ReadsUserDirsAsTheShellWouldAndFallsBackToHome) {
  fs::create_directories(home_ / "Документы");
  fs::create_directories(home_ / "My \"docs\"");
  fs::create_directories(home_ / "elsewhere");
  const std::string home = home_.string();
  struct Case {
    std::string userDirs;  // the file's text; empty: no file
    std::string expected;
  };
  const Case cases[] = {
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n",
       home + "/Документы"},
      {"XDG_DOCUMENTS_DIR=\"" + home + "/elsewhere\"\n", home + "/elsewhere"},
      // The shell's escapes inside the quotes.
      {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"docs\\\"\"\n", home + "/My \"docs\""},
      // The last line that sets it wins; comments and other keys do not count.
      {"XDG_DOCUMENTS_DIR=\"$HOME/elsewhere\"\n#XDG_DOCUMENTS_DIR=\"$HOME/x\"\nXDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n",
       home + "/Документы"},
      // The home folder itself, a folder that is not there, or no entry: the home folder.
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", home},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", home},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", home},
      {"XDG_MUSIC_DIR=\"$HOME/elsewhere\"\n", home},
      {"", home},
      // Neither $HOME nor an absolute path: no folder the shell would find either.
      {"XDG_DOCUMENTS_DIR=\"Документы\"\n", home},
      {"XDG_DOCUMENTS_DIR=$HOME/elsewhere\n", home},
  };
  for (const Case& c : cases) {
    fs::remove(home_ / ".config" / "user-dirs.dirs");
    if (!c.userDirs.empty()) writeUserDirs(home_ / ".config", c.userDirs);
    EXPECT_EQ(found(), c.expected) << c.userDirs;
  }
}

TEST_F(DocumentsFolder, TakesXdgConfigHomeAndThenTheEnvironment) {
  fs::create_directories(home_ / "Документы");
  fs::create_directories(home_ / "elsewhere");
  // The variable alone, without a file.
  setenv("XDG_DOCUMENTS_DIR", (home_ / "elsewhere").c_str(), 1);
  EXPECT_EQ(found(), (home_ / "elsewhere").string());
  // The file overrides the variable, as sourcing it in the shell does; ~/.config is not
  // read when XDG_CONFIG_HOME names another folder.
  writeUserDirs(home_ / ".config", "XDG_DOCUMENTS_DIR=\"$HOME/Nowhere\"\n");
  writeUserDirs(home_ / "config", "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n");
  setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
  EXPECT_EQ(found(), (home_ / "Документы").string());
}

TEST_F(DocumentsFolder, WithoutAHomeFolderSaysSo) {
  for (const char* home : {"", "relative/home"}) {
    setenv("HOME", home, 1);
    std::string error;
    EXPECT_FALSE(documentsFolder(error)) << home;
    EXPECT_NE(error.find("HOME"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace kelmo
