// kelmo: the main window by default; --headless for rigs driven from a shell.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless.h"
#include "app/module_library_choice.h"
#include "app/report/report_command.h"
#include "app/run_script_command.h"
#include "app/script_startup.h"
#include "app/user_folder.h"
#include "app/version.h"
#include "platform/command_options.h"
#include "platform/console_text.h"
#include "platform/program_environment.h"

#ifdef KELMO_WITH_QT
#include <QApplication>
#include <QLocale>

#include "app/review/report_plot.h"
#include "app/review/review_window.h"
#include "app/window/program_icon.h"
#include "app/window/script_window_install.h"
#include "app/window/window_language.h"
#include "app/window/windowed_program.h"
#endif

namespace {

constexpr int kUsageExitCode = 2;

// The options of the program; kelmo report has a table of its own.
constexpr kelmo::CommandOption kOptions[] = {
    {.name = "--run-script",
     .value = "FILE",
     .valueWanted = "a file name",
     .help = "compile and run a settings script against the default\n"
             "settings, without a window; prints what the script window\n"
             "would show; exit code 0 when it ran, 1 when it did not",
     .mode = true},
    {.name = "--headless",
     .help = "run one test run without a window, console lines on\n"
             "standard output; it stops at Ctrl-C",
     .mode = true},
    {.name = "--duration",
     .value = "SECONDS",
     .valueWanted = "a number of seconds",
     .help = "with --headless: stop after SECONDS",
     .appliesOnlyWith = "--headless"},
    {.name = "--review",
     .value = "FILE",
     .valueWanted = "a data file",
     .help = "show the runs of a data file in the review window (F5 in\n"
             "the main window does the same for the current data file)",
     .mode = true},
    {.name = "--user-folder",
     .help = "start in the user's folder kelmo in the documents folder,\n"
             "made with the example settings script kelmo.ini when it\n"
             "has none (what the shortcuts and the desktop entry start)"},
    {.name = "--simulated",
     .help = "run on the built-in simulated module, as\n"
             "KELMO_MODULE_LIBRARY=sim does"},
    {.name = "--help", .shortName = "-h", .help = "show this help and exit"},
    {.name = "--version", .help = "show the version and exit"},
};

void printUsage(std::FILE* out) {
  kelmo::writeConsoleText(out,
                          "Usage: kelmo [OPTION]...\n"
                          "Runs tests on the rig wired to an E-154 data-acquisition module.\n"
                          "Without options the main window opens (F9 starts a test run, Esc stops it,\n"
                          "F3 edits the settings script kelmo.ini of the current folder).\n"
                          "\n" +
                              kelmo::commandOptionsHelp(kOptions) + "\n" + kelmo::reportHelp());
}

int usageError(const std::string& message) {
  kelmo::useParentConsoleWhenDetached();
  kelmo::writeConsoleText(stderr, "kelmo: " + message + "\nTry 'kelmo --help' for more information.\n");
  return kUsageExitCode;
}

std::optional<double> parseSeconds(std::string_view text) {
  double seconds = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (ec != std::errc() || end != text.data() + text.size() || !(seconds > 0)) return std::nullopt;
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  // Read once as UTF-16 on Windows: file names may be Russian.
  const std::vector<std::string> arguments = kelmo::programArguments(argc, argv);
  if (!arguments.empty() && arguments.front() == "report") {
    kelmo::useParentConsoleWhenDetached();
#ifdef KELMO_WITH_QT
    kelmo::installReportPlot();
#endif
    return kelmo::reportCommand({arguments.begin() + 1, arguments.end()});
  }
  const kelmo::ParsedOptions line = kelmo::parseCommandOptions(kOptions, arguments);
  const std::optional<std::string> runScript = line.value("--run-script");
  const std::optional<std::string> review = line.value("--review");
  const bool headless = line.has("--headless");
  // Every command but the window's prints.
  if (line.has("--help") || line.has("--version") || runScript || headless) kelmo::useParentConsoleWhenDetached();
  if (line.has("--help")) {
    printUsage(stdout);
    return 0;
  }
  if (line.has("--version")) {
    kelmo::writeConsoleLine(stdout, std::string(kelmo::kProgramName) + " " + kelmo::kVersionText);
    return 0;
  }
  if (line.error) return usageError(*line.error);
  std::optional<double> duration;
  if (const std::optional<std::string> text = line.value("--duration")) {
    duration = parseSeconds(*text);
    if (!duration) return usageError("--duration needs a positive number of seconds, not '" + *text + "'");
  }
  const bool userFolder = line.has("--user-folder");
  const kelmo::ModuleLibrarySource librarySource =
      line.has("--simulated") ? kelmo::ModuleLibrarySource::Simulated : kelmo::ModuleLibrarySource::Environment;

  if (runScript) {
    if (!line.rest.empty()) return usageError("--run-script takes no other options");
    if (userFolder && !kelmo::enterUserFolderAtStartup()) return kelmo::kUserFolderExitCode;
    // Before any settings script: a script may initialise the module.
    if (!kelmo::chooseModuleLibraryAtStartup(librarySource)) return kelmo::kBadModuleLibraryExitCode;
    return kelmo::runScriptCommand(*runScript);
  }

  if (headless) {
    if (!line.rest.empty()) return usageError("unknown option '" + line.rest.front() + "'");
    if (userFolder && !kelmo::enterUserFolderAtStartup()) return kelmo::kUserFolderExitCode;
    if (!kelmo::chooseModuleLibraryAtStartup(librarySource)) return kelmo::kBadModuleLibraryExitCode;
    kelmo::installScreenlessScripts();
    return kelmo::runHeadless(duration);
  }

#ifdef KELMO_WITH_QT
  // Before the toolkit, whose own warnings would come first on standard error. The user's
  // folder comes first: the settings script and the data files are found there. The review
  // window needs no module.
  std::string folderProblem;
  const bool inUserFolder = !userFolder || kelmo::enterUserFolderAtStartup(&folderProblem);
  // Said on standard error already: no toolkit (nor display) is needed to end.
  if (!inUserFolder && kelmo::standardErrorIsConnected()) return kelmo::kUserFolderExitCode;
  std::string libraryProblem;
  const bool libraryChosen =
      review || !inUserFolder || kelmo::chooseModuleLibraryAtStartup(librarySource, &libraryProblem);
  // Single-dash options may be the toolkit's (-platform, -style, ...): it takes its own out
  // of argv first, and what is left is refused.
  QApplication app(argc, argv);
  kelmo::setProgramIcon();
  const kelmo::WindowTranslations translations(kelmo::windowLanguageFor(QLocale::system().uiLanguages()));
  const kelmo::ParsedOptions rest =
      kelmo::parseCommandOptions(kOptions, std::vector<std::string>(argv + 1, argv + argc));
  if (!rest.rest.empty()) return usageError("unknown option '" + rest.rest.front() + "'");
  if (!inUserFolder) {
    kelmo::showUserFolderProblem(folderProblem);
    return kelmo::kUserFolderExitCode;
  }
  if (review) return kelmo::runReviewWindow(*review);
  if (!libraryChosen) {
    kelmo::showModuleLibraryProblem(libraryProblem);
    return kelmo::kBadModuleLibraryExitCode;
  }
  kelmo::installScriptWindow();
  kelmo::installReviewWindow();
  return kelmo::runWindowedProgram(app);
#else
  if (review) return usageError("--review needs the window, and this build has none; try 'kelmo report'");
  // A bad folder or module library choice is the first thing to report, as in a build with
  // the window.
  if (userFolder && !kelmo::enterUserFolderAtStartup()) return kelmo::kUserFolderExitCode;
  if (!kelmo::chooseModuleLibraryAtStartup(librarySource)) return kelmo::kBadModuleLibraryExitCode;
  return usageError("this build has no window; use --headless");
#endif
}
