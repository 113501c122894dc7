/*
 * Finds the user's "kelmo" folder under the documents folder, makes it with its parents, seeds it
 * with the example settings script when it has no settings file, and makes it the current
 * directory. enterUserFolderAtStartup drives the chain: userFolder gives the path,
 * prepareUserFolder makes the folder and copies the example through fileBytes and an atomic
 * replace, then current_path switches into it. Each step reports failure as a message string
 * rather than an exception, and the first problem stops the chain and goes to standard error.
 */
#include "app/user_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "config/kelmo_params.h"
#include "platform/console_text.h"
#include "platform/documents_folder.h"
#include "platform/exe_path.h"
#include "platform/file_path.h"
#include "platform/replace_file.h"

namespace kelmo {

namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The whole file; nothing, with the reason in `error`, when it cannot be read.
std::optional<std::string> fileBytes(const std::string& name, std::string& error) {
  std::FILE* file = openFile(name, "rb");
  if (file == nullptr) {
    error = "cannot read " + quoted(name) + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[8192];
  // Reads in 8 KiB chunks until fread returns 0, which happens both at end of file and on a read
  // error; ferror afterwards tells the two apart.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  // errno is kept before fclose, which may change it.
  const int reason = errno;
  std::fclose(file);
  if (failed) {
    error = "cannot read " + quoted(name) + ": " + std::strerror(reason);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::string exampleSettingsFile() {
  const fs::path program = filePath(executablePath());
#ifdef _WIN32
  return fileNameText(program.parent_path() / "kelmo.ini");
#else
  // From the program at PREFIX/bin/kelmo, two parent_path steps reach PREFIX: /usr/bin/kelmo gives
  // /usr/share/kelmo/kelmo.ini.
  return fileNameText(program.parent_path().parent_path() / "share" / "kelmo" / "kelmo.ini");
#endif
}

std::optional<std::string> userFolder(std::string& error) {
  const std::optional<std::string> documents = documentsFolder(error);
  if (!documents) return std::nullopt;
  return fileNameText(filePath(*documents) / "kelmo");
}

std::optional<std::string> prepareUserFolder(const std::string& folder, const std::string& example) {
  const fs::path path = filePath(folder);
  std::error_code ec;
  fs::create_directories(path, ec);
  // A failed create_directories keeps its ec; otherwise is_directory resets ec, so a clear ec with
  // no directory means a non-folder of that name is in the way.
  if (ec || !fs::is_directory(path, ec)) {
    return "cannot make the folder " + quoted(folder) + " for the user's settings and data: " +
           (ec ? ec.message() : std::string("a file of that name is in the way"));
  }
  const fs::path settings = path / SettingsFileName;
  // symlink_status: even a link to nowhere is the user's, and stays.
  if (fs::exists(fs::symlink_status(settings, ec))) return std::nullopt;
  std::string problem;
  const std::optional<std::string> bytes = fileBytes(example, problem);
  if (!bytes) return "cannot give " + quoted(folder) + " the example settings script: " + problem;
  // A non-zero error_code from the replace is the failure; the settings file is left as it was.
  if (const std::error_code failed = replaceFileAtomically(fileNameText(settings), *bytes)) {
    return "cannot write " + quoted(fileNameText(settings)) + ": " + failed.message();
  }
  return std::nullopt;
}

bool enterUserFolderAtStartup(std::string* written) {
  std::string error;
  std::optional<std::string> problem;
  const std::optional<std::string> folder = userFolder(error);
  if (!folder) {
    problem = "cannot find the user's documents folder for kelmo's folder: " + error;
  } else {
    problem = prepareUserFolder(*folder, exampleSettingsFile());
    std::error_code ec;
    // The current folder changes only once preparation succeeded; a failure to change becomes the
    // problem.
    if (!problem) fs::current_path(filePath(*folder), ec);
    if (!problem && ec) problem = "cannot start in the folder " + quoted(*folder) + ": " + ec.message();
  }
  if (!problem) return true;
  writeConsoleLine(stderr, "kelmo: " + *problem);
  // The caller gets exactly the text written to standard error.
  if (written != nullptr) *written = "kelmo: " + *problem;
  return false;
}

}  // namespace kelmo
