#include "app/window/program_icon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>

#include "qt_test_app.h"

namespace kelmo::test {
namespace {

TEST(ProgramIcon, EveryWindowGetsTheIconInEveryDrawnSize) {
  testApplication();
  setProgramIcon();
  const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
  for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
    EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
    // Drawn, not blank: the icon's face is opaque in the middle.
    const QImage picture = QApplication::windowIcon().pixmap(side, side).toImage();
    EXPECT_EQ(qAlpha(picture.pixel(side / 2, side / 2)), 255) << side;
  }
}

}  // namespace
}  // namespace kelmo::test
