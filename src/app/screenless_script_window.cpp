/*
 * Runs a settings script without a visible window. compileAndRun compiles and executes the lines
 * from loadFile, and addOutput collects the output lines as they arrive. showModal then hands the
 * whole output to the Reporting callbacks. Each callback is optional, and writeToStandardError
 * sets only onShow.
 */
#include "app/screenless_script_window.h"

#include <cstdio>

#include "app/settings_file.h"
#include "app/terminal_script_stop.h"
#include "platform/console_text.h"
#include "platform/text_lines.h"

namespace kelmo {

ScreenlessScriptWindow::Reporting ScreenlessScriptWindow::writeToStandardError() {
  Reporting reporting;
  // Only onShow is set here, so lines are printed once, when the output is shown, and not as they
  // arrive.
  reporting.onShow = [](const std::vector<std::string>& pane) {
    for (const std::string& line : pane) writeConsoleLine(stderr, line);
  };
  return reporting;
}

ScreenlessScriptWindow::ScreenlessScriptWindow(Reporting reporting) : reporting_(std::move(reporting)) {}

void ScreenlessScriptWindow::loadFile(const std::string& fileName) {
  fileName_ = fileName;
  editorLines_ = readScriptFile(fileName);
}

bool ScreenlessScriptWindow::compileAndRun() {
  if (!runner_.compile(joinScriptLines(editorLines_))) return false;
  // stopKeys lives exactly as long as the execute call below. When compile fails, execute never
  // runs and false is returned.
  const TerminalScriptStop stopKeys(runner_, fileName_, reporting_.onNotice);
  return runner_.execute();
}

bool ScreenlessScriptWindow::showModal() {
  runner_.clearRunSucceeded();
  if (reporting_.onShow) reporting_.onShow(outputLines_);
  return runner_.runSucceeded();
}

void ScreenlessScriptWindow::addOutput(const std::string& entry) {
  // An entry holding line breaks becomes several lines. Each line goes to onLine as it arrives and
  // is kept for showModal.
  for (std::string& line : splitAtBreaks(entry)) {
    if (reporting_.onLine) reporting_.onLine(line);
    outputLines_.push_back(std::move(line));
  }
}

void ScreenlessScriptWindow::showScriptMessage(const std::string& text) {
  if (reporting_.onMessage) {
    reporting_.onMessage(text);
  } else {
    // Without an onMessage callback, the default plain message box is shown.
    ScriptOutput::showScriptMessage(text);
  }
}

}  // namespace kelmo
