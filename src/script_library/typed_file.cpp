/*
 * Keeps a typed file in one std::fstream opened for reading and writing, with position_ holding
 * the next record's offset in bytes apart from the stream's pointer. read and write seek to
 * position_ before each transfer, because bytes(), used by read, eof and size, moves the pointer
 * to the end. recordSize_, set by assign, converts records to bytes.
 */
#include "script_library/typed_file.h"

#include <cerrno>

namespace kelmo::script_library {

namespace {

constexpr int kNegativeSeek = 131;  // Windows' code for a seek before the start

}  // namespace

void TypedFile::mustBeOpen() const {
  file_.mustBeAssigned();
  if (!open_) file_.fail("File not open: " + file_.quoted(), io_error::kNotOpen);
}

void TypedFile::assign(std::string name, const ScriptFileNames& names, std::int64_t recordSize) {
  if (open_) close();
  file_.assign(std::move(name), names);
  // A zero or negative size becomes 1, so size and position never divide by zero.
  recordSize_ = recordSize > 0 ? recordSize : 1;
}

void TypedFile::reset() {
  file_.mustBeAssigned();
  if (open_) close();
  file_.refuseFolder("open");
  errno = 0;
  // Without trunc, in|out does not create the file, so Reset of a missing one fails.
  stream_.open(file_.path(), std::ios::binary | std::ios::in | std::ios::out);
  if (!stream_.is_open()) file_.failSystem("open", errno != 0 ? errno : ENOENT);
  open_ = true;
  position_ = 0;
}

void TypedFile::rewrite() {
  file_.mustBeAssigned();
  if (open_) close();
  file_.refuseFolder("create");
  errno = 0;
  stream_.open(file_.path(), std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
  if (!stream_.is_open()) file_.failSystem("create", errno != 0 ? errno : EACCES);
  open_ = true;
  position_ = 0;
}

void TypedFile::close() {
  mustBeOpen();
  open_ = false;
  stream_.close();
  const bool failed = stream_.fail();
  stream_.clear();
  if (failed) file_.failWriting();
}

void TypedFile::erase() { file_.erase(open_); }

std::int64_t TypedFile::bytes() {
  // Clears eof or fail left by an earlier read, which would make seekg fail.
  stream_.clear();
  stream_.seekg(0, std::ios::end);
  const auto end = static_cast<std::int64_t>(stream_.tellg());
  if (!stream_ || end < 0) file_.failReading();
  return end;
}

std::string TypedFile::read() {
  mustBeOpen();
  // Only whole records are read: with 8-byte records and a 20-byte file, position 16 fails since
  // 24 > 20, and the message reports 2 records.
  if (position_ + recordSize_ > bytes())
    file_.fail("Read beyond end of file " + file_.quoted() + ": it has " + std::to_string(size()) + " records", io_error::kReadFault);
  std::string record(static_cast<std::size_t>(recordSize_), '\0');
  stream_.seekg(position_);
  stream_.read(record.data(), static_cast<std::streamsize>(recordSize_));
  if (stream_.gcount() != recordSize_) file_.failReading();
  position_ += recordSize_;
  return record;
}

void TypedFile::write(std::string_view record) {
  mustBeOpen();
  stream_.clear();
  stream_.seekp(position_);
  stream_.write(record.data(), static_cast<std::streamsize>(record.size()));
  // Flushed at once so that a failed write shows before position_ advances.
  stream_.flush();
  if (!stream_) file_.failWriting();
  position_ += static_cast<std::int64_t>(record.size());
}

void TypedFile::seek(std::int64_t record) {
  mustBeOpen();
  if (record < 0) file_.fail("Seek before the start of " + file_.quoted() + ": record " + std::to_string(record), kNegativeSeek);
  // A record past the end is accepted; eof is then true and read fails.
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
