#pragma once
// Attempts that a busy machine can spoil: samples lost by a reader starved of the processor,
// a thread woken too late for the moment a test means. Such an attempt says nothing about
// the behaviour tested, so it is tried again, a bounded number of times. Each spoilt attempt
// is said on a line of its own ("spoilt attempt: ..."), which scripts/test.sh shows in the
// log for passing tests too; when every attempt was spoilt the test fails and says why each
// one was.
//
//   Attempts attempts;
//   while (attempts.next()) {
//     ... run it ...
//     if (lost > 0) { attempts.spoil(std::to_string(lost) + " samples lost"); continue; }
//     ... the checks, made only on an attempt that was not spoilt ...
//   }
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kelmo::test {

class Attempts {
 public:
  explicit Attempts(int limit = 5) : limit_(limit) {}

  // True when an attempt is to be made: the first one, and another after a spoilt one while
  // the limit allows. After the last spoilt attempt the test fails here.
  bool next() {
    if (attempt_ == 0 || (spoilt_ && attempt_ < limit_)) {
      ++attempt_;
      spoilt_ = false;
      return true;
    }
    if (spoilt_) {
      std::string all;
      for (const std::string& why : reasons_) all += "\n  " + why;
      ADD_FAILURE() << "all " << limit_ << " attempts were spoilt by the machine's load:" << all;
    }
    return false;
  }

  // The current attempt says nothing about the behaviour tested, for the reason given.
  void spoil(const std::string& why) {
    spoilt_ = true;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string line = "attempt " + std::to_string(attempt_) + " of " + std::to_string(limit_) + ": " + why;
    reasons_.push_back(line);
    std::printf("spoilt attempt: %s.%s %s\n", test ? test->test_suite_name() : "", test ? test->name() : "",
                line.c_str());
    std::fflush(stdout);
  }

  int attempt() const { return attempt_; }
  bool last() const { return attempt_ == limit_; }

 private:
  int limit_;
  int attempt_ = 0;
  bool spoilt_ = false;
  std::vector<std::string> reasons_;
};

}  // namespace kelmo::test
