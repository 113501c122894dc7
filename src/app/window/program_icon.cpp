#include "app/window/program_icon.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>

namespace kelmo {

void setProgramIcon() {
  // Every size built in (src/app/icon), so the window system picks a drawn one rather than
  // a scaled one: 16 for title bars, 32 and up for the taskbar and Alt-Tab.
  QIcon icon;
  QDirIterator sizes(QStringLiteral(":/kelmo/icon"), QDirIterator::Subdirectories);
  while (sizes.hasNext()) {
    const QString file = sizes.next();
    if (file.endsWith(QLatin1String(".png"))) icon.addFile(file);
  }
  QApplication::setWindowIcon(icon);
}

}  // namespace kelmo
