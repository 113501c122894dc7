#include "platform/documents_folder.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/program_environment.h"

namespace kelmo {

namespace {

// A value of user-dirs.dirs, which the shell reads: "$HOME/Documents" or an absolute path
// in double quotes, with '\' escaping the next character. Anything else is no folder.
std::optional<std::string> userDirsValue(std::string_view quoted, const std::string& home) {
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
  const std::string_view inner = quoted.substr(1, quoted.size() - 2);
  std::string value;
  std::string_view rest = inner;
  constexpr std::string_view kHome = "$HOME";
  if (rest.substr(0, kHome.size()) == kHome && (rest.size() == kHome.size() || rest[kHome.size()] == '/')) {
    value = home;
    rest.remove_prefix(kHome.size());
  } else if (rest.empty() || rest.front() != '/') {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '\\' && i + 1 < rest.size()) ++i;
    value += rest[i];
  }
  return value;
}

// XDG_DOCUMENTS_DIR of user-dirs.dirs, the last line that sets it winning as in the shell.
std::optional<std::string> userDirsDocuments(const std::string& home) {
  const std::string configHome = environmentVariable("XDG_CONFIG_HOME").value_or("");
  const std::filesystem::path config =
      (configHome.empty() ? std::filesystem::path(home) / ".config" : std::filesystem::path(configHome)) /
      "user-dirs.dirs";
  std::ifstream in(config);
  std::optional<std::string> documents;
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
  for (std::string line; std::getline(in, line);) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
    std::string_view value = std::string_view(line).substr(start + kKey.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) {
      value.remove_suffix(1);
    }
    if (std::optional<std::string> folder = userDirsValue(value, home)) documents = std::move(folder);
  }
  return documents;
}

}  // namespace

std::optional<std::string> documentsFolder(std::string& error) {
  const std::string home = environmentVariable("HOME").value_or("");
  if (home.empty() || home.front() != '/') {
    error = "HOME does not name the home folder (\"" + home + "\")";
    return std::nullopt;
  }
  std::string documents = userDirsDocuments(home).value_or(environmentVariable("XDG_DOCUMENTS_DIR").value_or(""));
  // As xdg-user-dir answers for a missing entry, and as the desktop's launcher always did:
  // the home folder itself stands in for a documents folder that is not there.
  std::error_code ec;
  const std::filesystem::path folder(documents);
  if (documents.empty() || !std::filesystem::is_directory(folder, ec) ||
      std::filesystem::equivalent(folder, std::filesystem::path(home), ec)) {
    return home;
  }
  return documents;
}

}  // namespace kelmo
