/*
 * Runs scripts and writes their text to a ScriptOutput. The runner registers the window's plug-ins
 * on its engine. Every compile then declares writeLn and showMessage, which pass text to the
 * output. compile and execute each write their fixed result texts. ScriptOutput's default dialogs
 * go through the message-box seam under the program name.
 */
#include "app/script_runner.h"

#include "app/module_io_import.h"
#include "app/params_import.h"
#include "app/version.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"
#include "script_library/standard_library.h"

namespace kelmo {

void ScriptOutput::showScriptMessage(const std::string& text) {
  showMessageBox({kProgramName, text, BoxIcon::None, BoxButtons::Ok});
}

script_library::DialogButton ScriptOutput::messageDialog(const std::string& text, script_library::DialogKind kind,
                                                        const std::vector<script_library::DialogButton>& buttons) {
  return script_library::MessageBoxDialogs(kProgramName).messageDialog(text, kind, buttons);
}

bool ScriptOutput::inputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  return script_library::MessageBoxDialogs(kProgramName).inputQuery(caption, prompt, value);
}

std::vector<std::shared_ptr<script::ImportPlugin>> scriptWindowPlugins(script_library::ScriptDialogs& dialogs) {
  // Order matters: the standard groups come first, then the parameter plug-in, then the module I/O
  // plug-in.
  std::vector<std::shared_ptr<script::ImportPlugin>> plugins = script_library::standardImports(dialogs);
  plugins.push_back(std::make_shared<TPSImport_ukelmo_params>());
  plugins.push_back(std::make_shared<TPSImport_E154IO_ps>());
  return plugins;
}

ScriptRunner::ScriptRunner(ScriptOutput& output) : output_(output) {
  for (auto& plugin : scriptWindowPlugins(output_)) engine_.addPlugin(std::move(plugin));
  // The callback runs on each compile, so writeLn and showMessage are declared again for every
  // script. Their Windows-1251 arguments are turned into UTF-8 before they reach the output.
  engine_.setOnCompile([this](script::CompileContext& context) {
    context.declareRoutine("procedure writeLn(const Message: string);", [this](script::NativeCall& call) {
      output_.addOutput(cp1251ToUtf8(call.arg(0).text()));
      return script::Value();
    });
    context.declareRoutine("procedure showMessage(const Message: string);", [this](script::NativeCall& call) {
      output_.showScriptMessage(cp1251ToUtf8(call.arg(0).text()));
      return script::Value();
    });
  });
}

bool ScriptRunner::compileAndRun(std::string_view scriptText) { return compile(scriptText) && execute(); }

bool ScriptRunner::compile(std::string_view scriptText) {
  // The flag and the output are reset before compiling, so a failed compile never shows the last
  // run's success or text.
  runSucceeded_ = false;
  output_.clearOutput();
  const bool compiled = engine_.compile(scriptText);

  std::string compileText = std::string(kCompiledScript) + "\r\n";
  for (const script::CompilerMessage& message : engine_.messages()) {
    compileText += script::formatMessage(message) + "\r\n";
  }
  if (compiled) compileText += std::string(kSuccesfullyCompiled) + "\r\n";
  // All compiler messages go out as one entry. Each ends in CR LF, so the entry shows one line per
  // message and ends with an empty line.
  output_.addOutput(compileText);
  return compiled;
}

bool ScriptRunner::execute() {
  runSucceeded_ = engine_.execute();
  output_.addOutput(runSucceeded_ ? std::string(kSuccesfullyExecuted)
                                  : std::string(kErrorWhileExecuting) + engine_.errorText());
  return runSucceeded_;
}

std::optional<script::CompilerMessage> ScriptRunner::firstCompileError() const {
  for (const script::CompilerMessage& message : engine_.messages()) {
    // Messages of any other kind are skipped; nullopt means the last compile reported no error.
    if (message.kind == script::MessageKind::Error) return message;
  }
  return std::nullopt;
}

}  // namespace kelmo
