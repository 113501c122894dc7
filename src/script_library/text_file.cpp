/*
 * Backs a script's text file with one std::string, used as a read-ahead block for an ifstream or
 * as pending output for an ofstream, depending on mode_. assign, reset, rewrite and append close
 * any open file, open the right stream and reset the buffer. Every read and write first checks the
 * mode through forInput or forOutput. Reads go through peek, which refills the buffer 64 KiB at a
 * time, and then advance next_. Writes accumulate and leave in writeOut, flush, close or the
 * destructor, and failures are raised through file_, which names the file.
 */
#include "script_library/text_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <system_error>

#include "script/script_engine.h"
#include "script/system_unit.h"

namespace kelmo::script_library {

namespace {

namespace fs = std::filesystem;

// 64 KiB: the size of each read-ahead block and the amount of pending output that makes write send
// it to the file.
constexpr std::size_t kBlock = 1 << 16;

bool isLineEnd(int c) { return c == '\r' || c == '\n'; }
bool isBlank(int c) { return c == ' ' || c == '\t'; }

}  // namespace

TextFile::~TextFile() {
  // Write errors are not reported here; the ofstream's own destructor then closes the file.
  if (mode_ == Mode::Output && !buffer_.empty()) out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
}

void TextFile::assign(std::string name, const ScriptFileNames& names) {
  if (mode_ != Mode::Closed) close();
  file_.assign(std::move(name), names);
}

void TextFile::reset() {
  file_.mustBeAssigned();
  if (mode_ != Mode::Closed) close();
  file_.refuseFolder("open");
  // Cleared so that a code left by an earlier call is not reported; when the library sets none, a
  // missing file (ENOENT) is assumed.
  errno = 0;
  in_.open(file_.path(), std::ios::binary);
  if (!in_.is_open()) file_.failSystem("open", errno != 0 ? errno : ENOENT);
  buffer_.clear();
  next_ = 0;
  mode_ = Mode::Input;
}

void TextFile::rewrite() {
  file_.mustBeAssigned();
  if (mode_ != Mode::Closed) close();
  file_.refuseFolder("create");
  errno = 0;
  out_.open(file_.path(), std::ios::binary | std::ios::trunc);
  if (!out_.is_open()) file_.failSystem("create", errno != 0 ? errno : EACCES);
  buffer_.clear();
  mode_ = Mode::Output;
}

void TextFile::append() {
  file_.mustBeAssigned();
  if (mode_ != Mode::Closed) close();
  file_.refuseFolder("open");
  std::error_code error;
  // Append needs an existing file, since std::ios::app would create a missing one; the error_code
  // keeps exists from throwing, and a failed check counts as missing.
  if (!fs::exists(file_.path(), error)) file_.failSystem("open", ENOENT);
  errno = 0;
  out_.open(file_.path(), std::ios::binary | std::ios::app);
  if (!out_.is_open()) file_.failSystem("open", errno != 0 ? errno : EACCES);
  buffer_.clear();
  mode_ = Mode::Output;
}

void TextFile::close() {
  mustBeOpen();
  const Mode was = mode_;
  // Marked closed before writing, so when failWriting throws the file is already closed and the
  // destructor does not write the text a second time.
  mode_ = Mode::Closed;
  if (was == Mode::Input) {
    in_.close();
    in_.clear();
    return;
  }
  // Moved out and then cleared, since a moved-from string is not guaranteed to be empty.
  const std::string pending = std::move(buffer_);
  buffer_.clear();
  out_.write(pending.data(), static_cast<std::streamsize>(pending.size()));
  out_.close();
  // fail() after close() covers both the last write and the close itself.
  const bool failed = out_.fail();
  out_.clear();
  if (failed) file_.failWriting();
}

void TextFile::flush() {
  mustBeOpen();
  if (mode_ == Mode::Output) {
    writeOut();
    // writeOut hands the buffer to the ofstream; flush then pushes the stream's own buffer to the
    // file.
    out_.flush();
    if (!out_) file_.failWriting();
  }
}

void TextFile::erase() { file_.erase(mode_ != Mode::Closed); }

void TextFile::mustBeOpen() const {
  file_.mustBeAssigned();
  if (mode_ == Mode::Closed) file_.fail("File not open: " + file_.quoted(), io_error::kNotOpen);
}

void TextFile::forOutput() {
  mustBeOpen();
  if (mode_ == Mode::Input) file_.fail("File not open for output: " + file_.quoted() + " was opened with Reset", io_error::kNotOpenForOutput);
}

void TextFile::forInput() {
  mustBeOpen();
  if (mode_ == Mode::Output) file_.fail("File not open for input: " + file_.quoted() + " was opened for writing", io_error::kNotOpenForInput);
}

void TextFile::writeOut() {
  if (buffer_.empty()) return;
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
  if (!out_) file_.failWriting();
}

void TextFile::write(std::string_view text) {
  forOutput();
  buffer_ += text;
  // Example: writes of 40000 and then 30000 bytes leave 70000 buffered, which is at least 65536,
  // so all 70000 go out at once.
  if (buffer_.size() >= kBlock) writeOut();
}

int TextFile::peek() {
  // Refills only once every buffered byte is consumed; the refill replaces the buffer, so callers
  // take what they need before peeking again.
  if (next_ == buffer_.size()) {
    buffer_.resize(kBlock);
    in_.read(buffer_.data(), static_cast<std::streamsize>(kBlock));
    const auto got = static_cast<std::size_t>(in_.gcount());
    if (in_.bad()) file_.failReading();
    buffer_.resize(got);
    next_ = 0;
    if (got == 0) return -1;
  }
  // Through unsigned char, so bytes from 128 up stay positive and are not mistaken for the end
  // (-1).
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
  // The blanks and line ends are consumed, so the next read starts at the following item.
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
    // A line may span several blocks: each pass takes the rest of the buffer or up to a CR or LF,
    // and the line end itself stays for Eoln and ReadLn.
    const std::size_t end = buffer_.find_first_of("\r\n", next_);
    const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
    s.append(buffer_, next_, stop - next_);
    next_ = stop;
    // EOutOfMemory is not EInOutError, so checked() in text_files_import.cpp passes it on even
    // with checks off.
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
  // Line-end bytes are returned like any other.
  return buffer_[next_++];
}

void TextFile::readLine() {
  forInput();
  for (int c = peek(); c >= 0; c = peek()) {
    ++next_;
    // CR LF, LF and CR each end one line: for "ab\r\ncd" the read stops before 'c', while "\n\r"
    // counts as two line ends.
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
  // Every byte up to the space is a separator, so tabs, CR, LF and other control bytes are skipped
  // too.
  for (int c = peek(); c >= 0 && static_cast<unsigned char>(c) <= ' '; c = peek()) ++next_;
  std::string text;
  for (int c = peek(); c >= 0 && static_cast<unsigned char>(c) > ' '; c = peek()) {
    text += static_cast<char>(c);
    ++next_;
    // A token stops after 401 bytes; the rest stays in the file for the next read.
    if (text.size() > 400) break;
  }
  return text;
}

std::int64_t TextFile::readInteger() {
  const std::string text = token();
  std::int64_t v = 0;
  if (text.empty()) return 0;
  if (!script::parseInteger(text, v)) file_.fail("Invalid numeric input in " + file_.quoted() + ": '" + text + "'", io_error::kInvalidInput);
  return v;
}

// A float with '.' for its decimals, whatever the regional settings, as Read takes it.
double TextFile::readReal() {
  const std::string text = token();
  if (text.empty()) return 0;
  std::size_t i = 0;
  bool negative = false;
  // The sign is taken here because std::from_chars accepts no leading '+'; a lone sign leaves i at
  // the end and fails below.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  double v = 0;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data() + i, end, v);
  // Example: "-2.5" gives 2.5 from from_chars and returns -2.5; "1e999" is out of range, "inf" is
  // not finite and "1.5x" stops before 'x', so all three are refused.
  if (i == text.size() || r.ec != std::errc() || r.ptr != end || !std::isfinite(v))
    file_.fail("Invalid numeric input in " + file_.quoted() + ": '" + text + "'", io_error::kInvalidInput);
  return negative ? -v : v;
}

}  // namespace kelmo::script_library
