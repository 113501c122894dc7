/*
 * Implements kelmo report. It reads the data file once through a FanoutSink that feeds a run
 * summarizer, a malformed-line lister, a plot collector when asked and, in most cases, the CSV
 * exporter; it then prints the tables. A CSV of a run counted from the end needs a second read,
 * because that run's index is known only once the first pass has counted the runs. The plot writer
 * is a process-wide function installed from outside; without one, --plot is a usage error. Exit
 * codes tell malformed lines apart from bad usage or an unreadable file.
 */
#include "app/report/report_command.h"

#include <charconv>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string_view>

#include "app/report/csv_export.h"
#include "app/report/report_tables.h"
#include "datafile/data_file_reader.h"
#include "platform/command_options.h"
#include "platform/cp1251.h"
#include "platform/console_text.h"
#include "platform/file_path.h"

namespace kelmo {

namespace {

// A function-local static, so installPlotWriter can set it before reportCommand runs; it stays
// empty until installed.
PlotWriter& plotWriter() {
  static PlotWriter writer;
  return writer;
}

// The same table drives parseCommandOptions and commandOptionsHelp, so the parsing and the help
// text stay in step.
constexpr CommandOption kReportOptions[] = {
    {.name = "--run",
     .value = "N",
     .valueWanted = "a run number (1 is the first, -1 the last)",
     .help = "only run N (1 is the first, -1 the last)"},
    {.name = "--stats", .help = "minimum, maximum, mean and last value of each quantity"},
    {.name = "--csv",
     .value = "OUT",
     .valueWanted = "a file name or - for standard output",
     .help = "the run(s) as CSV (UTF-8, '.' decimals); - for standard output"},
    {.name = "--plot",
     .value = "OUT",
     .valueWanted = "a file name ending in .png, .svg or .pdf",
     .help = "the six charts of the run (default: the last) as .png, .svg or .pdf"},
    {.name = "--help", .shortName = "-h", .help = "show this help and exit"},
};

struct ReportOptions {
  std::string file;
  int run = 0;  // 0: all; negative counts from the end
  // --run 0 is rejected, so runGiven is what tells a chosen run from the default 0.
  bool runGiven = false;
  bool stats = false;
  bool help = false;
  std::optional<std::string> csv;
  std::optional<std::string> plot;
};

int usageError(const std::string& message) {
  writeConsoleText(stderr, "kelmo report: " + message + "\nTry 'kelmo --help' for more information.\n");
  return kReportUsageOrFile;
}

int fileError(const std::string& message) {
  writeConsoleLine(stderr, "kelmo report: " + message);
  return kReportUsageOrFile;
}

// FILE and the options of the table, in any order.
std::optional<std::string> parseOptions(const std::vector<std::string>& args, ReportOptions& o) {
  const ParsedOptions parsed = parseCommandOptions(kReportOptions, args);
  // --help wins over any parse error: the help is shown even next to a bad option.
  o.help = parsed.has("--help");
  if (o.help) return std::nullopt;
  if (parsed.error) return parsed.error;
  if (const std::optional<std::string> text = parsed.value("--run")) {
    // from_chars must consume the whole text: "3x" leaves end short and is rejected, as is "0".
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), o.run);
    if (ec != std::errc() || end != text->data() + text->size() || o.run == 0)
      return "--run needs a nonzero whole number, not '" + *text + "'";
    o.runGiven = true;
  }
  o.stats = parsed.has("--stats");
  o.csv = parsed.value("--csv");
  o.plot = parsed.value("--plot");
  if (o.plot) {
    // Only the extension is checked here; savePlot still decides whether this build can write it.
    const std::string ext = std::filesystem::path(*o.plot).extension().string();
    if (ext != ".png" && ext != ".svg" && ext != ".pdf")
      return "--plot writes .png, .svg or .pdf files, not '" + *o.plot + "'";
  }
  for (const std::string& arg : parsed.rest) {
    // A lone "-" is kept as a file name; any other word that starts with '-' and was left by the
    // parser is an unknown option.
    if (arg.rfind("-", 0) == 0 && arg != "-") return "unknown option '" + arg + "'";
    if (!o.file.empty()) return "one data file only, not also '" + arg + "'";
    o.file = arg;
  }
  if (o.file.empty()) return "report needs a data file";
  return std::nullopt;
}

// Malformed lines as they come, on standard error: "FILE:LINE: reason: text".
class MalformedLister : public datafile::ReadSink {
 public:
  explicit MalformedLister(const std::string& file) : file_(file) {}
  void malformed(const datafile::MalformedLine& m) override {
    // At most 80 bytes of the line are shown, converted from CP1251 to UTF-8, and "..." marks a
    // cut.
    constexpr std::size_t kShown = 80;
    std::string text = cp1251ToUtf8(m.text.substr(0, kShown));
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
    writeConsoleLine(stderr, file_ + ":" + std::to_string(m.lineNumber) + ": " + std::string(m.reason) + ": '" + text +
                                 "'" + (m.text.size() > kShown ? "..." : ""));
  }

 private:
  std::string file_;
};

// Decimates the run that will be plotted: a given one, or the last |N| while the count of
// runs is not known yet.
class PlotCollector : public datafile::ReadSink {
 public:
  // A positive run keeps only that run. A negative run keeps the last -run runs as they stream
  // past. reportCommand passes -1 when no run is given, so only the last run is kept.
  explicit PlotCollector(int run) : run_(run) {}
  void runStarted(const datafile::RunStart& s) override {
    if (run_ > 0) {
      // Records of other runs are dropped by clearing current_.
      if (s.index == run_) current_ = &kept_.emplace_back(s.index, datafile::MinMaxDecimator(kPlotBuckets)).second;
      else current_ = nullptr;
      return;
    }
    kept_.emplace_back(s.index, datafile::MinMaxDecimator(kPlotBuckets));
    // With run -1 each new run pushes the previous one out, so runs 1, 2, 3 leave only 3.
    // std::deque keeps references to the remaining elements valid across emplace_back and
    // pop_front, which current_ relies on.
    if (kept_.size() > static_cast<std::size_t>(-run_)) kept_.pop_front();
    current_ = &kept_.back().second;
  }
  void record(const datafile::DataRecord& r) override {
    if (current_) current_->add(r.data);
  }
  const datafile::MinMaxDecimator* of(int index) const {
    for (const auto& [i, d] : kept_)
      if (i == index) return &d;
    return nullptr;
  }

 private:
  int run_;
  std::deque<std::pair<int, datafile::MinMaxDecimator>> kept_;
  datafile::MinMaxDecimator* current_ = nullptr;
};

// A CSV file is written beside its final name and renamed into place when complete.
class CsvTarget {
 public:
  // "-" means standard output, which is never closed or renamed; any other name is written as
  // NAME.part first.
  std::optional<std::string> open(const std::string& name) {
    name_ = name;
    if (name == "-") {
      file_ = stdout;
      return std::nullopt;
    }
    temporary_ = name + ".part";
    file_ = openFile(temporary_, "wb");
    if (!file_) return "cannot write '" + name + "'";
    return std::nullopt;
  }
  std::optional<std::string> commit() {
    // Standard output is only flushed; a failed flush is the one error reported for it.
    if (file_ == stdout) return std::fflush(stdout) == 0 ? std::nullopt : std::optional<std::string>("cannot write the CSV to standard output");
    // ferror also catches earlier failed writes. On any failure the .part file is removed, so no
    // half-written file stays beside the target.
    const bool ok = !std::ferror(file_) && std::fclose(file_) == 0;
    // Cleared before the rename so the destructor does not close the file a second time.
    file_ = nullptr;
    std::error_code ec;
    if (ok) std::filesystem::rename(filePath(temporary_), filePath(name_), ec);
    if (!ok || ec) {
      std::filesystem::remove(filePath(temporary_), ec);
      return "cannot write '" + name_ + "'";
    }
    return std::nullopt;
  }
  // A file is still open here only when commit was not reached, e.g. after an early return on a
  // read error; the partial file is then deleted.
  ~CsvTarget() {
    if (file_ && file_ != stdout) {
      std::fclose(file_);
      std::error_code ec;
      std::filesystem::remove(filePath(temporary_), ec);
    }
  }
  std::FILE* file() const { return file_; }

 private:
  std::string name_, temporary_;
  std::FILE* file_ = nullptr;
};

// N counted from 1, or from the end when negative; 0 when there is no such run.
int resolveRun(int run, int count) {
  if (run > 0) return run <= count ? run : 0;
  // With count 5: -1 gives 5, -5 gives 1, -6 gives 0, and 6 gives 0.
  return -run <= count ? count + run + 1 : 0;
}

}  // namespace

void installPlotWriter(PlotWriter writer) { plotWriter() = std::move(writer); }

std::string reportHelp() {
  return "Usage: kelmo report FILE [OPTION]...\n"
         "Summarises the runs of a data file without a window.\n" +
         commandOptionsHelp(kReportOptions) +
         "Exit codes: 0 done, 1 the file has malformed lines (listed on standard error,\n"
         "the outputs are still written), 2 bad usage or an unreadable file.\n";
}

int reportCommand(const std::vector<std::string>& args) {
  ReportOptions o;
  if (const auto error = parseOptions(args, o)) return usageError(*error);
  if (o.help) {
    writeConsoleText(stdout, reportHelp());
    return kReportDone;
  }
  // Checked before reading, so a build without a writer fails fast.
  if (o.plot && !plotWriter()) return usageError("--plot is not available: this kelmo was built without Qt");
  if (std::filesystem::is_directory(o.file)) return fileError("cannot read '" + o.file + "': it is a folder");

  datafile::RunSummarizer summary;
  MalformedLister lister(o.file);
  // Without --run the last run is plotted, so the collector keeps the last one (-1).
  PlotCollector plots(o.runGiven ? o.run : -1);
  CsvTarget csvTarget;
  std::unique_ptr<CsvExport> csv;
  datafile::FanoutSink pass;
  pass.add(&summary);
  pass.add(&lister);
  if (o.plot) pass.add(&plots);
  // A run counted from the end is known only after a first pass.
  const bool csvInFirstPass = o.csv && o.run >= 0;
  if (o.csv) {
    // Opened before the file is read, so an unwritable target fails before any work is done.
    if (const auto error = csvTarget.open(*o.csv)) return fileError(*error);
  }
  if (csvInFirstPass) {
    // With run 0 every run is written in this pass; with a positive run the exporter filters out
    // the others.
    csv = std::make_unique<CsvExport>(csvTarget.file(), o.run);
    pass.add(csv.get());
  }
  if (const auto error = datafile::readDataFile(o.file, pass)) return fileError(*error);
  const std::vector<datafile::RunSummary>& runs = summary.finish();
  const int count = static_cast<int>(runs.size());

  int selected = 0;
  if (o.runGiven) {
    selected = resolveRun(o.run, count);
    // The count is known only after the first pass. On this return CsvTarget's destructor removes
    // any partial CSV.
    if (selected == 0)
      return fileError("there is no run " + std::to_string(o.run) + " in '" + o.file + "' (it holds " +
                       std::to_string(count) + " run" + (count == 1 ? "" : "s") + ")");
  }

  if (o.csv && !csvInFirstPass) {
    // Malformed lines were listed by the first pass.
    csv = std::make_unique<CsvExport>(csvTarget.file(), selected);
    if (const auto error = datafile::readDataFile(o.file, *csv)) return fileError(*error);
  }
  if (o.csv) {
    if (const auto error = csvTarget.commit()) return fileError(*error);
  }

  if (o.plot) {
    // Without --run, count is the index of the last run, which is the run the collector kept; it
    // is 0 when the file has no runs.
    const int plotted = o.runGiven ? selected : count;
    const datafile::MinMaxDecimator* decimated = plots.of(plotted);
    if (plotted == 0 || decimated == nullptr) return fileError("'" + o.file + "' holds no run to plot");
    const datafile::MinMaxSeries series = decimated->result();
    // Takes the summary at position plotted - 1, so run N is expected at position N - 1 in runs.
    const PlotRequest request{o.file, *o.plot, &runs[static_cast<std::size_t>(plotted - 1)], &series, count};
    if (const auto error = plotWriter()(request)) return fileError(*error);
  }

  // Tables go to standard output unless the CSV does.
  if (!(o.csv && *o.csv == "-")) {
    std::vector<const datafile::RunSummary*> shown;
    for (const datafile::RunSummary& run : runs)
      if (selected == 0 || run.start.index == selected) shown.push_back(&run);
    // Through the console helper: a Russian file name must reach a Windows console readable.
    const std::uint64_t malformed = summary.malformedTotal();
    std::string text = o.file + ": " + std::to_string(count) + " run" + (count == 1 ? "" : "s") + ", " +
                       std::to_string(malformed) + " malformed line" + (malformed == 1 ? "" : "s") + "\n";
    text += runTable(shown);
    for (const datafile::RunSummary* run : shown) {
      // A gap list follows the table for every shown run when --stats is given, or for the single
      // chosen run; --stats also adds the statistics.
      const bool detailed = o.stats || selected != 0;
      if (!detailed) continue;
      text += "\nrun " + std::to_string(run->start.index) + "\n" + gapList(*run);
      if (o.stats) text += statsTable(*run);
    }
    writeConsoleText(stdout, text);
  }
  // Malformed lines give exit code 1 even though every output was written.
  return summary.malformedTotal() ? kReportMalformedLines : kReportDone;
}

}  // namespace kelmo
