#pragma once
// What AssignFile gives a script's file variable, text or typed: the name as the script
// wrote it, the path it resolves to, and the EInOutError failures that name the file
// ("Cannot open file "x.csv". No such file or directory") with the code Object Pascal
// gives the same failure on Windows, so that E.ErrorCode and IOResult read as they would
// there.
#include <filesystem>
#include <string>
#include <string_view>

#include "script_library/script_file_names.h"

namespace kelmo::script_library {

// Object Pascal's I/O error codes on Windows (the system's error codes for opening and
// deleting, the runtime's own from 100 on).
namespace io_error {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kSharingViolation = 32;  // deleting a file that is open
inline constexpr int kReadFault = 100;        // disk read error
inline constexpr int kWriteFault = 101;       // disk write error (disk full)
inline constexpr int kNotAssigned = 102;
inline constexpr int kNotOpen = 103;
inline constexpr int kNotOpenForInput = 104;
inline constexpr int kNotOpenForOutput = 105;
inline constexpr int kInvalidInput = 106;
}  // namespace io_error

// The message of an I/O error known only by its code (one left pending for IOResult and
// raised by the next checked call), as SysUtils words it: "File not found", "I/O error 103".
std::string ioErrorMessage(int code);

// The code of a system error (errno) opening or deleting `path`.
int systemIoCode(int error, const std::filesystem::path& path);

// The failure of a file routine given a variable that AssignFile never named.
[[noreturn]] void failNotAssigned();

class AssignedFile {
 public:
  // AssignFile: the name, resolved through `names` (a name they refuse is access denied).
  void assign(std::string name, const ScriptFileNames& names);
  void mustBeAssigned() const;
  const std::filesystem::path& path() const { return path_; }
  std::string quoted() const { return "\"" + name_ + "\""; }

  [[noreturn]] void fail(const std::string& message, int code) const;
  // "Cannot <verb> file "x". <the system's reason>", with Windows' code for `error`.
  [[noreturn]] void failSystem(std::string_view verb, int error) const;
  // A failed read or write of the open file: errno's reason if it left one.
  [[noreturn]] void failReading() const;
  [[noreturn]] void failWriting() const;
  // Files only: a folder under the name is refused as Windows refuses it.
  void refuseFolder(std::string_view verb) const;
  // Erase: deletes the file, refused while it is open.
  void erase(bool open) const;

 private:
  std::string name_;  // as the script gave it (Windows-1251)
  std::filesystem::path path_;
  bool assigned_ = false;
};

}  // namespace kelmo::script_library
