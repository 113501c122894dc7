// kelmo_render_icon SVG SIZE OUT.png: draws the program's SVG icon as a square PNG of SIZE
// pixels, for scripts/make-icons.sh. A tool of the build machine: the programs themselves
// carry the pictures it made, so a Qt without its SVG module builds them too. No
// application object: the icon has no text, so no fonts and no platform are needed.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: kelmo_render_icon SVG SIZE OUT.png\n", stderr);
    return 2;
  }
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  const int size = QString::fromLatin1(argv[2]).toInt();
  if (!svg.isValid() || size <= 0) {
    std::fprintf(stderr, "kelmo_render_icon: cannot draw '%s' at %s pixels\n", argv[1], argv[2]);
    return 1;
  }
  QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, size, size));
  }
  if (!picture.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "kelmo_render_icon: cannot write '%s'\n", argv[3]);
    return 1;
  }
  return 0;
}
