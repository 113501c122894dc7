/*
 * Writes a QCustomPlot chart to a picture file whose format is picked by the file's suffix, and
 * builds the matching filter for a save dialog. Both work from the one table kPictureFormats, so
 * the dialog offers exactly the formats savePlot accepts. SVG is in the table only when
 * KELMO_HAVE_SVG is defined; otherwise an .svg name gets its own message. Every message goes
 * through Qt's translation in the kelmo::PictureFile context.
 */
#include "app/review/picture_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#ifdef KELMO_HAVE_SVG
#include <QSvgGenerator>
#endif
#include <qcustomplot.h>

namespace kelmo {

namespace {

// In the windows' language; kelmo report installs no translation and says it in English.
QString pictureText(const char* text) { return QCoreApplication::translate("kelmo::PictureFile", text); }

bool writePng(QCustomPlot* plot, const QString& fileName, int width, int height) {
  // Scale 1.0, so the file has exactly width × height pixels.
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
  // The view box equals the size, so one SVG unit is one chart pixel.
  svg.setViewBox(QRect(0, 0, width, height));
  QCPPainter painter;
  // end() reports whether the painting into the generator finished.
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
    {"png", QT_TRANSLATE_NOOP("kelmo::PictureFile", "PNG picture"), writePng},
    {"pdf", QT_TRANSLATE_NOOP("kelmo::PictureFile", "PDF document"), writePdf},
#ifdef KELMO_HAVE_SVG
    {"svg", QT_TRANSLATE_NOOP("kelmo::PictureFile", "SVG picture"), writeSvg},
#endif
};

}  // namespace

QString pictureFileFilter() {
  QStringList filters;
  for (const PictureFormat& format : kPictureFormats) {
    // Gives entries such as "PNG picture (*.png)", joined with ";;" as Qt's file dialogs expect.
    filters << QStringLiteral("%1 (*.%2)").arg(pictureText(format.description), QLatin1String(format.suffix));
  }
  return filters.join(QStringLiteral(";;"));
}

std::optional<std::string> savePlot(QCustomPlot* plot, const QString& fileName, int width, int height) {
  // Compared in lower case, so "Chart.PNG" is written as PNG.
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  for (const PictureFormat& format : kPictureFormats) {
    if (suffix != QLatin1String(format.suffix)) continue;
    if (!format.write(plot, fileName, width, height)) return pictureText("cannot write '%1'").arg(fileName).toStdString();
    return std::nullopt;
  }
#ifndef KELMO_HAVE_SVG
  if (suffix == QLatin1String("svg")) {
    return pictureText("this kelmo writes no .svg pictures (its Qt has no SVG module): write '%1' as .png or .pdf")
        .arg(fileName)
        .toStdString();
  }
#endif
  return pictureText("pictures are written as .png, .svg or .pdf, not '%1'").arg(fileName).toStdString();
}

}  // namespace kelmo
