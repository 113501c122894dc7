// The real window driving a real test run on the simulated module: F9, the charts and
// indicators refreshed by the measurement thread, Esc and the join, and a close request
// during a run.
// The simulator's headers name a member `signals`, which Qt defines as a keyword: they come
// before every Qt header.
#include "sim/sim_library.h"

#include <QPlainTextEdit>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <qcustomplot.h>
#include <set>
#include <string>

#include "acquisition/module_globals.h"
#include "acquisition/module_library.h"
#include "app/window/frame_di.h"
#include "app/window/value_box.h"
#include "attempts.h"
#include "main_form_fixture.h"
#include "measure/data_file.h"
#include "measure/data_recorder.h"
#include "measure/measure_thread.h"
#include "measure/measurement.h"
#include "platform/message_box.h"

namespace kelmo::test {
namespace {

namespace fs = std::filesystem;

class SimulatedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    testApplication();
    setDecimalSeparator('.');
    createGlobalParams();
    resetRunState();
    resetMeasurement();
    resetModuleGlobals();
    dir = fs::temp_directory_path() / ("kelmo_window_run_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    tKELMO_Params& params = kelmo_params();
    params.FileName = (dir / "test.dat").string();
    params.DATA_QUERY_PERIOD_MS = 100;
    params.dataBuffersPerPeriod = 10;
    params.adcRate = 100.0;
    params.airDelay = 20;
    params.airLength = 30;

    setModuleLibrary(std::make_shared<sim::SimLibrary>(sim::SimConfig{}));
    previousBoxes = setMessageBoxHandler([this](const MessageBoxRequest& box) {
      boxes.push_back(box.title + ": " + box.text);
      return BoxAnswer::Ok;
    });

    form = std::make_unique<TmainForm>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }

  void TearDown() override {
    releaseHold();
    if (getTestState() != TestIdle) {
      StopRequested = true;
      processUntil([] { return getTestState() == TestIdle; });
    }
    form.reset();
    setMeasurePause({});
    closeDataFile();
    setModuleLibrary(nullptr);
    setMessageBoxHandler(previousBoxes);
    resetRunState();
    destroyGlobalParams();
    fs::remove_all(dir);
  }

  QWidget* control(const char* name) const { return form->findChild<QWidget*>(QString::fromLatin1(name)); }
  TFrameChart* chart(int k) const { return form->findChild<TFrameChart*>(QStringLiteral("FrameChart%1").arg(k)); }
  QString console() const { return static_cast<QPlainTextEdit*>(control("MemoConsole"))->toPlainText(); }

  template <class Condition>
  bool processUntil(Condition done) {
    for (int i = 0; i < 3000 && !done(); ++i) QTest::qWait(10);
    return done();
  }

  void startWithF9() {
    control("MemoConsole")->setFocus();
    QTest::keyClick(control("MemoConsole"), Qt::Key_F9);
    ASSERT_EQ(getTestState(), TestRunning) << console().toStdString();
  }

  // The measurement thread is held in its pause after the given period, so that the values
  // and inputs it computed stay those of that period while the window shows them. Released,
  // it waits for the next period's volts as it does without a hold.
  void holdAfterPeriod(int period) {
    holdAt_ = period;
    setMeasurePause([this](std::chrono::milliseconds pause) {
      {
        std::unique_lock lock(holdMutex_);
        if (++periods_ == holdAt_) {
          held_ = true;
          holdChanged_.notify_all();
          // Bounded: a test that fails before releasing does not leave the thread waiting.
          holdChanged_.wait_for(lock, std::chrono::seconds(60), [this] { return !held_; });
          held_ = false;
        }
      }
      FreshVolts.waitFor(pause + std::chrono::seconds(5));
    });
  }
  bool held() {
    std::lock_guard lock(holdMutex_);
    return held_;
  }
  void releaseHold() {
    std::lock_guard lock(holdMutex_);
    held_ = false;
    holdAt_ = -1;
    holdChanged_.notify_all();
  }

  fs::path dir;
  std::unique_ptr<TmainForm> form;
  std::vector<std::string> boxes;
  MessageBoxHandler previousBoxes;

 private:
  std::mutex holdMutex_;
  std::condition_variable holdChanged_;
  int periods_ = 0;
  int holdAt_ = -1;
  bool held_ = false;
};

TEST_F(SimulatedRun, F9RunsAndEscJoinsWithTheOutcomeLine) {
  holdAfterPeriod(3);
  startWithF9();
  EXPECT_EQ(static_cast<QLineEdit*>(control("editAirDelay"))->text(), "20");
  EXPECT_EQ(static_cast<QLineEdit*>(control("editAirLength"))->text(), "30");
  EXPECT_TRUE(console().startsWith("DLL Version") || console().contains(" DLL Version --> OK")) << console().toStdString();
  EXPECT_FALSE(console().startsWith("MemoConsole")) << "F9 cleared the console";

  // The third period computed and its Enter handled: with the thread held, the values and
  // inputs are those the window was given, however late this thread looks at them.
  ASSERT_TRUE(processUntil([&] { return held() && chart(5)->Series1().size() == 3; }))
      << chart(5)->Series1().size() << " points";
  lockModule();
  const std::array<double, 6> values = MeasuredValues;
  const std::uint16_t inputs = DigitalInputs;
  unlockModule();
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(chart(k)->Series1().back().value, values[static_cast<std::size_t>(k)]) << k;
  }
  // The boxes take their texts at the next paint.
  const QString shown = QString::fromStdString(formatText("%9.5f", {values[0]}));
  EXPECT_TRUE(processUntil([&] { return chart(0)->valueText() == shown; }))
      << chart(0)->valueText().toStdString() << " instead of " << shown.toStdString();
  EXPECT_TRUE(chart(1)->extraText().startsWith("R="));
  const QColor input0 = form->findChild<TframeDI*>("frameDI0")->EditDI()->palette().color(QPalette::Base);
  EXPECT_EQ(input0, (inputs & 1U) ? QColor(0, 128, 0) : QColor(255, 0, 0));
  releaseHold();

  QTest::keyClick(control("MemoConsole"), Qt::Key_Escape);
  ASSERT_TRUE(processUntil([] { return getTestState() == TestIdle; })) << console().toStdString();
  EXPECT_TRUE(console().contains("Дождались завершения потокового чтения"));
  EXPECT_TRUE(console().split(QLatin1Char('\n')).contains(" ADC Thread: The program was terminated! :-)")) << console().toStdString();
  EXPECT_TRUE(boxes.empty());

  // A second run starts from the same window.
  startWithF9();
  ASSERT_TRUE(processUntil([&] { return chart(0)->Series1().size() >= 5; }));
}

TEST_F(SimulatedRun, CloseRequestStopsAndJoinsARunningRun) {
  // The window waits 2 s for the workers to finish; a machine too busy to let them finish
  // in that time makes it say so and stay open, as it should. That attempt says nothing
  // about the join during the wait and is made again once the run has ended.
  test::Attempts attempts;
  while (attempts.next()) {
    startWithF9();
    ASSERT_TRUE(processUntil([&] { return chart(0)->Series1().size() >= 2; }));
    const bool closed = form->close();
    if (!closed && console().contains("Не могу дождаться завершения сбора данных")) {
      attempts.spoil("the workers did not finish within the window's 2 s");
      ASSERT_TRUE(processUntil([] { return getTestState() == TestIdle; })) << console().toStdString();
      continue;
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(getTestState(), TestIdle);
    EXPECT_TRUE(console().contains("Дождались завершения потока контроля воздуха")) << console().toStdString();
    EXPECT_FALSE(console().contains("Не могу дождаться завершения сбора данных"));
  }
}

// A period has one time stamp: its line in the data file and its points on the six charts
// carry the same time, and no period gives a chart two points.
TEST_F(SimulatedRun, ChartPointsCarryTheTimesOfTheirDataFileLines) {
  startWithF9();
  ASSERT_TRUE(processUntil([&] { return chart(5)->Series1().size() >= 8; }));
  QTest::keyClick(control("MemoConsole"), Qt::Key_Escape);
  ASSERT_TRUE(processUntil([] { return getTestState() == TestIdle; })) << console().toStdString();

  std::ifstream in(dir / "test.dat", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> fileLines;
  for (std::size_t from = 0, end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
    fileLines.insert(text.substr(from, end + 2 - from));
  }
  ASSERT_GE(fileLines.size(), 9U) << "the header and the lines of the run";

  const std::size_t points = chart(0)->Series1().size();
  ASSERT_GE(points, 8U);
  for (int k = 1; k < 6; ++k) ASSERT_EQ(chart(k)->Series1().size(), points) << "chart " << k;
  for (std::size_t i = 0; i < points; ++i) {
    const double time = chart(0)->Series1().at(i).time;
    datafile::QuantityValues values{};
    for (int k = 0; k < 6; ++k) {
      const ChartPoint& point = chart(k)->Series1().at(i);
      EXPECT_EQ(point.time, time) << "chart " << k << " point " << i;
      values[static_cast<std::size_t>(k)] = point.value;
    }
    // The line the measurement thread writes for these values at this time.
    const std::string line = dataLine(time, values);
    EXPECT_EQ(fileLines.count(line), 1U) << "point " << i << " has no line of its own: " << line;
    if (i > 0) {
      EXPECT_LT(chart(0)->Series1().at(i - 1).time, time) << "point " << i;
    }
  }
}

}  // namespace
}  // namespace kelmo::test
