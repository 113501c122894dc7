#include "script_library/script_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/file_path.h"
#include "platform/replace_file.h"
#include "script/script_engine.h"

namespace kelmo::script_library {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void memoryFull(std::size_t limit) {
  throw script::PascalException("EStreamError", "Out of memory while expanding memory stream (more than " +
                                                    std::to_string(limit >> 20) + " MB)");
}

std::string reason(int error) { return std::strerror(error); }

}  // namespace

void ScriptStream::readAll(char* to, std::int64_t count) {
  if (count > 0 && read(to, count) != count) throw script::PascalException("EReadError", "Stream read error");
}

void ScriptStream::writeAll(const char* from, std::int64_t count, std::size_t limit) {
  if (count > 0 && write(from, count, limit) != count) throw script::PascalException("EWriteError", "Stream write error");
}

std::int64_t ScriptStream::copyFrom(ScriptStream& source, std::int64_t count, std::size_t limit) {
  if (count == 0) {
    source.seek(0, kFromBeginning);
    count = source.size();
  }
  std::vector<char> block(static_cast<std::size_t>(std::clamp<std::int64_t>(count, 1, 1 << 16)));
  for (std::int64_t left = count; left > 0;) {
    const std::int64_t n = std::min<std::int64_t>(left, static_cast<std::int64_t>(block.size()));
    source.readAll(block.data(), n);
    writeAll(block.data(), n, limit);
    left -= n;
  }
  return count;
}

// ---- memory ----

std::int64_t MemoryStream::read(char* to, std::int64_t count) {
  if (position_ < 0 || count <= 0) return 0;
  const std::int64_t n = std::min(count, size() - position_);
  if (n <= 0) return 0;
  std::memcpy(to, bytes_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int64_t MemoryStream::write(const char* from, std::int64_t count, std::size_t limit) {
  if (position_ < 0 || count <= 0) return 0;
  const std::int64_t end = position_ + count;
  if (static_cast<std::uint64_t>(end) > limit) memoryFull(limit);
  if (end > size()) bytes_.resize(static_cast<std::size_t>(end), '\0');
  std::memcpy(bytes_.data() + position_, from, static_cast<std::size_t>(count));
  position_ = end;
  return count;
}

std::int64_t MemoryStream::seek(std::int64_t offset, int origin) {
  if (origin == kFromBeginning) position_ = offset;
  else if (origin == kFromCurrent) position_ += offset;
  else if (origin == kFromEnd) position_ = size() + offset;
  return position_;
}

void MemoryStream::setSize(std::int64_t size, std::size_t limit) {
  if (size < 0) size = 0;
  if (static_cast<std::uint64_t>(size) > limit) memoryFull(limit);
  bytes_.resize(static_cast<std::size_t>(size), '\0');
  position_ = std::min(position_, size);
}

void MemoryStream::loadFromFile(const std::string& fileName, const ScriptFileNames& names, std::size_t limit) {
  const fs::path path = names.resolve(fileName);
  std::error_code error;
  if (fs::is_directory(path, error))
    throw script::PascalException("EFOpenError", "Cannot open file \"" + fileName + "\". " + reason(EISDIR));
  std::ifstream in(path, std::ios::binary);
  if (!in) throw script::PascalException("EFOpenError", "Cannot open file \"" + fileName + "\". " + reason(errno));
  const std::uintmax_t length = fs::file_size(path, error);
  if (!error && length > limit) memoryFull(limit);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw script::PascalException("EReadError", "Stream read error");
  bytes_ = std::move(bytes);
  position_ = 0;
}

void MemoryStream::saveToFile(const std::string& fileName, const ScriptFileNames& names) const {
  const std::string target = fileNameText(names.resolve(fileName));
  if (const std::error_code error = replaceFileAtomically(target, bytes_))
    throw script::PascalException("EFCreateError", "Cannot create file \"" + fileName + "\". " + error.message());
}

void MemoryStream::loadFromStream(ScriptStream& source, std::size_t limit) {
  source.seek(0, kFromBeginning);
  const std::int64_t n = source.size();
  if (static_cast<std::uint64_t>(n) > limit) memoryFull(limit);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  source.readAll(bytes.data(), n);
  bytes_ = std::move(bytes);
  position_ = std::min(position_, n);
}

// ---- file ----

FileStream::FileStream(const std::string& fileName, unsigned mode, const ScriptFileNames& names) : name_(fileName) {
  const bool create = (mode & FileMode::kCreate) == FileMode::kCreate;
  const char* const failure = create ? "EFCreateError" : "EFOpenError";
  const std::string what = std::string(create ? "Cannot create file \"" : "Cannot open file \"") + fileName + "\". ";
  try {
    path_ = names.resolve(fileName);
  } catch (const std::exception& e) {
    throw script::PascalException(failure, e.what());
  }
  std::error_code error;
  if (fs::is_directory(path_, error)) throw script::PascalException(failure, what + reason(EISDIR));
  std::ios::openmode open = std::ios::binary;
  if (create) {
    if ((mode & FileMode::kExclusive) != 0 && fs::exists(path_, error))
      throw script::PascalException(failure, what + reason(EEXIST));
    open |= std::ios::in | std::ios::out | std::ios::trunc;
    canRead_ = canWrite_ = true;
  } else {
    switch (mode & 3) {
      case FileMode::kOpenRead: open |= std::ios::in; canRead_ = true; break;
      case FileMode::kOpenWrite: open |= std::ios::in | std::ios::out; canWrite_ = true; break;
      case FileMode::kOpenReadWrite: open |= std::ios::in | std::ios::out; canRead_ = canWrite_ = true; break;
      default: throw script::PascalException(failure, what + reason(EINVAL));
    }
  }
  errno = 0;
  file_.open(path_, open);
  if (!file_.is_open()) throw script::PascalException(failure, what + reason(errno != 0 ? errno : ENOENT));
}

std::int64_t FileStream::read(char* to, std::int64_t count) {
  if (!canRead_ || count <= 0) return 0;
  if (last_ != Last::Reading) {
    file_.clear();
    file_.seekg(position_);
    last_ = Last::Reading;
  }
  file_.read(to, count);
  const std::int64_t n = file_.gcount();
  file_.clear();  // the end of the file is no error
  position_ += n;
  return n;
}

std::int64_t FileStream::write(const char* from, std::int64_t count, std::size_t) {
  if (!canWrite_ || count <= 0) return 0;
  if (last_ != Last::Writing) {
    file_.clear();
    file_.seekp(position_);
    last_ = Last::Writing;
  }
  file_.write(from, count);
  if (!file_) {
    file_.clear();
    last_ = Last::None;
    return 0;
  }
  position_ += count;
  return count;
}

std::int64_t FileStream::seek(std::int64_t offset, int origin) {
  std::int64_t to = origin == kFromBeginning ? offset : origin == kFromCurrent ? position_ + offset : size() + offset;
  if (origin != kFromBeginning && origin != kFromCurrent && origin != kFromEnd) to = position_;
  if (to < 0) throw script::PascalException("EStreamError", "Seek to " + std::to_string(to) + ", before the start of file \"" + name_ + "\"");
  if (to != position_) last_ = Last::None;
  position_ = to;
  return position_;
}

std::int64_t FileStream::size() {
  file_.flush();
  file_.clear();
  last_ = Last::None;
  const auto end = file_.rdbuf()->pubseekoff(0, std::ios::end);
  return end < 0 ? 0 : static_cast<std::int64_t>(end);
}

void FileStream::setSize(std::int64_t size, std::size_t) {
  if (size < 0) size = 0;
  if (!canWrite_) throw script::PascalException("EStreamError", "Cannot change the size of file \"" + name_ + "\": it is open for reading");
  file_.flush();
  std::error_code error;
  fs::resize_file(path_, static_cast<std::uintmax_t>(size), error);
  if (error) throw script::PascalException("EStreamError", "Cannot change the size of file \"" + name_ + "\". " + error.message());
  last_ = Last::None;
  position_ = size;  // as Windows' SetEndOfFile leaves it
}

}  // namespace kelmo::script_library
