/*
 * Streams data-file records as CSV rows. The constructor writes the header at once, and each
 * record call filters by run and writes one row. std::to_chars gives the shortest text that reads
 * back as the same double, and a missing value leaves its field empty between the commas.
 */
#include "app/report/csv_export.h"

#include <charconv>
#include <cmath>

namespace kelmo {

namespace {

void appendValue(std::string& line, double v, bool missing) {
  if (missing) return;
  if (std::isnan(v)) {
    line += "nan";
  } else if (std::isinf(v)) {
    line += v < 0 ? "-inf" : "inf";
  } else {
    char buffer[32];
    // 32 bytes hold the longest shortest-form double, e.g. "-1.2345678901234567e-308".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    line.append(buffer, result.ptr);
  }
}

}  // namespace

CsvExport::CsvExport(std::FILE* out, int run) : out_(out), run_(run) {
  std::string header = "run,time";
  for (const char* name : datafile::kQuantityNames) {
    header += ',';
    header += name;
  }
  header += '\n';
  std::fputs(header.c_str(), out_);
}

void CsvExport::record(const datafile::DataRecord& r) {
  // run_ 0 lets every run through.
  if (run_ != 0 && r.run != run_) return;
  line_ = std::to_string(r.run);
  line_ += ',';
  line_ += isoDateTime(r.data.time);
  for (int k = 0; k < datafile::kQuantityCount; ++k) {
    line_ += ',';
    appendValue(line_, r.data.values[static_cast<std::size_t>(k)], r.data.missing(k));
  }
  line_ += '\n';
  std::fwrite(line_.data(), 1, line_.size(), out_);
}

}  // namespace kelmo
