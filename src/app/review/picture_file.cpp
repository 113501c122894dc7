#include "app/review/picture_file.h"

#include <QFileInfo>
#include <QStringList>
#ifdef KELMO_HAVE_SVG
#include <QSvgGenerator>
#endif
#include <qcustomplot.h>

namespace kelmo {

namespace {

bool writePng(QCustomPlot* plot, const QString& fileName, int width, int height) {
  return plot->savePng(fileName, width, height, 1.0);
}

bool writePdf(QCustomPlot* plot, const QString& fileName, int width, int height) {
  return plot->savePdf(fileName, width, height);
}

#ifdef KELMO_HAVE_SVG
bool writeSvg(QCustomPlot* plot, const QString& fileName, int width, int height) {
  QSvgGenerator svg;
  svg.setFileName(fileName);
  svg.setSize(QSize(width, height));
  svg.setViewBox(QRect(0, 0, width, height));
  QCPPainter painter;
  if (!painter.begin(&svg)) return false;
  plot->toPainter(&painter, width, height);
  return painter.end();
}
#endif

struct PictureFormat {
  const char* suffix;
  const char* description;  // as a save dialog names it
  bool (*write)(QCustomPlot* plot, const QString& fileName, int width, int height);
};

// In the order a save dialog offers them.
constexpr PictureFormat kPictureFormats[] = {
    {"png", "PNG picture", writePng},
    {"pdf", "PDF document", writePdf},
#ifdef KELMO_HAVE_SVG
    {"svg", "SVG picture", writeSvg},
#endif
};

}  // namespace

QString pictureFileFilter() {
  QStringList filters;
  for (const PictureFormat& format : kPictureFormats) {
    filters << QStringLiteral("%1 (*.%2)").arg(QLatin1String(format.description), QLatin1String(format.suffix));
  }
  return filters.join(QStringLiteral(";;"));
}

std::optional<std::string> savePlot(QCustomPlot* plot, const QString& fileName, int width, int height) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  for (const PictureFormat& format : kPictureFormats) {
    if (suffix != QLatin1String(format.suffix)) continue;
    if (!format.write(plot, fileName, width, height)) return "cannot write '" + fileName.toStdString() + "'";
    return std::nullopt;
  }
#ifndef KELMO_HAVE_SVG
  if (suffix == QLatin1String("svg")) {
    return "this kelmo writes no .svg pictures (its Qt has no SVG module): write '" + fileName.toStdString() +
           "' as .png or .pdf";
  }
#endif
  return "pictures are written as .png, .svg or .pdf, not '" + fileName.toStdString() + "'";
}

}  // namespace kelmo
