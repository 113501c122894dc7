#pragma once
// The program's icon on every window of kelmo (title bars, the taskbar, Alt-Tab).

namespace kelmo {

// After the QApplication is made.
void setProgramIcon();

}  // namespace kelmo
