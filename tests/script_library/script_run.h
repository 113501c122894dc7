#pragma once
// A script run through compile and execute with the standard library's plug-ins, as the
// program runs it, in a fresh folder of its own (so a script may write relative file
// names), under fixed regional settings ('.' decimals, ',' thousands, '.' in dates,
// dd/mm/yyyy) and a fixed clock (2026-12-10 13:30). What it wrote with WriteLn and the
// dialogs comes back as lines.
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/date_time.h"
#include "platform/text_format.h"
#include "script/script_engine.h"
#include "script_library/standard_library.h"

namespace kelmo::script_library {

class FreshFolder {
 public:
  FreshFolder() : previous_(std::filesystem::current_path()) {
    folder_ = std::filesystem::temp_directory_path() / ("kelmo-library-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
  }
  FreshFolder(const FreshFolder&) = delete;
  FreshFolder& operator=(const FreshFolder&) = delete;
  ~FreshFolder() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};

struct ScriptRun {
  bool compiled = false;
  bool ran = false;
  std::vector<std::string> messages;  // the compiler's, formatted
  std::vector<std::string> output;    // in UTF-8
  std::string error;                  // the execution error's text
};

inline ScriptRun runScript(const std::string& text) {
  setDecimalSeparator('.');
  setThousandSeparator(",");
  setCurrencyStyle({"$", true});
  setDateSeparator('.');
  setTimeSeparator(':');
  setShortDatePattern("dd/mm/yyyy");
  const auto fixedClock = [] { return encodeDateTime({2026, 12, 10, 13, 30, 0, 0}); };
  const FreshFolder folder;

  ScriptRun run;
  ScreenlessDialogs dialogs([&](const std::string& line) { run.output.push_back(line); });
  script::ScriptEngine engine;
  for (auto& plugin : standardImports(dialogs)) engine.addPlugin(plugin);
  engine.setOnCompile([&](script::CompileContext& ctx) {
    ctx.declareRoutine("procedure writeLn(const Message: string);", [&](script::NativeCall& call) {
      run.output.push_back(cp1251ToUtf8(call.arg(0).text()));
      return script::Value();
    });
  });
  setClock(fixedClock);
  run.compiled = engine.compile(text);
  for (const auto& m : engine.messages()) run.messages.push_back(script::formatMessage(m));
  if (run.compiled) run.ran = engine.execute();
  setClock({});
  if (run.compiled && !run.ran) run.error = engine.errorText();
  return run;
}

}  // namespace kelmo::script_library
