/*
 * Builds the data file's text and holds it until it is written. headerLine and dataLine give CR LF
 * lines, each value followed by one blank. DataRecorder collects them in its buffer. writeOut
 * measures the run's age from the time begin stored, so begin comes first.
 */
#include "measure/data_recorder.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "measure/data_file.h"
#include "platform/cp1251.h"
#include "platform/text_format.h"

namespace kelmo {

namespace {

// An IEEE 754 signalling NaN has every exponent bit set, a non-zero mantissa and the quiet bit
// clear; quiet NaNs and infinities go on to the formatting.
bool isSignallingNan(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  constexpr std::uint64_t kExponent = 0x7FF0000000000000ull;
  constexpr std::uint64_t kQuietBit = 0x0008000000000000ull;
  constexpr std::uint64_t kMantissa = 0x000FFFFFFFFFFFFFull;
  return (bits & kExponent) == kExponent && (bits & kMantissa) != 0 && (bits & kQuietBit) == 0;
}

}  // namespace

std::string headerLine(TDateTime t) {
  return utf8ToCp1251("Начинаю сбор данных: ") + formatDateTime("yyyy:mm:dd hh:mm:ss", t) + "\r\n";
}

std::string valueField(double value) {
  if (isSignallingNan(value)) return "?????? ";
  // 1.5 gives "1.500 " and -12.3456 gives "-12.346 ".
  return formatText("%-5.3f ", {value});
}

std::string dataLine(TDateTime t, const datafile::QuantityValues& values) {
  std::string line = formatDateTime("nn:ss:zzz", t) + " " + formatGeneral(t) + " ";
  for (double v : values) line += valueField(v);
  line += "\r\n";
  return line;
}

void DataRecorder::begin() {
  buffer_ = headerLine(now());
  startTime_ = now();
}

bool DataRecorder::writeOut(bool force) {
  const double elapsedSeconds = (now() - startTime_) * kSecondsPerDay;
  // With 650 characters held and 10 seconds gone nothing is written; at 701 characters the buffer
  // goes out.
  if (!force && buffer_.size() <= kHeldCharacters && elapsedSeconds < kHeldSeconds) return true;
  const bool written = writeDataFile(buffer_);
  // Cleared even when the write failed, so the same text is not written twice.
  buffer_.clear();
  return written;
}

}  // namespace kelmo
