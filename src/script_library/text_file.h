#pragma once
// The file behind a script's TextFile variable: named by AssignFile, opened for reading
// (Reset) or writing (Rewrite, Append), read a line or an item at a time and written
// through a buffer. Text is the Windows-1251 bytes as they are; WriteLn ends a line with
// CR LF, reading takes CR LF, LF and CR alike. Failures raise EInOutError with a text that
// names the file ("File not open for output: "log.txt" was opened with Reset", "Cannot open
// file "x.csv". No such file or directory") and carries Object Pascal's code for it on
// Windows (io_error below), its ErrorCode and what IOResult gives where checks are off.
#include <cstdint>
#include <filesystem>
#include <fstream>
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

class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // A file still open when its variable goes (the script ended, the routine returned) is
  // closed, its buffered text written.
  ~TextFile();

  // AssignFile: the name, resolved through `names`; an open file is closed first.
  void assign(std::string name, const ScriptFileNames& names);
  void reset();    // for reading, from the start
  void rewrite();  // for writing, empty (created when missing)
  void append();   // for writing, at the end of an existing file
  void close();    // CloseFile: refused when it is not open
  void flush();    // written text to the file; nothing for a file open for reading
  void erase();    // Erase: deletes the closed file

  void write(std::string_view text);

  // Reading: at the end of the file a number reads as 0, a string as '' and a character as
  // #26, as Object Pascal on Windows reads them; Eof is the script's test.
  std::int64_t readInteger();
  double readReal();
  std::string readString(std::size_t maxLength);
  char readChar();
  void readLine();
  bool eof();
  bool eoln();
  bool seekEof();   // past blanks, tabs and line ends, then Eof
  bool seekEoln();  // past blanks and tabs, then Eoln

 private:
  enum class Mode { Closed, Input, Output };
  void mustBeAssigned() const;
  void forInput();  // refuses a file that is not open for reading
  void forOutput();
  int peek();                 // the next byte, or -1 at the end
  void writeOut();            // the buffer to the file
  std::string token();  // a number's text, after blanks and line ends
  [[noreturn]] void fail(const std::string& message, int code) const;
  // The code of a system error (errno) opening or deleting the file.
  int systemCode(int error) const;
  std::string quoted() const { return "\"" + name_ + "\""; }

  std::string name_;  // as the script gave it (Windows-1251)
  std::filesystem::path path_;
  bool assigned_ = false;
  Mode mode_ = Mode::Closed;
  std::ifstream in_;
  std::ofstream out_;
  std::string buffer_;   // reading: bytes read ahead; writing: text not yet written
  std::size_t next_ = 0;  // reading: the next byte of buffer_
};

}  // namespace kelmo::script_library
