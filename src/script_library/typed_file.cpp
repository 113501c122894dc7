#include "script_library/typed_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "script/script_engine.h"
#include "script_library/text_file.h"

namespace kelmo::script_library {

namespace {

namespace fs = std::filesystem;

constexpr int kNegativeSeek = 131;  // Windows' code for a seek before the start

}  // namespace

void TypedFile::fail(const std::string& message, int code) const {
  throw script::PascalException("EInOutError", message, code);
}

void TypedFile::mustBeAssigned() const {
  if (!assigned_) fail("File not assigned: AssignFile names the file first", io_error::kNotAssigned);
}

void TypedFile::mustBeOpen() const {
  mustBeAssigned();
  if (!open_) fail("File not open: " + quoted(), io_error::kNotOpen);
}

void TypedFile::assign(std::string name, const ScriptFileNames& names, std::int64_t recordSize) {
  if (open_) close();
  fs::path path;
  try {
    path = names.resolve(name);
  } catch (const std::exception& e) {
    fail(e.what(), io_error::kAccessDenied);
  }
  name_ = std::move(name);
  path_ = std::move(path);
  recordSize_ = recordSize > 0 ? recordSize : 1;
  assigned_ = true;
}

void TypedFile::reset() {
  mustBeAssigned();
  if (open_) close();
  std::error_code error;
  if (fs::is_directory(path_, error)) fail("Cannot open file " + quoted() + ". " + std::strerror(EISDIR), io_error::kAccessDenied);
  errno = 0;
  file_.open(path_, std::ios::binary | std::ios::in | std::ios::out);
  if (!file_.is_open()) {
    const int why = errno != 0 ? errno : ENOENT;
    fail("Cannot open file " + quoted() + ". " + std::strerror(why), systemIoCode(why, path_));
  }
  open_ = true;
  position_ = 0;
}

void TypedFile::rewrite() {
  mustBeAssigned();
  if (open_) close();
  std::error_code error;
  if (fs::is_directory(path_, error)) fail("Cannot create file " + quoted() + ". " + std::strerror(EISDIR), io_error::kAccessDenied);
  errno = 0;
  file_.open(path_, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
  if (!file_.is_open()) {
    const int why = errno != 0 ? errno : EACCES;
    fail("Cannot create file " + quoted() + ". " + std::strerror(why), systemIoCode(why, path_));
  }
  open_ = true;
  position_ = 0;
}

void TypedFile::close() {
  mustBeOpen();
  open_ = false;
  file_.close();
  const bool failed = file_.fail();
  file_.clear();
  if (failed) fail("Cannot write file " + quoted() + ". " + std::strerror(errno != 0 ? errno : EIO), io_error::kWriteFault);
}

void TypedFile::erase() {
  mustBeAssigned();
  if (open_) fail("Cannot erase file " + quoted() + ": it is open", io_error::kSharingViolation);
  std::error_code error;
  if (fs::is_directory(path_, error))
    fail("Cannot erase file " + quoted() + ". " + std::strerror(EISDIR), io_error::kAccessDenied);
  if (!fs::remove(path_, error))
    fail("Cannot erase file " + quoted() + ". " + (error ? error.message() : std::string(std::strerror(ENOENT))),
         systemIoCode(error ? error.value() : ENOENT, path_));
}

std::int64_t TypedFile::bytes() {
  file_.clear();
  file_.seekg(0, std::ios::end);
  const auto end = static_cast<std::int64_t>(file_.tellg());
  if (!file_ || end < 0) fail("Cannot read file " + quoted() + ". " + std::strerror(errno != 0 ? errno : EIO), io_error::kReadFault);
  return end;
}

std::string TypedFile::read() {
  mustBeOpen();
  if (position_ + recordSize_ > bytes())
    fail("Read beyond end of file " + quoted() + ": it has " + std::to_string(size()) + " records", io_error::kReadFault);
  std::string record(static_cast<std::size_t>(recordSize_), '\0');
  file_.seekg(position_);
  file_.read(record.data(), static_cast<std::streamsize>(recordSize_));
  if (file_.gcount() != recordSize_)
    fail("Cannot read file " + quoted() + ". " + std::strerror(errno != 0 ? errno : EIO), io_error::kReadFault);
  position_ += recordSize_;
  return record;
}

void TypedFile::write(std::string_view record) {
  mustBeOpen();
  file_.clear();
  file_.seekp(position_);
  file_.write(record.data(), static_cast<std::streamsize>(record.size()));
  file_.flush();
  if (!file_) fail("Cannot write file " + quoted() + ". " + std::strerror(errno != 0 ? errno : EIO), io_error::kWriteFault);
  position_ += static_cast<std::int64_t>(record.size());
}

void TypedFile::seek(std::int64_t record) {
  mustBeOpen();
  if (record < 0) fail("Seek before the start of " + quoted() + ": record " + std::to_string(record), kNegativeSeek);
  position_ = record * recordSize_;
}

std::int64_t TypedFile::size() {
  mustBeOpen();
  return bytes() / recordSize_;
}

std::int64_t TypedFile::position() {
  mustBeOpen();
  return position_ / recordSize_;
}

bool TypedFile::eof() {
  mustBeOpen();
  return position_ >= bytes();
}

}  // namespace kelmo::script_library
