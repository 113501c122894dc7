#pragma once
// Pictures of the six charts checked by what they show: pixels of the line colour inside
// each chart's area, so that a picture of empty charts, or of charts drawn in the wrong
// place, fails.
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace kelmo::test {

// The lines are QColor(255, 0, 0), smoothed into the white around them: pure red down to a
// pale pink. Nothing else in the charts is reddish (grid and axes grey, texts black, the
// cursor blue).
inline bool isLineColour(QRgb pixel) { return qRed(pixel) - std::max(qGreen(pixel), qBlue(pixel)) >= 50; }

inline int linePixels(const QImage& picture, const QRect& area) {
  const QRect inside = area & picture.rect();
  int count = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) count += isLineColour(picture.pixel(x, y));
  }
  return count;
}

// Where the six charts stand in a picture of the whole plot: two columns of three (Ur Ir
// Uref | a P W) under the title band, each cell a little inside its share so that a line
// at a neighbour's edge is not counted for it.
inline std::array<QRect, 6> chartCells(QSize picture, int titleHeight) {
  std::array<QRect, 6> cells;
  const int width = picture.width() / 2, height = (picture.height() - titleHeight) / 3;
  const int inset = 4;
  for (int k = 0; k < 6; ++k) {
    const int column = k / 3, row = k % 3;
    cells[static_cast<std::size_t>(k)] = QRect(column * width + inset, titleHeight + row * height + inset,
                                               width - 2 * inset, height - 2 * inset);
  }
  return cells;
}

// Whether poppler's pdftoppm is here to draw PDF pictures (Debian's poppler-utils).
inline bool canDrawPdf() { return std::system("command -v pdftoppm >/dev/null 2>&1") == 0; }

// A PDF's first page drawn at `size` pixels by pdftoppm, as a reader's viewer draws it
// (next to the file, as FILE.page.png); a null image when it does not draw.
inline QImage pdfPage(const std::string& pdf, QSize size) {
  const std::string page = pdf + ".page";
  const std::string command = "pdftoppm -png -singlefile -scale-to-x " + std::to_string(size.width()) +
                              " -scale-to-y " + std::to_string(size.height()) + " '" + pdf + "' '" + page + "'";
  if (std::system(command.c_str()) != 0) return {};
  return QImage(QString::fromStdString(page + ".png"));
}

}  // namespace kelmo::test
