/*
 * Summarises a data file run by run as a ReadSink. runStarted closes the previous run and opens a
 * new one, record adds each line to the last run, malformed counts bad lines, and finish closes
 * the last run. Steps between lines are counted in a histogram whose median becomes the period;
 * gaps are chosen when a run closes, from candidates kept while reading. The histogram, candidates
 * and smallest step belong to the open run only and are reset by closeRun.
 */
#include "datafile/run_summary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace kelmo::datafile {

namespace {

// Past this many candidates the list is cut down with the median of the steps so far.
constexpr std::size_t kCandidateLimit = 1 << 16;

// A step of half a second is 0.5 / 86400 days × 86400 / 1e-5 = 50000 units; rounding to the
// nearest unit absorbs the date-time number's jitter of about 9 µs.
std::int64_t stepUnits(TDateTime from, TDateTime to) {
  return std::llround((to - from) * kSecondsPerDay / kStepUnitSeconds);
}

// The lower median: with counts {100: 1, 200: 1} the running count reaches 1 of 2 at step 100, and
// 1 × 2 ≥ 2, so 100 is returned. An empty histogram gives 0.
std::int64_t medianStep(const std::unordered_map<std::int64_t, std::uint64_t>& steps) {
  std::map<std::int64_t, std::uint64_t> sorted(steps.begin(), steps.end());
  std::uint64_t total = 0;
  for (const auto& [step, count] : sorted) total += count;
  if (total == 0) return 0;
  std::uint64_t seen = 0;
  for (const auto& [step, count] : sorted) {
    seen += count;
    if (seen * 2 >= total) return step;
  }
  return sorted.rbegin()->first;
}

}  // namespace

double QuantityStats::mean() const {
  return finite ? sum / static_cast<double>(finite) : std::numeric_limits<double>::quiet_NaN();
}

double Gap::seconds() const { return (to - from) * kSecondsPerDay; }

// A run without lines has no instants, so its duration is 0.
double RunSummary::durationSeconds() const { return lines ? (last - first) * kSecondsPerDay : 0.0; }

void RunSummarizer::runStarted(const RunStart& start) {
  // Settles the previous run's period and gaps before its histogram and candidates are reused.
  closeRun();
  runs_.emplace_back();
  runs_.back().start = start;
  open_ = true;
}

// Writes into the last summary, so runStarted must have opened a run first.
void RunSummarizer::record(const DataRecord& r) {
  RunSummary& run = runs_.back();
  const DataValues& d = r.data;
  if (run.lines > 0) {
    const std::int64_t step = stepUnits(run.last, d.time);
    // Equal consecutive steps are only counted here; the histogram is touched when the step
    // changes.
    if (step == lastStep_) {
      ++lastStepCount_;
    } else {
      if (lastStepCount_) steps_[lastStep_] += lastStepCount_;
      lastStep_ = step;
      lastStepCount_ = 1;
    }
    if (step < 0) ++run.backwardSteps;
    // With a smallest step of 50000, only steps above 75000 become candidates.
    if (step > 0 && (smallestStep_ == 0 || step < smallestStep_)) smallestStep_ = step;
    // A gap is judged against the median, known only at the end; until then keep every
    // step that is long beside the shortest one.
    if (step > 0 && static_cast<double>(step) > kGapFactor * static_cast<double>(smallestStep_)) {
      candidates_.push_back({r.lineNumber, run.last, d.time, step});
      // Past the limit the pending count is flushed, candidates not above 1.5 medians so far are
      // dropped, and the smallest step rises to that median so later lines are filtered against it
      // too.
      if (candidates_.size() > kCandidateLimit) {
        if (lastStepCount_) steps_[lastStep_] += lastStepCount_;
        lastStepCount_ = 0;
        const double limit = kGapFactor * static_cast<double>(medianStep(steps_));
        std::erase_if(candidates_, [&](const GapCandidate& c) { return static_cast<double>(c.step) <= limit; });
        smallestStep_ = std::max<std::int64_t>(smallestStep_, medianStep(steps_));
      }
    }
  } else {
    run.first = d.time;
  }
  run.last = d.time;
  ++run.lines;
  for (int k = 0; k < kQuantityCount; ++k) {
    QuantityStats& s = run.stats[static_cast<std::size_t>(k)];
    const double v = d.values[static_cast<std::size_t>(k)];
    s.last = v;
    s.lastMissing = d.missing(k);
    if (d.missing(k)) {
      ++s.missing;
    } else if (!std::isfinite(v)) {
      ++s.nonFinite;
    } else {
      if (s.finite == 0 || v < s.min) s.min = v;
      if (s.finite == 0 || v > s.max) s.max = v;
      s.sum += v;
      ++s.finite;
    }
  }
}

void RunSummarizer::malformed(const MalformedLine& m) {
  ++malformedTotal_;
  // Lines before any run opened go to the count before the first run.
  if (m.run == 0 || runs_.empty()) {
    ++malformedBefore_;
  } else {
    ++runs_.back().malformed;
  }
}

void RunSummarizer::closeRun() {
  // Returns at once when no run is open, so finish after a closed run changes nothing.
  if (!open_) return;
  open_ = false;
  RunSummary& run = runs_.back();
  if (lastStepCount_) steps_[lastStep_] += lastStepCount_;
  const std::int64_t median = medianStep(steps_);
  run.periodSeconds = static_cast<double>(median) * kStepUnitSeconds;
  // A median of 0 leaves the period at 0 and records no gaps.
  if (median > 0) {
    for (const GapCandidate& c : candidates_) {
      if (static_cast<double>(c.step) > kGapFactor * static_cast<double>(median))
        run.gaps.push_back({c.lineNumber, c.from, c.to});
    }
  }
  steps_.clear();
  lastStep_ = 0;
  lastStepCount_ = 0;
  smallestStep_ = 0;
  candidates_.clear();
}

const std::vector<RunSummary>& RunSummarizer::finish() {
  closeRun();
  return runs_;
}

}  // namespace kelmo::datafile
