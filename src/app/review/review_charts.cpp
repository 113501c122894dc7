/*
 * Draws one run as six stacked charts on a QCustomPlot and answers questions about the data shown.
 * The constructor lays out a title above a 3-by-2 grid of axis rects. Each rect gets one red graph
 * and one hidden dashed cursor line, and every time axis is tied to the others. setSeries turns a
 * MinMaxSeries into graph points and keeps a copy for readoutAt, so a readout always describes the
 * last series given. fit and fitValuesToTime then set the axes from the loaded graph data, so they
 * only make sense after setSeries.
 */
#include "app/review/review_charts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>
#include <qcustomplot.h>

#include "app/report/report_tables.h"
#include "app/window/chart_tickers.h"
#include "platform/date_time.h"

namespace kelmo {

namespace {

// Sizes are in pixels rather than points, so text keeps the same size on an offscreen plot as on
// screen.
QFont pixelFont(int pixels, bool bold = false) {
  QFont font;
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Formats a bucket's extremes for the readout: a NaN low gives "-", equal extremes give one
// number, and low 1, high 2 gives "1…2", with up to six significant digits each.
QString valueText(double low, double high) {
  if (std::isnan(low)) return QStringLiteral("-");
  if (low == high) return QString::number(low, 'g', 6);
  return QString::number(low, 'g', 6) + QStringLiteral("…") + QString::number(high, 'g', 6);
}

}  // namespace

// Clears whatever layout the plot had, so row 0 holds only the title and row 1 the grid of charts.
ReviewCharts::ReviewCharts(QCustomPlot* plot) : plot_(plot) {
  plot_->plotLayout()->clear();
  title_ = new QCPTextElement(plot_, QString(), pixelFont(14, true));
  plot_->plotLayout()->addElement(0, 0, title_);
  auto* grid = new QCPLayoutGrid;
  plot_->plotLayout()->addElement(1, 0, grid);
  auto* leftMargins = new QCPMarginGroup(plot_);
  auto* rightMargins = new QCPMarginGroup(plot_);
  QList<QCPAxis*> timeAxes;
  const QFont tickFont = pixelFont(10);
  for (int k = 0; k < datafile::kQuantityCount; ++k) {
    auto* rect = new QCPAxisRect(plot_);
    // Example: k = 4 gives column 1, row 1, the middle chart on the right. Each column shares a
    // left margin group, so its value axes line up whatever their label widths.
    const int column = k / 3, row = k % 3;  // the window's columns: Ur Ir Uref | a P W
    grid->addElement(row, column, rect);
    rect->setMarginGroup(QCP::msLeft, column == 0 ? leftMargins : rightMargins);
    QCPAxis* time = rect->axis(QCPAxis::atBottom);
    QCPAxis* value = rect->axis(QCPAxis::atLeft);
    time->setTicker(QSharedPointer<QCPAxisTicker>(new TimeOfDayTicker));
    time->ticker()->setTickCount(5);
    value->setTicker(QSharedPointer<QCPAxisTicker>(new ValueTicker));
    time->setTickLabelFont(tickFont);
    value->setTickLabelFont(tickFont);
    value->setLabel(QString::fromLatin1(datafile::kQuantityNames[static_cast<std::size_t>(k)]));
    value->setLabelFont(pixelFont(16, true));
    QCPGraph* graph = plot_->addGraph(time, value);
    QPen pen(QColor(255, 0, 0));
    pen.setWidth(1);
    graph->setPen(pen);
    graph->setLineStyle(QCPGraph::lsLine);
    // A straight line through two points with the same time is vertical. It is clipped to its own
    // chart, so it does not cross into the charts around it.
    auto* cursor = new QCPItemStraightLine(plot_);
    cursor->setClipAxisRect(rect);
    cursor->point1->setAxes(time, value);
    cursor->point2->setAxes(time, value);
    cursor->setPen(QPen(QColor(0, 0, 160), 1, Qt::DashLine));
    cursor->setVisible(false);
    rects_[static_cast<std::size_t>(k)] = rect;
    graphs_[static_cast<std::size_t>(k)] = graph;
    cursors_[static_cast<std::size_t>(k)] = cursor;
    timeAxes << time;
  }
  // Each chart zooms and drags its own time axis about its own pixels; the others follow,
  // so the six stay aligned.
  for (std::size_t k = 0; k < rects_.size(); ++k) {
    QCPAxisRect* rect = rects_[k];
    QCPAxis* time = rect->axis(QCPAxis::atBottom);
    rect->setRangeDrag(Qt::Horizontal);
    rect->setRangeZoom(Qt::Horizontal);
    rect->setRangeDragAxes(time, nullptr);
    rect->setRangeZoomAxes(time, nullptr);
    QObject::connect(time, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), plot_,
                     [this, time, timeAxes](const QCPRange& range) {
                       // Setting another axis's range emits that axis's rangeChanged, which would
                       // run this handler again and bounce ranges between the charts; the flag
                       // makes those nested calls return at once.
                       if (syncing_) return;
                       syncing_ = true;
                       for (QCPAxis* other : timeAxes)
                         if (other != time) other->setRange(range);
                       syncing_ = false;
                     });
  }
}

QString ReviewCharts::titleText(const std::string& file, const datafile::RunSummary& run, int runCount) {
  return QCoreApplication::translate("kelmo::ReviewCharts", "%1 — run %2 of %3, %4, %5")
      .arg(QFileInfo(QString::fromStdString(file)).fileName())
      .arg(run.start.index)
      .arg(runCount)
      .arg(QString::fromStdString(isoDateTime(run.startTime(), ' ')))
      .arg(QString::fromStdString(durationText(run.durationSeconds())));
}

void ReviewCharts::setTitle(const QString& text) { title_->setText(text); }

void ReviewCharts::setSeries(const datafile::MinMaxSeries& series, double periodSeconds) {
  series_ = series;
  // Buckets are as wide as their closest neighbours; a line breaks only across more.
  double spacing = periodSeconds / kSecondsPerDay;
  double closest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 1; i < series.size(); ++i) {
    const double step = series.time[i] - series.time[i - 1];
    if (step > 0) closest = std::min(closest, step);
  }
  // Example: with a period of 1 s but buckets lying 4 s apart, spacing becomes the 4 s step, so
  // ordinary bucket steps do not break the line. With fewer than two distinct times, the period
  // alone is used.
  if (std::isfinite(closest)) spacing = std::max(spacing, closest);
  const double breakAfter = datafile::kGapFactor * spacing;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int k = 0; k < datafile::kQuantityCount; ++k) {
    const auto q = static_cast<std::size_t>(k);
    QVector<QCPGraphData> points;
    points.reserve(static_cast<int>(series.size() * 2));
    for (std::size_t i = 0; i < series.size(); ++i) {
      const double t = series.time[i];
      // A NaN point halfway across a step longer than breakAfter makes QCustomPlot leave a gap
      // there instead of drawing a line over missing data.
      if (i > 0 && breakAfter > 0 && t - series.time[i - 1] > breakAfter)
        points.append({(t + series.time[i - 1]) / 2, nan});
      points.append({t, series.low[q][i]});
      // A bucket whose high differs from its low adds a second point at the same time, so the line
      // draws a vertical stroke covering the bucket's whole span.
      if (series.high[q][i] != series.low[q][i]) points.append({t, series.high[q][i]});
    }
    // The points are already in time order, which is why the sort is skipped.
    graphs_[q]->data()->set(points, true);
  }
}

void ReviewCharts::fit() {
  bool found = false;
  // All six graphs share the same times, so the first graph's key range stands for all of them.
  // With no data, found stays false and the time axes keep their range.
  const QCPRange times = graphs_[0]->data()->keyRange(found);
  // A run of one line still gets a second of time axis around it.
  const double upper = times.upper > times.lower ? times.upper : times.lower + 1.0 / kSecondsPerDay;
  for (QCPAxisRect* rect : rects_) {
    if (found) rect->axis(QCPAxis::atBottom)->setRange(times.lower, upper);
  }
  fitValuesToTime();
}

void ReviewCharts::fitValuesToTime() {
  for (QCPGraph* graph : graphs_) {
    bool found = false;
    const QCPRange values = graph->getValueRange(found, QCP::sdBoth, graph->keyAxis()->range());
    if (!found) continue;
    // The pad is 5% of the span, with a floor for flat data. Example: values 0 to 10 give a pad of
    // 0.5. A flat 5 gives 0.005, and a flat 0 gives 0.001, so the axis range never has zero width.
    const double pad = std::max((values.upper - values.lower) * 0.05, std::max(std::abs(values.upper), 1.0) * 1e-3);
    graph->valueAxis()->setRange(values.lower - pad, values.upper + pad);
  }
}

int ReviewCharts::columns() const {
  // These three layout passes give the rects their sizes for the plot's current size without
  // waiting for a replot, so width() is current even on a plot never drawn.
  plot_->plotLayout()->update(QCPLayoutElement::upPreparation);
  plot_->plotLayout()->update(QCPLayoutElement::upMargins);
  plot_->plotLayout()->update(QCPLayoutElement::upLayout);
  return std::max(1, rects_[0]->width());
}

QString ReviewCharts::readoutAt(double t) const {
  if (series_.size() == 0) return {};
  const auto it = std::lower_bound(series_.time.begin(), series_.time.end(), t);
  std::size_t i = static_cast<std::size_t>(it - series_.time.begin());
  // lower_bound finds the first time not before t; the step back takes the earlier neighbour when
  // it is strictly nearer, or when t is past the end. Example: times 10 and 12 with t = 10.8 give
  // index 0, while t = 11.5 gives index 1.
  if (i == series_.size() || (i > 0 && t - series_.time[i - 1] < series_.time[i] - t)) --i;
  QString text = QString::fromStdString(isoTimeOfDay(series_.time[i]));
  for (int k = 0; k < datafile::kQuantityCount; ++k) {
    const auto q = static_cast<std::size_t>(k);
    text += QStringLiteral("   %1=%2").arg(QString::fromLatin1(datafile::kQuantityNames[q]),
                                           valueText(series_.low[q][i], series_.high[q][i]));
  }
  return text;
}

void ReviewCharts::showCursor(std::optional<double> t) {
  for (QCPItemStraightLine* cursor : cursors_) {
    cursor->setVisible(t.has_value());
    if (t) {
      // The value coordinates 0 and 1 only fix the line's direction, so the line spans the whole
      // chart whatever the value range.
      cursor->point1->setCoords(*t, 0);
      cursor->point2->setCoords(*t, 1);
    }
  }
}

}  // namespace kelmo
