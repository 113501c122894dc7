#pragma once
// The file behind a script's typed file variable ("var f: file of TReading"): records of
// one size, each the bytes of the script's record as Object Pascal lays it out on Windows
// (script/memory_layout.h turns the values into bytes and back). Reset opens an existing
// file and Rewrite an empty one, both for reading and writing, at record 0; Seek goes to a
// record, FileSize and FilePos count in records. Failures raise EInOutError naming the file
// with Object Pascal's code (assigned_file.h): reading past the last record is 100.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "script_library/assigned_file.h"
#include "script_library/script_file_names.h"

namespace kelmo::script_library {

class TypedFile {
 public:
  TypedFile() = default;
  TypedFile(const TypedFile&) = delete;
  TypedFile& operator=(const TypedFile&) = delete;

  // AssignFile: the name, resolved through `names`, and the size of the records (SizeOf
  // of the file's type); an open file is closed first.
  void assign(std::string name, const ScriptFileNames& names, std::int64_t recordSize);
  void reset();
  void rewrite();
  void close();  // refused when it is not open
  void erase();  // the closed file

  std::string read();                // the next record's bytes
  void write(std::string_view bytes);  // one record, over the one at the position or after the last
  void seek(std::int64_t record);
  std::int64_t size();      // whole records
  std::int64_t position();  // the record the next Read or Write takes
  bool eof();

 private:
  void mustBeOpen() const;
  std::int64_t bytes();

  AssignedFile file_;
  bool open_ = false;
  std::fstream stream_;
  std::int64_t recordSize_ = 1;
  std::int64_t position_ = 0;  // in bytes
};

}  // namespace kelmo::script_library
