/*
 * Picks the module library the program talks to and puts it in use at start-up.
 * chooseModuleLibraryAtStartup calls chooseModuleLibrary, which either builds the simulator
 * directly or reads KELMO_MODULE_LIBRARY through chooseModuleLibraryFromEnvironment. Every path to
 * the simulator goes through simulatedModule, which picks the lock folder and applies KELMO_SIM. A
 * library that comes back non-null is installed with setModuleLibrary; otherwise the reason left
 * in error is printed and false is returned.
 */
#include "app/module_library_choice.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/console_text.h"
#include "platform/file_path.h"
#include "platform/program_environment.h"

#ifdef _WIN32
#include "acquisition/vendor_library_windows.h"
#include "sim/kernel_sim_library_windows.h"
#else
#include "sim/sim_library.h"
#endif

namespace kelmo {

namespace {

// Compared exactly, so "SIM" or " sim" is taken as a library path on Windows and rejected
// elsewhere.
constexpr const char* kSimulatedModuleChoice = "sim";

#ifdef _WIN32
// Said whenever the module library cannot be loaded: the program still runs without it.
constexpr const char* kSimulatedModuleHint =
    "To run kelmo on its simulated module instead, set KELMO_MODULE_LIBRARY=sim: in a command prompt\n"
    "  set KELMO_MODULE_LIBRARY=sim\n"
    "  kelmo\n"
    "or start kelmo-sim.cmd in kelmo's folder.";

#ifdef _WIN64
// Named in the message about a library built for another architecture, so the user can see which
// package they need.
constexpr const char* kProgramArchitecture = "64-bit, x86_64";
#else
constexpr const char* kProgramArchitecture = "32-bit, i686";
#endif
#endif

// Where the simulated slots are claimed: one folder for every program of this user.
std::string simSlotLockDir() {
#ifdef _WIN32
  const char* const names[] = {"KELMO_SIM_LOCK_DIR"};
#else
  // Tried in order, and the first variable that is set and non-empty wins; off Windows
  // XDG_RUNTIME_DIR is the per-user fallback before /tmp.
  const char* const names[] = {"KELMO_SIM_LOCK_DIR", "XDG_RUNTIME_DIR"};
#endif
  for (const char* name : names) {
    const std::string dir = environmentVariable(name).value_or("");
    if (!dir.empty()) return dir;
  }
#ifdef _WIN32
  // The user's temporary folder (%TEMP%).
  std::error_code failed;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(failed);
  // If the temporary folder cannot be found, the function falls through to /tmp.
  if (!failed) return fileNameText(temp);
#endif
  return "/tmp";
}

// Starts from a default SimConfig and sets the lock folder, then lets KELMO_SIM change it. An
// unset KELMO_SIM keeps the defaults. A set one that fails to parse gives null, with the parser's
// problem prefixed by "KELMO_SIM: ".
std::shared_ptr<ModuleLibrary> simulatedModule(std::string& error) {
  sim::SimConfig config;
  config.slotLockDir = simSlotLockDir();
  if (const std::optional<std::string> text = environmentVariable("KELMO_SIM")) {
    std::string problem;
    if (!sim::parseSimConfig(*text, config, problem)) {
      error = "KELMO_SIM: " + problem;
      return nullptr;
    }
  }
#ifdef _WIN32
  return std::make_shared<sim::KernelSimLibrary>(std::move(config));
#else
  return std::make_shared<sim::SimLibrary>(std::move(config));
#endif
}

}  // namespace

// On Windows any value other than "sim" is a file to load, and an empty value loads the vendor's
// file name; elsewhere only an empty value or "sim" is accepted.
std::shared_ptr<ModuleLibrary> chooseModuleLibraryFromEnvironment(std::string& error) {
  // Read as UTF-16 on Windows: the library's path may name a Russian folder.
  const std::string choice = environmentVariable("KELMO_MODULE_LIBRARY").value_or("");
#ifdef _WIN32
  if (choice == kSimulatedModuleChoice) return simulatedModule(error);
  const std::string file = !choice.empty() ? choice : kVendorLibraryFileName;
  VendorLibraryLoadFailure failure = VendorLibraryLoadFailure::None;
  // failure stays None on success, so the hints below are added only after a failed load, and
  // after the loader's own message.
  std::shared_ptr<ModuleLibrary> library = loadVendorLibrary(file, error, &failure);
  // The architecture note comes before the general simulator hint, which is added for every kind
  // of load failure.
  if (failure == VendorLibraryLoadFailure::OtherArchitecture) {
    error += "\n\"" + file + "\" is a library for another processor architecture than this kelmo's (" +
             std::string(kProgramArchitecture) + "): take the kelmo package built for the library's";
  }
  if (failure != VendorLibraryLoadFailure::None) error += std::string("\n") + kSimulatedModuleHint;
  return library;
#else
  if (!choice.empty() && choice != kSimulatedModuleChoice) {
    error = "KELMO_MODULE_LIBRARY=" + choice +
            ": no such module library; the only one available here is \"sim\", the simulated module";
    return nullptr;
  }
  return simulatedModule(error);
#endif
}

std::shared_ptr<ModuleLibrary> chooseModuleLibrary(ModuleLibrarySource source, std::string& error) {
  if (source == ModuleLibrarySource::Simulated) return simulatedModule(error);
  return chooseModuleLibraryFromEnvironment(error);
}

// A caller that also needs the message elsewhere passes written; it receives the same text that
// goes to standard error.
bool chooseModuleLibraryAtStartup(ModuleLibrarySource source, std::string* written) {
  std::string error;
  std::shared_ptr<ModuleLibrary> library = chooseModuleLibrary(source, error);
  if (!library) {
    writeConsoleLine(stderr, "kelmo: " + error);
    if (written != nullptr) *written = "kelmo: " + error;
    return false;
  }
  setModuleLibrary(std::move(library));
  return true;
}

}  // namespace kelmo
