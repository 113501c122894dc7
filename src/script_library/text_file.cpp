#include "script_library/text_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "script/script_engine.h"
#include "script/system_unit.h"

namespace kelmo::script_library {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlock = 1 << 16;

bool isLineEnd(int c) { return c == '\r' || c == '\n'; }
bool isBlank(int c) { return c == ' ' || c == '\t'; }

}  // namespace

TextFile::~TextFile() {
  if (mode_ == Mode::Output && !buffer_.empty()) out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
}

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

void TextFile::fail(const std::string& message, int code) const {
  throw script::PascalException("EInOutError", message, code);
}

// Windows' codes: a missing folder on the way is "path not found", a folder or a
// write-protected file is "access denied".
int TextFile::systemCode(int error) const { return systemIoCode(error, path_); }

int systemIoCode(int error, const fs::path& path) {
  switch (error) {
    case ENOENT: {
      std::error_code ignored;
      const fs::path folder = path.parent_path();
      return folder.empty() || fs::is_directory(folder, ignored) ? io_error::kFileNotFound : io_error::kPathNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG: return io_error::kPathNotFound;
    case EMFILE:
    case ENFILE: return io_error::kTooManyOpenFiles;
    case ENOSPC: return io_error::kWriteFault;
    default: return io_error::kAccessDenied;
  }
}

void TextFile::mustBeAssigned() const {
  if (!assigned_) fail("File not assigned: AssignFile names the file first", io_error::kNotAssigned);
}

void TextFile::assign(std::string name, const ScriptFileNames& names) {
  if (mode_ != Mode::Closed) close();
  fs::path path;
  try {
    path = names.resolve(name);
  } catch (const std::exception& e) {
    fail(e.what(), io_error::kAccessDenied);
  }
  name_ = std::move(name);
  path_ = std::move(path);
  assigned_ = true;
}

void TextFile::reset() {
  mustBeAssigned();
  if (mode_ != Mode::Closed) close();
  std::error_code error;
  if (fs::is_directory(path_, error)) fail("Cannot open file " + quoted() + ". " + std::strerror(EISDIR), io_error::kAccessDenied);
  errno = 0;
  in_.open(path_, std::ios::binary);
  if (!in_.is_open()) {
    const int why = errno != 0 ? errno : ENOENT;
    fail("Cannot open file " + quoted() + ". " + std::strerror(why), systemCode(why));
  }
  buffer_.clear();
  next_ = 0;
  mode_ = Mode::Input;
}

void TextFile::rewrite() {
  mustBeAssigned();
  if (mode_ != Mode::Closed) close();
  std::error_code error;
  if (fs::is_directory(path_, error)) fail("Cannot create file " + quoted() + ". " + std::strerror(EISDIR), io_error::kAccessDenied);
  errno = 0;
  out_.open(path_, std::ios::binary | std::ios::trunc);
  if (!out_.is_open()) {
    const int why = errno != 0 ? errno : EACCES;
    fail("Cannot create file " + quoted() + ". " + std::strerror(why), systemCode(why));
  }
  buffer_.clear();
  mode_ = Mode::Output;
}

void TextFile::append() {
  mustBeAssigned();
  if (mode_ != Mode::Closed) close();
  std::error_code error;
  if (fs::is_directory(path_, error)) fail("Cannot open file " + quoted() + ". " + std::strerror(EISDIR), io_error::kAccessDenied);
  if (!fs::exists(path_, error)) fail("Cannot open file " + quoted() + ". " + std::strerror(ENOENT), systemCode(ENOENT));
  errno = 0;
  out_.open(path_, std::ios::binary | std::ios::app);
  if (!out_.is_open()) {
    const int why = errno != 0 ? errno : EACCES;
    fail("Cannot open file " + quoted() + ". " + std::strerror(why), systemCode(why));
  }
  buffer_.clear();
  mode_ = Mode::Output;
}

void TextFile::close() {
  mustBeAssigned();
  if (mode_ == Mode::Closed) fail("File not open: " + quoted(), io_error::kNotOpen);
  const Mode was = mode_;
  mode_ = Mode::Closed;
  if (was == Mode::Input) {
    in_.close();
    in_.clear();
    return;
  }
  const std::string pending = std::move(buffer_);
  buffer_.clear();
  out_.write(pending.data(), static_cast<std::streamsize>(pending.size()));
  out_.close();
  const bool failed = out_.fail();
  out_.clear();
  if (failed) fail("Cannot write file " + quoted() + ". " + std::strerror(errno != 0 ? errno : EIO), io_error::kWriteFault);
}

void TextFile::flush() {
  mustBeAssigned();
  if (mode_ == Mode::Closed) fail("File not open: " + quoted(), io_error::kNotOpen);
  if (mode_ == Mode::Output) {
    writeOut();
    out_.flush();
    if (!out_) fail("Cannot write file " + quoted() + ". " + std::strerror(errno != 0 ? errno : EIO), io_error::kWriteFault);
  }
}

void TextFile::erase() {
  mustBeAssigned();
  if (mode_ != Mode::Closed) fail("Cannot erase file " + quoted() + ": it is open", io_error::kSharingViolation);
  std::error_code error;
  // Erase deletes files only: a folder is refused as Windows refuses it.
  if (fs::is_directory(path_, error))
    fail("Cannot erase file " + quoted() + ". " + std::strerror(EISDIR), io_error::kAccessDenied);
  if (!fs::remove(path_, error))
    fail("Cannot erase file " + quoted() + ". " + (error ? error.message() : std::string(std::strerror(ENOENT))),
         systemCode(error ? error.value() : ENOENT));
}

void TextFile::forOutput() {
  mustBeAssigned();
  if (mode_ == Mode::Closed) fail("File not open: " + quoted(), io_error::kNotOpen);
  if (mode_ == Mode::Input) fail("File not open for output: " + quoted() + " was opened with Reset", io_error::kNotOpenForOutput);
}

void TextFile::forInput() {
  mustBeAssigned();
  if (mode_ == Mode::Closed) fail("File not open: " + quoted(), io_error::kNotOpen);
  if (mode_ == Mode::Output) fail("File not open for input: " + quoted() + " was opened for writing", io_error::kNotOpenForInput);
}

void TextFile::writeOut() {
  if (buffer_.empty()) return;
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
  if (!out_) fail("Cannot write file " + quoted() + ". " + std::strerror(errno != 0 ? errno : EIO), io_error::kWriteFault);
}

void TextFile::write(std::string_view text) {
  forOutput();
  buffer_ += text;
  if (buffer_.size() >= kBlock) writeOut();
}

int TextFile::peek() {
  if (next_ == buffer_.size()) {
    buffer_.resize(kBlock);
    in_.read(buffer_.data(), static_cast<std::streamsize>(kBlock));
    const auto got = static_cast<std::size_t>(in_.gcount());
    if (in_.bad()) fail("Cannot read file " + quoted() + ". " + std::strerror(errno != 0 ? errno : EIO), io_error::kReadFault);
    buffer_.resize(got);
    next_ = 0;
    if (got == 0) return -1;
  }
  return static_cast<unsigned char>(buffer_[next_]);
}

bool TextFile::eof() {
  forInput();
  return peek() < 0;
}

bool TextFile::eoln() {
  forInput();
  const int c = peek();
  return c < 0 || isLineEnd(c);
}

bool TextFile::seekEof() {
  forInput();
  for (int c = peek(); c >= 0 && (isBlank(c) || isLineEnd(c)); c = peek()) ++next_;
  return peek() < 0;
}

bool TextFile::seekEoln() {
  forInput();
  for (int c = peek(); c >= 0 && isBlank(c); c = peek()) ++next_;
  const int c = peek();
  return c < 0 || isLineEnd(c);
}

std::string TextFile::readString(std::size_t maxLength) {
  forInput();
  std::string s;
  while (peek() >= 0) {
    const std::size_t end = buffer_.find_first_of("\r\n", next_);
    const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
    s.append(buffer_, next_, stop - next_);
    next_ = stop;
    if (s.size() > maxLength)
      throw script::PascalException("EOutOfMemory", "String too long (more than " + std::to_string(maxLength) + " bytes)");
    if (end != std::string::npos) break;
  }
  return s;
}

// At the end: #26, the end-of-file character, as Object Pascal gives it.
char TextFile::readChar() {
  forInput();
  if (peek() < 0) return '\x1A';
  return buffer_[next_++];
}

void TextFile::readLine() {
  forInput();
  for (int c = peek(); c >= 0; c = peek()) {
    ++next_;
    if (c == '\n') return;
    if (c == '\r') {
      if (peek() == '\n') ++next_;
      return;
    }
  }
}

// A number: blanks and line ends skipped, then the characters up to the next blank, line
// end or the end of the file. Only blanks before the end give an empty text, read as 0.
std::string TextFile::token() {
  forInput();
  for (int c = peek(); c >= 0 && static_cast<unsigned char>(c) <= ' '; c = peek()) ++next_;
  std::string text;
  for (int c = peek(); c >= 0 && static_cast<unsigned char>(c) > ' '; c = peek()) {
    text += static_cast<char>(c);
    ++next_;
    if (text.size() > 400) break;
  }
  return text;
}

std::int64_t TextFile::readInteger() {
  const std::string text = token();
  std::int64_t v = 0;
  if (text.empty()) return 0;
  if (!script::parseInteger(text, v)) fail("Invalid numeric input in " + quoted() + ": '" + text + "'", io_error::kInvalidInput);
  return v;
}

// A float with '.' for its decimals, whatever the regional settings, as Read takes it.
double TextFile::readReal() {
  const std::string text = token();
  if (text.empty()) return 0;
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  double v = 0;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data() + i, end, v);
  if (i == text.size() || r.ec != std::errc() || r.ptr != end || !std::isfinite(v))
    fail("Invalid numeric input in " + quoted() + ": '" + text + "'", io_error::kInvalidInput);
  return negative ? -v : v;
}

}  // namespace kelmo::script_library
