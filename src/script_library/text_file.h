#pragma once
// The file behind a script's TextFile variable: named by AssignFile, opened for reading
// (Reset) or writing (Rewrite, Append), read a line or an item at a time and written
// through a buffer. Text is the Windows-1251 bytes as they are; WriteLn ends a line with
// CR LF, reading takes CR LF, LF and CR alike. Failures raise EInOutError with a text that
// names the file ("File not open for output: "log.txt" was opened with Reset", "Cannot open
// file "x.csv". No such file or directory") and carries Object Pascal's code for it on
// Windows (assigned_file.h), its ErrorCode and what IOResult gives where checks are off.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "script_library/assigned_file.h"
#include "script_library/script_file_names.h"

namespace kelmo::script_library {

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
  void mustBeOpen() const;
  void forInput();  // refuses a file that is not open for reading
  void forOutput();
  int peek();                 // the next byte, or -1 at the end
  void writeOut();            // the buffer to the file
  std::string token();  // a number's text, after blanks and line ends

  AssignedFile file_;
  Mode mode_ = Mode::Closed;
  std::ifstream in_;
  std::ofstream out_;
  std::string buffer_;   // reading: bytes read ahead; writing: text not yet written
  std::size_t next_ = 0;  // reading: the next byte of buffer_
};

}  // namespace kelmo::script_library
