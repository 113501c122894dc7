/*
 * Checks how log lines and key codes reach the console of the registered main window from any
 * thread. The fixture gives each test its own error file and a '.' decimal separator, and
 * registers queue_ with the test's thread. Lines from other threads wait in the queue until
 * processPendingMessages passes them to console_, and key codes to keys_. A refusing queue sends
 * the line to the error file, stamped by the clock from setClock. A destroying queue drops it.
 */
#include "platform/log_msg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/date_time.h"
#include "platform/main_thread_queue.h"
#include "platform/text_format.h"
#include "regional_date_texts.h"

namespace kelmo {
namespace {

// An unopened stream yields an empty range, so a file that was never written reads as an empty
// string.
std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

class LogMsg : public ::testing::Test {
 protected:
  void SetUp() override {
    // CTest runs the tests of this file in parallel processes: each gets its own file.
    errorFile_ = ::testing::TempDir() + "kelmo_log_msg_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                 std::to_string(::getpid()) + ".error";
    // A file left over from an earlier run under the same name would otherwise show up in
    // readFile.
    std::remove(errorFile_.c_str());
    setErrorFilePath(errorFile_);
    setDecimalSeparator('.');
    // Registering the current thread as the main one is what lets logMsg on this thread append at
    // once.
    registerMainWindow(&queue_, std::this_thread::get_id());
  }
  void TearDown() override {
    // Unregisters before queue_, a member, is destroyed along with the fixture.
    registerMainWindow(nullptr, {});
    setErrorFilePath("");
    // Drops the fixed clocks that the error-file tests install.
    setClock({});
    std::remove(errorFile_.c_str());
  }

  std::vector<std::string> console_;
  std::vector<int> keys_;
  MainThreadQueue queue_{[this](const std::string& l) { console_.push_back(l); },
                         [this](int k) { keys_.push_back(k); }};
  std::string errorFile_;
};

TEST_F(LogMsg, LinesOfEachThreadArriveInOrder) {
  // Three workers at 200 lines each, plus the main thread's one line, give the 601 lines checked
  // below.
  constexpr int kLines = 200;
  std::vector<std::thread> workers;
  for (int t = 0; t < 3; ++t)
    workers.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) postLogMsg(std::to_string(t) + ":" + std::to_string(i));
    });
  for (auto& w : workers) w.join();
  logMsg("");  // the main thread's own line, empty lines included
  queue_.processPendingMessages();

  ASSERT_EQ(console_.size(), 3u * kLines + 1);
  EXPECT_EQ(console_.front(), "");
  // Counts the lines seen from each worker: each worker's lines must keep their order, while lines
  // from different workers may interleave in any way.
  int next[3] = {0, 0, 0};
  for (std::size_t i = 1; i < console_.size(); ++i) {
    const int t = console_[i][0] - '0';
    EXPECT_EQ(console_[i], std::to_string(t) + ":" + std::to_string(next[t]));
    ++next[t];
  }
}

// The console belongs to the registered main thread: logMsg on another thread hands the line
// over as a worker's line instead of appending it from there.
TEST_F(LogMsg, ALineLoggedOffTheMainThreadIsHandedOver) {
  // Joining first means the worker's logMsg has returned before the console is checked.
  std::thread([] { logMsg("from a worker"); }).join();
  EXPECT_TRUE(console_.empty()) << "appended from the worker's thread";
  queue_.processPendingMessages();
  EXPECT_EQ(console_, std::vector<std::string>{"from a worker"});

  logMsg("from the main thread");
  EXPECT_EQ(console_.back(), "from the main thread") << "the main thread appends at once";
}

TEST_F(LogMsg, ARefusedLineGoesToTheErrorFileAndOnlyTheLastOneStays) {
  const test::RussianDateTimeTexts dates;
  setClock([] { return encodeDateTime({2026, 12, 10, 5, 41, 7, 0}); });
  // While refusing, a posted line is not queued and goes to the error file instead.
  queue_.setRefusing(true);
  postLogMsg("first");
  postLogMsg("say \"hi\"");
  // Only the second line is left, so each refused line replaces the file's contents. The inner
  // quotes are written as they are, with no escaping.
  EXPECT_EQ(readFile(errorFile_), "10.12.2026 05:41:07 cannot log msg \"say \"hi\"\"");
  queue_.processPendingMessages();
  EXPECT_TRUE(console_.empty());
}

TEST_F(LogMsg, AtMidnightSharpTheFallbackLineHasNoTime) {
  const test::RussianDateTimeTexts dates;
  setClock([] { return encodeDateTime({2026, 12, 10, 0, 0, 0, 0}); });
  queue_.setRefusing(true);
  postLogMsg("x");
  // At 00:00:00 only the date is written.
  EXPECT_EQ(readFile(errorFile_), "10.12.2026 cannot log msg \"x\"");
}

TEST_F(LogMsg, LinesForAClosingWindowAreNeitherShownNorWrittenToTheErrorFile) {
  queue_.setDestroying(true);
  postLogMsg("late");
  queue_.processPendingMessages();
  EXPECT_TRUE(console_.empty());
  EXPECT_TRUE(readFile(errorFile_).empty());
}

TEST_F(LogMsg, AnUnwritableErrorFileIsReportedToTheCaller) {
  // The folder does not exist, so writing the refused line fails.
  setErrorFilePath(::testing::TempDir() + "no/such/folder/kelmo.error");
  queue_.setRefusing(true);
  EXPECT_THROW(postLogMsg("lost"), std::runtime_error);
}

TEST_F(LogMsg, KeyNotificationsReachTheKeyHandler) {
  std::thread worker([] {
    postKeyNotification(kKeyEnter);
    postKeyNotification(kKeyEscape);
  });
  worker.join();
  // The keys were posted before the join, so the wait should end well within the second.
  ASSERT_TRUE(queue_.waitForMessage(std::chrono::milliseconds(1000)));
  queue_.processPendingMessages();
  // Enter and Escape arrive as 13 and 27, in the order they were posted.
  EXPECT_EQ(keys_, (std::vector<int>{13, 27}));
}

}  // namespace
}  // namespace kelmo
