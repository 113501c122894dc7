/*
 * Holds a script file variable's assigned name and resolved path, and turns every file failure
 * into an EInOutError whose code follows Windows' numbering. assign must succeed before the other
 * operations, which mustBeAssigned guards. The fail helpers build each message from quoted() and
 * the system's reason, and systemIoCode maps errno to the code.
 */
#include "script_library/assigned_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "script/script_engine.h"

namespace kelmo::script_library {

namespace fs = std::filesystem;

// Unlisted codes fall back to the number, e.g. "I/O error 103".
std::string ioErrorMessage(int code) {
  switch (code) {
    case io_error::kFileNotFound: return "File not found";
    case io_error::kPathNotFound: return "Invalid filename";
    case io_error::kTooManyOpenFiles: return "Too many open files";
    case io_error::kAccessDenied: return "File access denied";
    case io_error::kReadFault: return "Read beyond end of file";
    case io_error::kWriteFault: return "Disk full";
    case io_error::kInvalidInput: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
  }
}

// Windows' codes: a missing folder on the way is "path not found", a folder or a
// write-protected file is "access denied".
int systemIoCode(int error, const fs::path& path) {
  switch (error) {
    case ENOENT: {
      std::error_code ignored;
      const fs::path folder = path.parent_path();
      // "missing/x.txt" with no "missing" folder is path not found; a name without a folder, or
      // with a folder that exists, is file not found.
      return folder.empty() || fs::is_directory(folder, ignored) ? io_error::kFileNotFound : io_error::kPathNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG: return io_error::kPathNotFound;
    case EMFILE:
    case ENFILE: return io_error::kTooManyOpenFiles;
    case ENOSPC: return io_error::kWriteFault;
    // Every other errno, EACCES and EISDIR included, maps to access denied.
    default: return io_error::kAccessDenied;
  }
}

void failNotAssigned() {
  throw script::PascalException("EInOutError", "File not assigned: AssignFile names the file first", io_error::kNotAssigned);
}

void AssignedFile::assign(std::string name, const ScriptFileNames& names) {
  fs::path path;
  try {
    // A name the resolver refuses raises before any field is set, so a failed assign leaves the
    // previous state.
    path = names.resolve(name);
  } catch (const std::exception& e) {
    fail(e.what(), io_error::kAccessDenied);
  }
  name_ = std::move(name);
  path_ = std::move(path);
  assigned_ = true;
}

void AssignedFile::mustBeAssigned() const {
  if (!assigned_) failNotAssigned();
}

void AssignedFile::fail(const std::string& message, int code) const {
  throw script::PascalException("EInOutError", message, code);
}

void AssignedFile::failSystem(std::string_view verb, int error) const {
  fail("Cannot " + std::string(verb) + " file " + quoted() + ". " + std::strerror(error), systemIoCode(error, path_));
}

void AssignedFile::failReading() const {
  // errno 0 means the stream left no reason, so EIO's text stands in.
  fail("Cannot read file " + quoted() + ". " + std::strerror(errno != 0 ? errno : EIO), io_error::kReadFault);
}

void AssignedFile::failWriting() const {
  fail("Cannot write file " + quoted() + ". " + std::strerror(errno != 0 ? errno : EIO), io_error::kWriteFault);
}

void AssignedFile::refuseFolder(std::string_view verb) const {
  std::error_code error;
  // An error from is_directory reads as not a folder and lets the operation go on.
  if (fs::is_directory(path_, error))
    fail("Cannot " + std::string(verb) + " file " + quoted() + ". " + std::strerror(EISDIR), io_error::kAccessDenied);
}

void AssignedFile::erase(bool open) const {
  mustBeAssigned();
  if (open) fail("Cannot erase file " + quoted() + ": it is open", io_error::kSharingViolation);
  refuseFolder("erase");
  std::error_code error;
  // remove returns false with no error when nothing existed, which is reported as ENOENT and so
  // maps through systemIoCode to file or path not found.
  if (!fs::remove(path_, error))
    fail("Cannot erase file " + quoted() + ". " + (error ? error.message() : std::string(std::strerror(ENOENT))),
         systemIoCode(error ? error.value() : ENOENT, path_));
}

}  // namespace kelmo::script_library
