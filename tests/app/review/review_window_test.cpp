/*
 * Tests the window that plots a data file's runs, the readout of its charts, and the main window's
 * F5 key that opens it. The fixture writes two runs under ',' decimals into a folder of its own
 * for each process. Each test then builds a ReviewWindow on that file and checks the run selector,
 * the time and value axes of the six graphs, saving pictures, the view that shows a read error in
 * place of the charts, and that the save dialog's filter matches what savePlot writes.
 * ReviewCharts is tested alone on a min/max series built by hand, and F5 through a reviewer
 * callback that records the names it is given.
 */
#include "app/review/review_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <qcustomplot.h>
#include <unistd.h>

#include "app/review/picture_file.h"
#include "app/review/review_charts.h"
#include "../chart_pixels.h"
#include "app/window/data_file_review_hook.h"
#include "main_form_fixture.h"
#include "measure/data_recorder.h"

namespace kelmo::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes into one string, so a format can be checked by its first bytes.
std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every time falls on the same day, so the tests vary only the hour down to the millisecond and
// compare the encoded values within 1e-9.
TDateTime at(int hour, int minute, int second, int ms) { return encodeDateTime({2026, 12, 10, hour, minute, second, ms}); }

class ReviewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testApplication();
    setDecimalSeparator(',');
    std::string text = headerLine(at(10, 0, 0, 0));
    for (int i = 0; i < 5; ++i) text += dataLine(at(10, 0, 0, i * 200), {1.0 * i, 2, 3, 4, 5, 6});
    text += headerLine(at(11, 0, 0, 0));
    for (int i = 0; i < 10; ++i) text += dataLine(at(11, 0, 0, i * 200), {10.0 + i, 2, 3, 4, 5, 6});
    setDecimalSeparator('.');
    fs::create_directories(folder);
    std::ofstream(file, std::ios::binary) << text;
  }
  void TearDown() override { fs::remove_all(folder); }

  // The process id in the name keeps test processes that run at once out of each other's files,
  // and TearDown removes the folder.
  fs::path folder = fs::temp_directory_path() / ("kelmo_review_" + std::to_string(::getpid()));
  fs::path file = folder / "test.dat";
};

TEST_F(ReviewWindowTest, OpensOnTheLastRunAndSwitchesRuns) {
  ReviewWindow window(file.string());
  EXPECT_FALSE(window.readError().has_value());
  ASSERT_EQ(window.runSelector()->count(), 2);
  // Index 1 is the second of the two runs, so the window opens on the last run.
  EXPECT_EQ(window.runSelector()->currentIndex(), 1);
  EXPECT_EQ(window.runSelector()->itemText(0).toStdString(), "1: 2026-12-10 10:00:00, 0:00:00.800, 5 lines");
  QCPGraph* ur = window.plot()->graph(0);
  // Graph 0 is Ur, whose last value in run 2 is 10 + 9 = 19.
  EXPECT_EQ(ur->data()->size(), 10);
  EXPECT_EQ(ur->data()->at(9)->value, 19.0);

  window.runSelector()->setCurrentIndex(0);
  EXPECT_EQ(window.plot()->graph(0)->data()->size(), 5);
  EXPECT_EQ(window.plot()->graph(0)->data()->at(4)->value, 4.0);
  // Every time axis shows the whole run.
  for (int k = 0; k < 6; ++k) {
    const QCPRange range = window.plot()->graph(k)->keyAxis()->range();
    EXPECT_NEAR(range.lower, at(10, 0, 0, 0), 1e-9) << k;
    EXPECT_NEAR(range.upper, at(10, 0, 0, 800), 1e-9) << k;
  }
}

TEST_F(ReviewWindowTest, ZoomingOneChartMovesEveryTimeAxis) {
  ReviewWindow window(file.string());
  QCPAxis* third = window.plot()->graph(2)->keyAxis();
  // Only the third chart's axis is moved, and the loop below expects all six time axes to follow
  // it.
  third->setRange(at(11, 0, 0, 400), at(11, 0, 1, 0));
  for (int k = 0; k < 6; ++k) {
    const QCPRange range = window.plot()->graph(k)->keyAxis()->range();
    EXPECT_NEAR(range.lower, at(11, 0, 0, 400), 1e-9) << k;
    EXPECT_NEAR(range.upper, at(11, 0, 1, 0), 1e-9) << k;
  }
  // The value axis follows what is visible: Ur from 12 to 15 there.
  const QCPRange values = window.plot()->graph(0)->valueAxis()->range();
  // At 11:00:00.400 to 01.000 Ur runs from 12 (i = 2) to 15 (i = 5). These bounds allow a margin
  // of less than 1 on each side, so an axis still scaled to the whole run (10 to 19) fails.
  EXPECT_LT(values.lower, 12.0);
  EXPECT_GT(values.lower, 11.0);
  EXPECT_GT(values.upper, 15.0);
  EXPECT_LT(values.upper, 16.0);
}

TEST_F(ReviewWindowTest, SavesPicturesAndSaysWhenAFileDoesNotRead) {
  ReviewWindow window(file.string());
  window.resize(900, 600);
  // Shown, as the operator has it: the charts are laid out at the window's size.
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // savePicture reports success as a bool, and the suffix decides the format.
  EXPECT_TRUE(window.savePicture(QString::fromStdString((folder / "run.png").string())));
  EXPECT_TRUE(window.savePicture(QString::fromStdString((folder / "run.pdf").string())));
  // The picture shows the window's charts where they stand: the line of each chart inside
  // its own axis area (the picture is of the plot's own size).
  const QImage picture(QString::fromStdString((folder / "run.png").string()));
  ASSERT_EQ(picture.size(), window.plot()->size());
  for (int k = 0; k < 6; ++k) {
    const QRect area = window.plot()->graph(k)->keyAxis()->axisRect()->rect();
    // Each chart must show at least 100 line pixels inside its own axis rectangle, so a chart
    // drawn at the wrong place or left empty is caught.
    EXPECT_GE(test::linePixels(picture, area), 100) << "chart " << k << " shows no line";
  }
  // The PDF, drawn as a viewer draws it at the plot's size, shows the same six lines.
  EXPECT_EQ(fileText(folder / "run.pdf").substr(0, 5), "%PDF-");
  // Without pdftoppm the PDF can't be rasterised, so only its header was checked above and the
  // test reports the skip instead of failing.
  if (test::canDrawPdf()) {
    const QImage page = test::pdfPage((folder / "run.pdf").string(), window.plot()->size());
    ASSERT_EQ(page.size(), window.plot()->size());
    for (int k = 0; k < 6; ++k) {
      const QRect area = window.plot()->graph(k)->keyAxis()->axisRect()->rect();
      EXPECT_GE(test::linePixels(page, area), 100) << "chart " << k << " shows no line in the PDF";
    }
  } else {
    std::cout << "SKIPPED: the PDF picture is checked by its first bytes only: pdftoppm (poppler-utils) is not installed\n";
  }

  // A file that isn't there gives a read error naming it and a run selector with no runs.
  ReviewWindow missing((folder / "none.dat").string());
  ASSERT_TRUE(missing.readError().has_value());
  EXPECT_NE(missing.readError()->find("none.dat"), std::string::npos);
  EXPECT_EQ(missing.runSelector()->count(), 0);
}

// The file goes away (or stops reading) after the window opened: switching runs says why in
// place of the charts, instead of leaving them empty or showing the run before.
TEST_F(ReviewWindowTest, AReadErrorWhileSwitchingRunsIsShownWhereTheChartsWere) {
  ReviewWindow window(file.string());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.plot()->isVisible());
  EXPECT_FALSE(window.readErrorView()->isVisible());

  // The window already holds the list of runs, so switching to run 1 must read the file again and
  // meets the missing file.
  fs::rename(file, folder / "moved.dat");
  window.runSelector()->setCurrentIndex(0);
  ASSERT_TRUE(window.readError().has_value());
  EXPECT_TRUE(window.readErrorView()->isVisible());
  EXPECT_FALSE(window.plot()->isVisible());
  const std::string shown = window.readErrorView()->text().toStdString();
  EXPECT_NE(shown.find("Run 1 cannot be shown"), std::string::npos) << shown;
  EXPECT_NE(shown.find(*window.readError()), std::string::npos) << shown;
  EXPECT_NE(shown.find("test.dat"), std::string::npos) << shown;
  EXPECT_FALSE(window.saveButton()->isEnabled()) << "nothing to save";

  // Back in place: the next switch shows the charts again.
  fs::rename(folder / "moved.dat", file);
  window.runSelector()->setCurrentIndex(1);
  EXPECT_FALSE(window.readError().has_value());
  EXPECT_TRUE(window.plot()->isVisible());
  EXPECT_FALSE(window.readErrorView()->isVisible());
  EXPECT_TRUE(window.saveButton()->isEnabled());
  // Run 2 is read again in full: its ten points are back in the Ur graph.
  EXPECT_EQ(window.plot()->graph(0)->data()->size(), 10);
}

// The save dialog's filter and the saver agree: every format offered is written, and every
// format written is offered (SVG where this build's Qt has it).
TEST_F(ReviewWindowTest, TheSaveDialogOffersEveryFormatTheSaverWrites) {
  ReviewWindow window(file.string());
  window.resize(900, 600);
  QStringList offered;
  // Captures the suffix of each "(*.ext)" in the filter, e.g. "png" from "(*.png)".
  const QRegularExpression pattern(QStringLiteral("\\(\\*\\.(\\w+)\\)"));
  for (const QRegularExpressionMatch& m : pattern.globalMatch(pictureFileFilter())) offered << m.captured(1);
  EXPECT_GE(offered.size(), 2) << pictureFileFilter().toStdString();
  // Each suffix must be offered exactly when savePlot returns no error and leaves a non-empty
  // file, in both directions.
  for (const char* suffix : {"png", "pdf", "svg", "gif", "jpg"}) {
    const fs::path picture = folder / (std::string("charts.") + suffix);
    const auto error = savePlot(window.plot(), QString::fromStdString(picture.string()), 900, 600);
    const bool written = !error && fs::exists(picture) && fs::file_size(picture) > 0;
    EXPECT_EQ(offered.contains(QLatin1String(suffix)), written)
        << suffix << ": " << error.value_or("written") << "; offered: " << pictureFileFilter().toStdString();
  }
}

TEST(ReviewCharts, ReadoutGivesTheNearestPointAndRangesOfBuckets) {
  testApplication();
  QCustomPlot plot;
  ReviewCharts charts(&plot);
  datafile::MinMaxSeries s;
  // Three points one second apart from 12:00:00, all quantities at i, except that Ir's high value
  // is i + 0.5, so its readout shows a range.
  for (int i = 0; i < 3; ++i) {
    s.time.push_back(at(12, 0, i, 0));
    for (std::size_t k = 0; k < 6; ++k) {
      s.low[k].push_back(i);
      s.high[k].push_back(k == 1 ? i + 0.5 : i);
    }
  }
  charts.setSeries(s, 1.0);
  // 01.400 is nearer to 01.000 than to 02.000, so the readout gives the middle point, with Ir as
  // 1…1.5.
  EXPECT_EQ(charts.readoutAt(at(12, 0, 1, 400)).toStdString(),
            "12:00:01.000   Ur=1   Ir=1…1.5   Uref=1   a=1   P=1   W=1");
  EXPECT_EQ(charts.readoutAt(at(12, 0, 1, 600)).toStdString().substr(0, 12), "12:00:02.000");
  // Times after the last point give the last point, and times before the first point give the
  // first.
  EXPECT_EQ(charts.readoutAt(at(13, 0, 0, 0)).toStdString().substr(0, 12), "12:00:02.000");
  EXPECT_EQ(charts.readoutAt(at(11, 0, 0, 0)).toStdString().substr(0, 12), "12:00:00.000");
}

// F5 of the main window: the current data file, only while no run is active.
class F5Test : public MainFormTest {};

TEST_F(F5Test, OpensTheCurrentDataFileOnlyWhileIdle) {
  std::vector<std::string> opened;
  const DataFileReviewer previous =
      setDataFileReviewer([&](QWidget*, const std::string& name) { opened.push_back(name); });
  kelmo_params().FileName = "run42.dat";
  press(control("MemoConsole"), Qt::Key_F5);
  press(control("MemoConsole"), Qt::Key_F5, Qt::ControlModifier);
  for (std::uint8_t state : {TestStarting, TestRunning, TestFinishing}) {
    setTestState(state);
    press(control("MemoConsole"), Qt::Key_F5);
  }
  setTestState(TestIdle);
  setDataFileReviewer(previous);
  // Only the plain F5 while idle opened the file: Ctrl+F5 and F5 in the starting, running and
  // finishing states added nothing.
  EXPECT_EQ(opened, std::vector<std::string>{"run42.dat"});
}

}  // namespace
}  // namespace kelmo::test
