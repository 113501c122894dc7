/*
 * Hosts one data file's runs in a window. load reads the file once through a RunSummarizer to fill
 * the run selector, then showRun reads it again through a RunLoader that decimates just the chosen
 * run into the ReviewCharts. A QStackedWidget shows either the plot or a read-error label, and the
 * Save button is enabled only while the plot is shown. Pointer moves over a chart update the
 * readout and the cursors. The same window opens either standalone from the command line or from
 * the main window through a hook.
 */
#include "app/review/review_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <qcustomplot.h>

#include "app/report/report_tables.h"
#include "app/review/picture_file.h"
#include "app/review/review_charts.h"
#include "app/window/data_file_review_hook.h"
#include "datafile/min_max_decimator.h"
#include "platform/console_text.h"
#include "platform/date_time.h"
#include "platform/file_path.h"

namespace kelmo {

namespace {

// Buckets kept of the run shown: far more than pixel columns, so zooming in shows detail
// down to a few seconds even in a day-long run, in about 14 MB.
constexpr std::size_t kReviewBuckets = 1 << 17;

// Decimates one run of the file.
class RunLoader : public datafile::ReadSink {
 public:
  // Records of other runs are skipped, so one pass over the file keeps only the run asked for. run
  // numbers are the same 1-based indices as showRun's.
  explicit RunLoader(int run) : run_(run), decimator_(kReviewBuckets) {}
  void record(const datafile::DataRecord& r) override {
    if (r.run == run_) decimator_.add(r.data);
  }
  datafile::MinMaxSeries result() const { return decimator_.result(); }

 private:
  int run_;
  datafile::MinMaxDecimator decimator_;
};

// One selector entry: run index, start to the second, duration and line count.
QString runLabel(const datafile::RunSummary& run) {
  return ReviewWindow::tr("%1: %2, %3, %4 lines")
      .arg(run.start.index)
      .arg(QString::fromStdString(isoDateTimeToSeconds(run.startTime(), ' ')))
      .arg(QString::fromStdString(durationText(run.durationSeconds())))
      .arg(run.lines);
}

}  // namespace

ReviewWindow::ReviewWindow(const std::string& fileName, QWidget* parent)
    : QWidget(parent, Qt::Window), fileName_(fileName) {
  setObjectName(QStringLiteral("ReviewWindow"));
  setWindowTitle(QStringLiteral("kelmo — %1").arg(QString::fromStdString(fileName)));
  resize(1100, 760);
  auto* column = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(tr("Run:"), this));
  runSelector_ = new QComboBox(this);
  runSelector_->setObjectName(QStringLiteral("comboRun"));
  runSelector_->setMinimumContentsLength(40);
  bar->addWidget(runSelector_);
  save_ = new QPushButton(tr("Save picture…"), this);
  save_->setObjectName(QStringLiteral("buttonSavePicture"));
  bar->addWidget(save_);
  notice_ = new QLabel(tr("wheel: zoom time   drag: pan   double-click: fit"), this);
  // Wrapped rather than widening the window: a notice of malformed lines comes before it.
  notice_->setWordWrap(true);
  bar->addWidget(notice_, 1);
  column->addLayout(bar);
  chartArea_ = new QStackedWidget(this);
  plot_ = new QCustomPlot(chartArea_);
  plot_->setObjectName(QStringLiteral("ReviewPlot"));
  // Only the drag and zoom axes set in ReviewCharts react, so the mouse moves the time axis alone.
  plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  plot_->setMouseTracking(true);
  charts_ = std::make_unique<ReviewCharts>(plot_);
  chartArea_->addWidget(plot_);
  readErrorView_ = new QLabel(chartArea_);
  readErrorView_->setObjectName(QStringLiteral("labelReadError"));
  readErrorView_->setAlignment(Qt::AlignCenter);
  readErrorView_->setWordWrap(true);
  readErrorView_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  chartArea_->addWidget(readErrorView_);
  column->addWidget(chartArea_, 1);
  readout_ = new QLabel(this);
  readout_->setObjectName(QStringLiteral("labelReadout"));
  readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(readout_);

  connect(save_, &QPushButton::clicked, this, &ReviewWindow::askAndSave);
  connect(plot_, &QCustomPlot::mouseMove, this, &ReviewWindow::pointerMoved);
  // A double-click undoes any zoom or pan by fitting all axes to the run again.
  connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent*) {
    charts_->fit();
    plot_->replot();
  });
  // The value axes follow the time range, so a zoomed spike fills its chart.
  connect(charts_->rects()[0]->axis(QCPAxis::atBottom), qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
          [this](const QCPRange&) { charts_->fitValuesToTime(); });
  // The selector is connected only after load, so the addItem and setCurrentIndex calls inside
  // load do not also fire showRun; load shows the last run itself. Selector index 0 is run 1.
  load();
  connect(runSelector_, &QComboBox::currentIndexChanged, this, [this](int i) { showRun(i + 1); });
}

ReviewWindow::~ReviewWindow() = default;

void ReviewWindow::load() {
  datafile::RunSummarizer summary;
  readError_ = datafile::readDataFile(fileName_, summary);
  if (readError_) {
    // F5 before the first run of a fresh folder: no data file yet, which is no fault.
    const QString name = QString::fromStdString(fileName_);
    // A missing file gets its own message, while any other read failure shows the reader's own
    // text.
    const QString text = QFileInfo::exists(name) ? QString::fromStdString(*readError_)
                                                 : tr("%1 does not exist yet: the first run (F9) writes it").arg(name);
    notice_->setText(text);
    showReadError(text);
    return;
  }
  runs_ = summary.finish();
  if (const std::uint64_t malformed = summary.malformedTotal()) {
    // The malformed-line count goes in front of the mouse hints already in the notice.
    notice_->setText(tr("%1 malformed line(s), listed by kelmo report   %2").arg(malformed).arg(notice_->text()));
  }
  if (runs_.empty()) {
    notice_->setText(tr("%1 holds no run").arg(QString::fromStdString(fileName_)));
    return;
  }
  for (const datafile::RunSummary& run : runs_) runSelector_->addItem(runLabel(run));
  // The last run is selected and shown first.
  runSelector_->setCurrentIndex(static_cast<int>(runs_.size()) - 1);
  showRun(static_cast<int>(runs_.size()));
}

void ReviewWindow::showRun(int index) {
  // Out-of-range indices are ignored, including every index when the file held no runs.
  if (index < 1 || index > static_cast<int>(runs_.size())) return;
  // The wait cursor covers only the reread of the file and is restored before any error is shown.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  RunLoader loader(index);
  readError_ = datafile::readDataFile(fileName_, loader);
  QApplication::restoreOverrideCursor();
  readout_->clear();
  if (readError_) {
    // The file changed or went away since the window opened: half a run drawn would look
    // like the whole of it.
    showReadError(tr("Run %1 cannot be shown: %2").arg(index).arg(QString::fromStdString(*readError_)));
    return;
  }
  // index was checked above, so index - 1 is a valid position in runs_.
  const datafile::RunSummary& run = runs_[static_cast<std::size_t>(index - 1)];
  charts_->setTitle(ReviewCharts::titleText(fileName_, run, static_cast<int>(runs_.size())));
  charts_->setSeries(loader.result(), run.periodSeconds);
  charts_->fit();
  // A new run starts with no cursor, since the old cursor's time may lie outside it.
  charts_->showCursor(std::nullopt);
  plot_->replot();
  showCharts();
}

void ReviewWindow::showCharts() {
  chartArea_->setCurrentWidget(plot_);
  save_->setEnabled(true);
}

void ReviewWindow::showReadError(const QString& text) {
  readErrorView_->setText(text);
  chartArea_->setCurrentWidget(readErrorView_);
  // No charts to save.
  save_->setEnabled(false);
}

void ReviewWindow::pointerMoved(QMouseEvent* e) {
  // The time under the pointer, by the chart it is over.
  for (QCPAxisRect* rect : charts_->rects()) {
    // Only the first chart containing the pointer counts. Outside every chart, the readout and
    // cursors keep their last state.
    if (!rect->rect().contains(e->position().toPoint())) continue;
    const double t = rect->axis(QCPAxis::atBottom)->pixelToCoord(e->position().x());
    readout_->setText(charts_->readoutAt(t));
    charts_->showCursor(t);
    // A queued replot lets rapid mouse moves share one redraw instead of repainting on each event.
    plot_->replot(QCustomPlot::rpQueuedReplot);
    return;
  }
}

bool ReviewWindow::savePicture(const QString& fileName) {
  // The cursor is hidden so it stays out of the saved picture; the picture takes the plot's
  // current on-screen size.
  charts_->showCursor(std::nullopt);
  const auto error = savePlot(plot_, fileName, plot_->width(), plot_->height());
  plot_->replot();
  if (error) QMessageBox::warning(this, QStringLiteral("kelmo"), QString::fromStdString(*error));
  return !error;
}

void ReviewWindow::askAndSave() {
  const QString name =
      QFileDialog::getSaveFileName(this, tr("Save picture"), QString(), pictureFileFilter());
  // An empty name means the dialog was cancelled.
  if (!name.isEmpty()) savePicture(name);
}

int runReviewWindow(const std::string& fileName) {
  // The file is opened once only to check it can be read, so an unreadable path fails with exit
  // code 2 before any window opens.
  if (std::FILE* f = openFile(fileName, "rb")) {
    std::fclose(f);
  } else {
    writeConsoleLine(stderr, "kelmo: cannot read '" + fileName + "'");
    return 2;
  }
  ReviewWindow window(fileName);
  window.show();
  return QApplication::exec();
}

void installReviewWindow() {
  setDataFileReviewer([](QWidget* parent, const std::string& fileName) {
    auto* window = new ReviewWindow(fileName, parent);
    // The window is made with new and has a parent, so it is deleted on close rather than kept
    // until the parent goes.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
  });
}

}  // namespace kelmo
