#pragma once
// Charts to a picture file: the formats this build writes and the writer, used by the
// review window's "Save picture…" and by kelmo report --plot.
#include <QString>
#include <optional>
#include <string>

class QCustomPlot;

namespace kelmo {

// Every format savePlot writes in this build, as a save dialog's filter: PNG and PDF, and
// SVG when its Qt has the SVG module.
QString pictureFileFilter();

// Writes the plot to a .png, .svg or .pdf file of width × height pixels; the reason when
// the file cannot be written (.svg needs a Qt with its SVG module).
std::optional<std::string> savePlot(QCustomPlot* plot, const QString& fileName, int width, int height);

}  // namespace kelmo
