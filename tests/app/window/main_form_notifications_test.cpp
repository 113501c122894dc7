// What reaches the main window from worker threads: Enter and Esc notifications, log lines
// (in order per thread, with the error-file fallback), and the close request that waits
// for a run to finish.
#include <QDialog>
#include <QPlainTextEdit>
#include <QTimer>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <qcustomplot.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/window/frame_chart.h"
#include "app/window/value_box.h"
#include "app/window/frame_di.h"
#include "main_form_fixture.h"
#include "measure/measurement.h"
#include "platform/log_msg.h"

namespace kelmo::test {
namespace {

using NotificationTest = MainFormTest;

// The Base palette role is the fill colour of an edit box, which the indicators use for their
// state.
QColor background(const QWidget* box) { return box->palette().color(QPalette::Base); }

// The notification is posted from another thread, and that thread is joined before the test
// handles events, so the post always comes from outside the GUI thread.
void postFromWorker(int keyCode) {
  std::thread worker([keyCode] { postKeyNotification(keyCode); });
  worker.join();
}

TEST_F(NotificationTest, EnterRefreshesChartsExtraTextsAndIndicators) {
  kelmo_params().numOfDCIn = 2;
  press(control("MemoConsole"), Qt::Key_F9);  // builds the indicator list
  // With the clock pinned to a different day, equal stamps prove that the point takes MeasuredTime
  // rather than the window's clock.
  setClock([] { return 46001.5; });  // the window's own clock is not the period's time
  MeasuredTime = 46000.75;
  MeasuredValues = {1.25, 2.0, 3.5, -4.0, 5.5, 6.0};
  // In doubles 0.1 + 0.2 is 0.30000000000000004, and the text shows "R=0.3", so the extra texts
  // are not printed at full precision.
  R = 0.1 + 0.2;
  Ua = 1e15;
  Up = -0.00001;
  U6 = 42;
  // Bit 0 set and bit 1 clear: input 0 becomes green (0,128,0) and input 1 red; 0b10 below swaps
  // them.
  DigitalInputs = 0b01;

  postFromWorker(kKeyEnter);
  ASSERT_TRUE(processUntil([&] { return chart(5)->Series1().size() == 1; }));

  for (int k = 0; k < 6; ++k) {
    const ChartPoint& point = chart(k)->Series1().front();
    EXPECT_EQ(point.time, 46000.75) << "the period's stamp, a date-time, not only the time of day";
    EXPECT_EQ(point.value, MeasuredValues[static_cast<std::size_t>(k)]);
  }
  // The frames' texts at once; the boxes show them from the next paint on.
  const std::array<const char*, 6> values = {"  1.25000", "  2.00000", "  3.50000", " -4.00000", "  5.50000", "  6.00000"};
  const std::array<const char*, 6> extras = {"", "R=0.3", ".-Ur=2.25", "Ua=1E15", "Up=-1E-5", "U6=42"};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(chart(k)->valueText(), values[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(chart(k)->extraText(), extras[static_cast<std::size_t>(k)]) << k;
  }
  ASSERT_TRUE(processUntil([&] { return chart(5)->EditK1()->text() == "U6=42"; })) << "no paint showed the texts";
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(chart(k)->EditValue()->text(), values[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(chart(k)->EditK1()->text(), extras[static_cast<std::size_t>(k)]) << k;
  }

  const QWidget* input0 = control<TframeDI>("frameDI0")->EditDI();
  const QWidget* input1 = control<TframeDI>("frameDI1")->EditDI();
  EXPECT_EQ(background(input0), QColor(0, 128, 0));
  EXPECT_EQ(background(input1), QColor(255, 0, 0));

  DigitalInputs = 0b10;
  // 0.2 s added in days, so the second point's stamp is later than the first's.
  MeasuredTime = 46000.75 + 0.2 / 86400;
  postFromWorker(kKeyEnter);
  ASSERT_TRUE(processUntil([&] { return chart(5)->Series1().size() == 2; }));
  EXPECT_EQ(background(input0), QColor(255, 0, 0));
  EXPECT_EQ(background(input1), QColor(0, 128, 0));
  EXPECT_EQ(joins, 0);
}

// With numOfDCIn at 0, F9 builds an empty indicator list, so set input bits change no colour.
TEST_F(NotificationTest, NoIndicatorIsColouredWithoutInputs) {
  kelmo_params().numOfDCIn = 0;
  press(control("MemoConsole"), Qt::Key_F9);
  const QWidget* input0 = control<TframeDI>("frameDI0")->EditDI();
  const QColor before = background(input0);
  DigitalInputs = 0b11;
  postFromWorker(kKeyEnter);
  ASSERT_TRUE(processUntil([&] { return chart(0)->Series1().size() == 1; }));
  EXPECT_EQ(background(input0), before);

  // Inputs added by a script after F9 are not shown until the next F9.
  kelmo_params().numOfDCIn = 2;
  MeasuredTime += 0.2 / 86400;
  postFromWorker(kKeyEnter);
  ASSERT_TRUE(processUntil([&] { return chart(0)->Series1().size() == 2; }));
  EXPECT_EQ(background(input0), before);
}

// Key 65 is ignored. The first Esc calls the join, which returns false while MeasureFinished is
// unset, so the state stays TestRunning; the second join succeeds and returns the state to Idle.
TEST_F(NotificationTest, EscJoinsTheRunAndOtherKeysDoNothing) {
  press(control("MemoConsole"), Qt::Key_F9);
  ASSERT_EQ(getTestState(), TestRunning);

  postFromWorker(65);
  postFromWorker(kKeyEscape);  // the measurement thread has not finished: the join refuses
  ASSERT_TRUE(processUntil([&] { return joins == 1; }));
  EXPECT_EQ(getTestState(), TestRunning);
  EXPECT_EQ(chart(0)->Series1().size(), 0U) << "key 65 refreshed the charts";

  MeasureFinished = true;
  postFromWorker(kKeyEscape);
  ASSERT_TRUE(processUntil([&] { return joins == 2; }));
  EXPECT_EQ(getTestState(), TestIdle);
}

// singleShot(0) runs inside the dialog's own event loop, so the posted Enter must be handled
// there; reject() then ends exec().
TEST_F(NotificationTest, NotificationsArriveWhileAModalWindowIsOpen) {
  // The script window is modal; a run goes on behind it.
  press(control("MemoConsole"), Qt::Key_F9);
  QDialog modal(form.get());
  std::size_t pointsSeen = 0;
  QTimer::singleShot(0, [&] {
    postFromWorker(kKeyEnter);
    processUntil([&] { return chart(0)->Series1().size() == 1; });
    pointsSeen = chart(0)->Series1().size();
    modal.reject();
  });
  modal.exec();
  EXPECT_EQ(pointsSeen, 1U);
}

// Four threads of 250 lines each give 1000 lines, plus the console's initial "MemoConsole" line,
// 1001 in all. The threads may interleave, but each thread's numbers must come out in order.
TEST_F(NotificationTest, LogLinesOfEachThreadArriveInTheirOrder) {
  constexpr int kThreads = 4;
  constexpr int kLines = 250;
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([t] {
      for (int n = 0; n < kLines; ++n) postLogMsg("thread " + std::to_string(t) + " line " + std::to_string(n));
    });
  }
  for (std::thread& worker : workers) worker.join();
  ASSERT_TRUE(processUntil([&] { return consoleLines().size() == 1 + kThreads * kLines; }));

  const QStringList lines = consoleLines();
  EXPECT_EQ(lines.front(), "MemoConsole");
  std::vector<int> next(kThreads, 0);
  for (int i = 1; i < lines.size(); ++i) {
    const QStringList words = lines[i].split(' ');
    ASSERT_EQ(words.size(), 4) << lines[i].toStdString();
    const int t = words[1].toInt();
    // Each thread's line number must equal the count of that thread's lines seen so far.
    EXPECT_EQ(words[3].toInt(), next[static_cast<std::size_t>(t)]++) << "thread " << t;
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[static_cast<std::size_t>(t)], kLines);
}

// logMsg called on the GUI thread shows its lines at once, without handling events. Each '\n'
// starts a new line and '\r' is not shown, so the second message gives an empty line, the text,
// and another empty line.
TEST_F(NotificationTest, ConsoleShowsEmptyLinesAndLinesWithTheirOwnBreaks) {
  logMsg("");
  logMsg("\n\r You can press ESC key to terminate the program...\n\r");
  logMsg("last");
  EXPECT_EQ(consoleLines(),
            (QStringList{"MemoConsole", "", "", " You can press ESC key to terminate the program...", "", "last"}));
}

// Points the error file at a temporary path named after this process, and restores the previous
// path after the test.
class ErrorFileTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    previousPath = errorFilePath();
    path = std::filesystem::temp_directory_path() / ("kelmo-window-test-" + std::to_string(::getpid()) + ".error");
    setErrorFilePath(path.string());
  }
  void TearDown() override {
    setErrorFilePath(previousPath);
    std::filesystem::remove(path);
    MainFormTest::TearDown();
  }
  std::string errorFile() const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string previousPath;
  std::filesystem::path path;
};

TEST_F(ErrorFileTest, RefusedLinesLeaveOnlyTheLastInTheErrorFile) {
  form->setPendingLogLimit(1);  // the window's queue takes one line, then refuses
  std::thread worker([] {
    postLogMsg("accepted");
    postLogMsg("first refused");
    postLogMsg("second \"quoted\" refused");
  });
  worker.join();

  // The file is read right after the worker ends, with no events handled. Only the last refused
  // line is kept: it has no line break, begins with the date, and keeps its inner quotes as they
  // were.
  const std::string written = errorFile();
  const std::string tail = " cannot log msg \"second \"quoted\" refused\"";
  ASSERT_GE(written.size(), tail.size()) << written;
  EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
  EXPECT_EQ(written.find("first"), std::string::npos) << written;
  EXPECT_EQ(written.find('\n'), std::string::npos) << "no line break";
  EXPECT_NE(written.front(), ' ') << "starts with the date";

  ASSERT_TRUE(processUntil([&] { return consoleLines().size() == 2; }));
  EXPECT_EQ(consoleLines(), (QStringList{"MemoConsole", "accepted"}));

  // Once the window has caught up it takes lines again.
  postLogMsg("again");
  ASSERT_TRUE(processUntil([&] { return consoleLines().size() == 3; }));
  EXPECT_EQ(consoleLines().back(), "again");
}

// A run whose measurement thread ends as the Overview describes once stop is requested.
class CloseTest : public MainFormTest {
 protected:
  // The worker posts to the window, so it is joined before the base teardown destroys the form.
  void TearDown() override {
    if (worker.joinable()) worker.join();
    MainFormTest::TearDown();
  }
  // The worker polls StopRequested every 5 ms, then logs a line, moves to TestFinishing and sets
  // MeasureFinished so that the fixture's join succeeds, and posts the Esc notification that calls
  // the join.
  void startFinishingWorker() {
    setTestState(TestRunning);
    worker = std::thread([] {
      while (!StopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      postLogMsg("worker: last line");
      setTestState(TestFinishing);
      MeasureFinished = true;
      postKeyNotification(kKeyEscape);
    });
  }
  std::thread worker;
};

// An idle window closes without requesting a stop.
TEST_F(CloseTest, ClosingWhileIdleClosesAtOnce) {
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(StopRequested.load());
}

// close() requests the stop and handles events while it waits, so the worker's log line reaches
// the console and the join runs once.
TEST_F(CloseTest, ClosingWaitsWhileTheRunFinishesAndJoinsIt) {
  startFinishingWorker();
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(joins, 1);
  EXPECT_EQ(getTestState(), TestIdle);
  EXPECT_EQ(consoleLines().back(), "worker: last line") << "shown before the wait ended";
}

// Nothing ends this run: close() requests the stop, gives up, logs its message and leaves the
// window shown; once the state is Idle, a second close succeeds.
TEST_F(CloseTest, ARunThatDoesNotEndKeepsTheWindowOpen) {
  setTestState(TestRunning);
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(StopRequested.load());
  EXPECT_EQ(consoleLines().back(), "Не могу дождаться завершения сбора данных");

  // The operator tries again once the run has ended.
  setTestState(TestIdle);
  EXPECT_TRUE(form->close());
}

}  // namespace
}  // namespace kelmo::test
