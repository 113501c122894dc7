#pragma once
// The streams behind a script's TStream descendants: bytes in memory (TMemoryStream,
// TStringStream) or in a file (TFileStream), read and written at a position, as the
// Classes unit's streams are. Failures are the Classes unit's exceptions with its texts
// ("Cannot open file "x". No such file or directory", "Stream read error").
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "script_library/script_file_names.h"

namespace kelmo::script_library {

// Seek's origins: soFromBeginning/soBeginning, soFromCurrent/soCurrent, soFromEnd/soEnd.
enum SeekOrigin : int { kFromBeginning = 0, kFromCurrent = 1, kFromEnd = 2 };

class ScriptStream {
 public:
  virtual ~ScriptStream() = default;
  // The bytes read (fewer at the end, 0 when the stream cannot be read).
  virtual std::int64_t read(char* to, std::int64_t count) = 0;
  // The bytes written (0 when the stream cannot be written); a memory stream holds at most
  // `limit` bytes.
  virtual std::int64_t write(const char* from, std::int64_t count, std::size_t limit) = 0;
  // The new position.
  virtual std::int64_t seek(std::int64_t offset, int origin) = 0;
  virtual std::int64_t size() = 0;
  // Cuts or extends the stream; the position stays within it.
  virtual void setSize(std::int64_t size, std::size_t limit) = 0;
  std::int64_t position() { return seek(0, kFromCurrent); }
  // Free: a file is closed (what was written reaches it) and memory given back at once,
  // though script values may still refer to the object; using it then is an error.
  virtual void release() = 0;
  bool released = false;

  // ReadBuffer and WriteBuffer: all of it, or EReadError / EWriteError.
  void readAll(char* to, std::int64_t count);
  void writeAll(const char* from, std::int64_t count, std::size_t limit);
  // CopyFrom: `count` bytes of `source` from its position (0: all of it, from its start).
  std::int64_t copyFrom(ScriptStream& source, std::int64_t count, std::size_t limit);
};

class MemoryStream final : public ScriptStream {
 public:
  explicit MemoryStream(std::string bytes = {}) : bytes_(std::move(bytes)) {}
  std::int64_t read(char* to, std::int64_t count) override;
  std::int64_t write(const char* from, std::int64_t count, std::size_t limit) override;
  std::int64_t seek(std::int64_t offset, int origin) override;
  std::int64_t size() override { return static_cast<std::int64_t>(bytes_.size()); }
  void setSize(std::int64_t size, std::size_t limit) override;
  void release() override { std::string().swap(bytes_), position_ = 0; }

  const std::string& bytes() const { return bytes_; }
  void clear() { bytes_.clear(), position_ = 0; }
  // LoadFromFile and SaveToFile: the whole content; errors name the file.
  void loadFromFile(const std::string& fileName, const ScriptFileNames& names, std::size_t limit);
  void saveToFile(const std::string& fileName, const ScriptFileNames& names) const;
  // LoadFromStream: all of `source`, from its start.
  void loadFromStream(ScriptStream& source, std::size_t limit);

 private:
  std::string bytes_;
  std::int64_t position_ = 0;  // may lie past the end (a write there fills the gap with zeros)
};

// TFileStream.Create's modes.
struct FileMode {
  static constexpr unsigned kCreate = 0xFF00;      // fmCreate
  static constexpr unsigned kOpenRead = 0x0000;    // fmOpenRead
  static constexpr unsigned kOpenWrite = 0x0001;   // fmOpenWrite
  static constexpr unsigned kOpenReadWrite = 0x0002;
  static constexpr unsigned kExclusive = 0x0004;   // with fmCreate: only a new file
};

class FileStream final : public ScriptStream {
 public:
  // Opens or creates the file as `mode` says (share modes accepted, see README); throws
  // EFOpenError or EFCreateError with the system's reason.
  FileStream(const std::string& fileName, unsigned mode, const ScriptFileNames& names);
  std::int64_t read(char* to, std::int64_t count) override;
  std::int64_t write(const char* from, std::int64_t count, std::size_t limit) override;
  std::int64_t seek(std::int64_t offset, int origin) override;
  std::int64_t size() override;
  void setSize(std::int64_t size, std::size_t limit) override;
  void release() override { file_.close(); }

 private:
  enum class Last { None, Reading, Writing };
  std::string name_;  // as the script gave it
  std::filesystem::path path_;
  std::fstream file_;
  bool canRead_ = false, canWrite_ = false;
  std::int64_t position_ = 0;
  Last last_ = Last::None;  // a switch between reading and writing seeks first
};

}  // namespace kelmo::script_library
