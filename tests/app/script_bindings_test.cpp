// What settings scripts see: the parameter class and object, the module's digital I/O and
// initialisation (on the simulated module), writeLn and showMessage.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "acquisition/init_module.h"
#include "acquisition/module_globals.h"
#include "acquisition/module_library.h"
#include "acquisition/run_state.h"
#include "app/module_io.h"
#include "config/kelmo_params.h"
#include "discharge/sound_choice.h"
#include "app/script_runner.h"
#include "script_test_support.h"
#include "sim/sim_library.h"

namespace kelmo {
namespace {

using test::runScriptText;
using test::ScriptRun;

// Each test starts from a freshly created global parameter object, an idle run state and a
// simulated module library with the default configuration, and TearDown releases whatever module a
// script opened so none carries over.
class ScriptBindings : public ::testing::Test {
 protected:
  void SetUp() override {
    createGlobalParams();
    resetRunState();
    // An empty configuration still installs a library, so module calls find one unless a test
    // removes it with setModuleLibrary(nullptr).
    useSimulator({});
  }
  void TearDown() override {
    releaseModule();
    resetRunState();
  }

  // The current module is released before the new library is installed, so pModule never points at
  // a module from the previous library; library_ is kept so tests can ask it about calls and
  // modules afterwards.
  void useSimulator(sim::SimConfig config) {
    releaseModule();
    library_ = std::make_shared<sim::SimLibrary>(std::move(config));
    setModuleLibrary(library_);
  }
  // With pModule null this only resets the module globals; otherwise the module is released first
  // and the pointer cleared.
  static void releaseModule() {
    if (pModule != nullptr) pModule->ReleaseLInstance();
    pModule = nullptr;
    resetModuleGlobals();
  }

  std::shared_ptr<sim::SimLibrary> library_;
};

std::string body(const std::string& statements) { return "var w: WORD; p: TKELMO_Params;\nbegin\n" + statements + "\nend.\n"; }

// The pane of a run that compiled: what follows the compile text.
std::vector<std::string> executionLines(const ScriptRun& run) {
  // Collects the pane lines after the compile success marker, spelled as the runner prints it; a
  // run that never compiled gives an empty list.
  std::vector<std::string> lines;
  bool afterCompile = false;
  for (const std::string& line : run.pane) {
    if (afterCompile) lines.push_back(line);
    // The flag is set after the push, so the marker itself is left out.
    if (line == "Succesfully compiled") afterCompile = true;
  }
  // The compile text ends with an empty line.
  if (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  // For example, {"Compiled Script: ", "Succesfully compiled", "", "hi", "Succesfully Executed"}
  // gives {"hi", "Succesfully Executed"}.
  return lines;
}

// Integers and the text are read back through writeLn; the doubles are compared inside the script,
// and each literal (12.5, 0.25, -0.5 and so on) is an exact binary fraction, so = holds after the
// round trip.
TEST_F(ScriptBindings, EveryPropertyWritesItsFieldAndReadsBack) {
  const ScriptRun run = runScriptText(body(
      "with kelmo_params do begin\n"
      "  DATA_QUERY_PERIOD_MS := 1000; dataBuffersPerPeriod := 7; FileName := 'rig 3.dat';\n"
      "  numOfDCIn := 3; ChannelsQuantity := 4; chartRangeSec := 60; adcRate := 12.5;\n"
      "  IrScale := 2.5; airDelay := 150; airLength := 250; lowPassFilterK := 0.25;\n"
      "  dischargeTimemS := 40.5; dischargeURel := 0.75; afterDischargePauseMs := 6.5;\n"
      "  chargeTimemS := 2.5; chargeURel := -0.5; afterChargePauseMs := 7.5;\n"
      "  writeLn(IntToStr(DATA_QUERY_PERIOD_MS) + ' ' + IntToStr(dataBuffersPerPeriod) + ' ' + FileName + ' ' +\n"
      "    IntToStr(numOfDCIn) + ' ' + IntToStr(ChannelsQuantity) + ' ' + IntToStr(chartRangeSec) + ' ' +\n"
      "    IntToStr(airDelay) + ' ' + IntToStr(airLength));\n"
      "  if (adcRate = 12.5) and (IrScale = 2.5) and (lowPassFilterK = 0.25) and (dischargeTimemS = 40.5) and\n"
      "     (dischargeURel = 0.75) and (afterDischargePauseMs = 6.5) and (chargeTimemS = 2.5) and\n"
      "     (chargeURel = -0.5) and (afterChargePauseMs = 7.5) then writeLn('doubles read back');\n"
      "end;"));
  ASSERT_TRUE(run.succeeded) << test::joined(run.pane);
  EXPECT_EQ(executionLines(run),
            (std::vector<std::string>{"1000 7 rig 3.dat 3 4 60 150 250", "doubles read back", "Succesfully Executed"}));

  // The C++ side then checks that every script write reached the field of the global object.
  const tKELMO_Params& p = kelmo_params();
  EXPECT_EQ(p.DATA_QUERY_PERIOD_MS, 1000);
  EXPECT_EQ(p.dataBuffersPerPeriod, 7);
  EXPECT_EQ(p.FileName, "rig 3.dat");
  EXPECT_EQ(p.numOfDCIn, 3);
  EXPECT_EQ(p.ChannelsQuantity, 4);
  EXPECT_EQ(p.chartRangeSec, 60);
  EXPECT_EQ(p.adcRate, 12.5);
  EXPECT_EQ(p.IrScale, 2.5);
  EXPECT_EQ(p.airDelay, 150);
  EXPECT_EQ(p.airLength, 250);
  EXPECT_EQ(p.lowPassFilterK, 0.25);
  EXPECT_EQ(p.dischargeTimemS, 40.5);
  EXPECT_EQ(p.dischargeURel, 0.75);
  EXPECT_EQ(p.afterDischargePauseMs, 6.5);
  EXPECT_EQ(p.chargeTimemS, 2.5);
  EXPECT_EQ(p.chargeURel, -0.5);
  EXPECT_EQ(p.afterChargePauseMs, 7.5);
}

// Values no check would allow still get through: a negative period, 65537 channels (more than 16
// bits), the lowest 32-bit integer, and an empty file name that is then extended with Cyrillic
// text.
TEST_F(ScriptBindings, WritesAreNotValidatedAndCopyThirtyTwoBitsAndTexts) {
  const ScriptRun run = runScriptText(body(
      "kelmo_params.DATA_QUERY_PERIOD_MS := -5; kelmo_params.ChannelsQuantity := 65537;\n"
      "kelmo_params.FileName := ''; kelmo_params.numOfDCIn := -2147483648;\n"
      "kelmo_params.FileName := kelmo_params.FileName + 'данные.dat';"));
  ASSERT_TRUE(run.succeeded) << test::joined(run.pane);
  EXPECT_EQ(kelmo_params().DATA_QUERY_PERIOD_MS, -5);
  EXPECT_EQ(kelmo_params().ChannelsQuantity, 65537);
  // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int.
  EXPECT_EQ(kelmo_params().numOfDCIn, -2147483647 - 1);
  EXPECT_EQ(kelmo_params().FileName, "данные.dat");
}

// Assigning kelmo_params to p makes p refer to the same object, so a write through either name is
// read back through the other.
TEST_F(ScriptBindings, KelmoParamsIsAlwaysTheGlobalObject) {
  const ScriptRun run = runScriptText(body(
      "p := kelmo_params;\n"
      "p.DATA_QUERY_PERIOD_MS := 321;\n"
      "writeLn(IntToStr(kelmo_params.DATA_QUERY_PERIOD_MS));\n"
      "kelmo_params.airDelay := 77;\n"
      "writeLn(IntToStr(p.airDelay));"));
  ASSERT_TRUE(run.succeeded) << test::joined(run.pane);
  EXPECT_EQ(executionLines(run), (std::vector<std::string>{"321", "77", "Succesfully Executed"}));
  EXPECT_EQ(kelmo_params().DATA_QUERY_PERIOD_MS, 321);
  EXPECT_EQ(kelmo_params().airDelay, 77);
}

// create gives a separate object with the default values (200 ms and test.dat, not the global
// 1000); writes and setRange on it leave the global's period, channel count, owned component count
// and range codes unchanged.
TEST_F(ScriptBindings, CreateMakesAnObjectWithDefaultsAndLeavesTheGlobalOneAlone) {
  kelmo_params().DATA_QUERY_PERIOD_MS = 1000;
  const int ownedBefore = kelmo_params().componentCount();
  const ScriptRun run = runScriptText(body(
      "p := TKELMO_Params.create(kelmo_params);\n"
      "writeLn(IntToStr(p.DATA_QUERY_PERIOD_MS) + ' ' + p.FileName);\n"
      "p.DATA_QUERY_PERIOD_MS := 5; p.ChannelsQuantity := 2;\n"
      "p.setRange(1, 160);\n"
      "writeLn(IntToStr(p.DATA_QUERY_PERIOD_MS) + ' ' + IntToStr(kelmo_params.DATA_QUERY_PERIOD_MS));"));
  ASSERT_TRUE(run.succeeded) << test::joined(run.pane);
  EXPECT_EQ(executionLines(run), (std::vector<std::string>{"200 test.dat", "5 1000", "Succesfully Executed"}));
  const tKELMO_Params& global = kelmo_params();
  EXPECT_EQ(global.DATA_QUERY_PERIOD_MS, 1000);
  EXPECT_EQ(global.ChannelsQuantity, 8);
  EXPECT_EQ(global.componentCount(), ownedBefore);
  // Code 0 for channel 1 on the global shows that p.setRange(1, 160) went to p only.
  EXPECT_EQ(global.ranges->assoc("1")->asInteger(), 0);
}

// setRange stores a code rather than millivolts, keyed by the channel number as text: 160 mV is
// stored as 3 and 500 mV as 2.
TEST_F(ScriptBindings, SetRangeStoresTheCodeOfTheGlobalObject) {
  const ScriptRun run = runScriptText(body("kelmo_params.setRange(3, 160); kelmo_params.setRange(2, 500);"));
  ASSERT_TRUE(run.succeeded) << test::joined(run.pane);
  EXPECT_EQ(kelmo_params().ranges->assoc("3")->asInteger(), 3);
  EXPECT_EQ(kelmo_params().ranges->assoc("2")->asInteger(), 2);
}

TEST_F(ScriptBindings, InvalidSetRangeEndsTheRunWithTheExceptionText) {
  struct Case {
    const char* call;
    const char* error;
  };
  // One case has a channel outside 0..7 and the other a range outside 5000, 1600, 500 and 160 mV;
  // each error ends the run, so 'not reached' and the success line never appear.
  const Case cases[] = {
      {"kelmo_params.setRange(8, 5000);",
       "Error while executing script: Exception: номер канала может быть от 0 до 7, а передано 8"},
      {"kelmo_params.setRange(0, 1000);",
       "Error while executing script: Exception: диапазон напряжения может быть 5000,1600,500 или 160мВ, а передано 1000"},
  };
  for (const Case& c : cases) {
    // The global object is created again for each case, so the airDelay check sees only that
    // case's write.
    createGlobalParams();
    const ScriptRun run = runScriptText(body(std::string("kelmo_params.airDelay := 9;\n") + c.call + "\nwriteLn('not reached');"));
    EXPECT_FALSE(run.succeeded) << c.call;
    EXPECT_TRUE(run.shown) << c.call;
    EXPECT_EQ(executionLines(run), std::vector<std::string>{c.error}) << c.call;
    // What ran before the failure stays.
    EXPECT_EQ(kelmo_params().airDelay, 9) << c.call;
  }
}

TEST_F(ScriptBindings, RangesAreNotVisibleToScripts) {
  const ScriptRun run = runScriptText(body("writeLn(kelmo_params.ranges.name);"));
  EXPECT_FALSE(run.succeeded);
  ASSERT_FALSE(run.pane.empty());
  EXPECT_EQ(run.pane.front(), "Compiled Script: ");
  EXPECT_NE(test::joined(run.pane).find("[Error] (3:"), std::string::npos) << test::joined(run.pane);
  EXPECT_EQ(test::joined(run.pane).find("Succesfully compiled"), std::string::npos);
}

// fixedTtlIn makes the simulator report that word; w starts at 7, so reading 42435 (0xA5C3) proves
// TTL_IN overwrote its var argument.
TEST_F(ScriptBindings, TtlInFillsItsVarArgument) {
  sim::SimConfig config;
  config.fixedTtlIn = 0xA5C3;
  useSimulator(config);
  const ScriptRun run = runScriptText(body(
      "w := 7;\n"
      "if pModule_init_e154 then writeLn('init ok');\n"
      "if pModule_TTL_IN(w) then writeLn('in ' + IntToStr(w)) else writeLn('in failed');"));
  ASSERT_TRUE(run.succeeded) << test::joined(run.pane);
  const std::vector<std::string> lines = executionLines(run);
  // Init writes its status lines first, so only the last four lines are compared.
  ASSERT_GE(lines.size(), 4u) << test::joined(run.pane);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{" SET_ADC_PARS --> OK", "init ok", "in " + std::to_string(0xA5C3),
                                      "Succesfully Executed"}));
}

// The state is read from the simulator's last module: outputs enabled, the value 0x1234 (4660),
// and each operation called exactly once.
TEST_F(ScriptBindings, TtlOutAndEnableReachTheModule) {
  const ScriptRun run = runScriptText(body(
      "pModule_init_e154;\n"
      "if pModule_ENABLE_TTL_OUT(true) then writeLn('enabled');\n"
      "if pModule_TTL_OUT($1234) then writeLn('written');"));
  ASSERT_TRUE(run.succeeded) << test::joined(run.pane);
  const std::vector<std::string> lines = executionLines(run);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], "enabled");
  EXPECT_EQ(lines[lines.size() - 2], "written");
  sim::SimModule* module = library_->lastModule();
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(module->ttlOutputsEnabled());
  EXPECT_EQ(module->ttlOutputs(), 0x1234);
  EXPECT_EQ(library_->calls(sim::Operation::ENABLE_TTL_OUT), 1u);
  EXPECT_EQ(library_->calls(sim::Operation::TTL_OUT), 1u);
}

// Only the three digital operations always fail; init is not faulted, so a module exists and each
// call reaches it and returns false.
TEST_F(ScriptBindings, FailingModuleCallsReturnFalse) {
  sim::SimConfig config;
  for (const sim::Operation op : {sim::Operation::ENABLE_TTL_OUT, sim::Operation::TTL_OUT, sim::Operation::TTL_IN}) {
    config.faults[static_cast<std::size_t>(op)].mode = sim::Fault::Mode::Always;
  }
  useSimulator(config);
  const ScriptRun run = runScriptText(body(
      "pModule_init_e154;\n"
      "if not pModule_ENABLE_TTL_OUT(false) then writeLn('enable false');\n"
      "if not pModule_TTL_OUT(1) then writeLn('out false');\n"
      "w := 9; if not pModule_TTL_IN(w) then writeLn('in false ' + IntToStr(w));"));
  ASSERT_TRUE(run.succeeded) << test::joined(run.pane);
  const std::vector<std::string> lines = executionLines(run);
  ASSERT_GE(lines.size(), 4u);
  // The final "Succesfully Executed" is left out by lines.end() - 1; TTL_IN failing leaves w at 9.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end() - 1),
            (std::vector<std::string>{"enable false", "out false", "in false 9"}));
}

// Without init, pModule stays null, so each call returns false and no module is ever created.
TEST_F(ScriptBindings, DigitalIoWithoutAModuleReturnsFalseAndCallsNothing) {
  const ScriptRun run = runScriptText(body(
      "if not pModule_ENABLE_TTL_OUT(true) then writeLn('enable false');\n"
      "if not pModule_TTL_OUT(1) then writeLn('out false');\n"
      "w := 9; if not pModule_TTL_IN(w) then writeLn('in false ' + IntToStr(w));"));
  ASSERT_TRUE(run.succeeded) << test::joined(run.pane);
  EXPECT_EQ(executionLines(run),
            (std::vector<std::string>{"enable false", "out false", "in false 9", "Succesfully Executed"}));
  EXPECT_EQ(library_->modulesCreated(), 0u);
}

// Slot -1 makes the simulator offer no module; the failure text appears twice, and the script goes
// on because a failed init returns false instead of raising an exception.
TEST_F(ScriptBindings, FailingInitWritesItsFailureTextTwiceAndTheScriptGoesOn) {
  sim::SimConfig config;
  config.slot = -1;
  useSimulator(config);
  const ScriptRun run = runScriptText(body(
      "if not pModule_init_e154 then writeLn('init failed');\nwriteLn('after');"));
  ASSERT_TRUE(run.succeeded) << test::joined(run.pane);
  const std::string failure = "Не удалось обнаружить модуль E-154 в первых 127 виртуальных слотах!";
  EXPECT_EQ(executionLines(run), (std::vector<std::string>{" DLL Version --> OK", " Module Interface --> OK", failure,
                                                           failure, "init failed", "after", "Succesfully Executed"}));
}

// Without a library, init writes kNoModuleLibrary twice and TTL_OUT writes it once; both return
// false and the script ends normally.
TEST_F(ScriptBindings, WithNoModuleLibraryTheModuleFunctionsReturnFalseWithATextNotAnException) {
  setModuleLibrary(nullptr);
  const ScriptRun run = runScriptText(body(
      "if not pModule_init_e154 then writeLn('init false');\n"
      "if not pModule_TTL_OUT(1) then writeLn('out false');"));
  ASSERT_TRUE(run.succeeded) << test::joined(run.pane);
  EXPECT_EQ(executionLines(run), (std::vector<std::string>{kNoModuleLibrary, kNoModuleLibrary, "init false",
                                                           kNoModuleLibrary, "out false", "Succesfully Executed"}));
}

// In each active state init writes the refusal, returns false and creates no module; the state is
// set back to idle afterwards.
TEST_F(ScriptBindings, InitIsRefusedWhileATestRunIsActive) {
  for (const std::uint8_t state : {TestStarting, TestRunning, TestFinishing}) {
    setTestState(state);
    const ScriptRun run = runScriptText(body("if not pModule_init_e154 then writeLn('refused');"));
    ASSERT_TRUE(run.succeeded) << test::joined(run.pane);
    EXPECT_EQ(executionLines(run),
              (std::vector<std::string>{"Ошибка: тест уже запущен!", "refused", "Succesfully Executed"}));
    EXPECT_EQ(library_->modulesCreated(), 0u);
  }
  setTestState(TestIdle);
}

// The factory throws when a generator is started: stopAsymmetricDischarge still runs and 'stopped'
// is printed, then startAsymmetricDischarge ends the run with the exception text.
TEST_F(ScriptBindings, AGeneratorThatCannotStartEndsTheRunWithItsReason) {
  setSoundStreamsFactory([]() -> std::shared_ptr<SoundStreams> {
    throw std::runtime_error("sound device \"test\": not connected");
  });
  const ScriptRun run = runScriptText(body("stopAsymmetricDischarge;\nwriteLn('stopped');\nstartAsymmetricDischarge;"));
  // The default factory is put back before the checks so later tests do not get the throwing one.
  setSoundStreamsFactory({});
  EXPECT_FALSE(run.succeeded);
  EXPECT_EQ(executionLines(run),
            (std::vector<std::string>{"stopped", "Error while executing script: Exception: sound device \"test\": not connected"}));
}

// showMessage texts go to run.messages and not to the pane, and the pane keeps the writeLn lines
// in order.
TEST_F(ScriptBindings, ShowMessageAndWriteLnKeepTheirOrder) {
  const ScriptRun run = runScriptText(body("writeLn('one'); showMessage('Привет'); writeLn('two');"));
  ASSERT_TRUE(run.succeeded);
  EXPECT_EQ(executionLines(run), (std::vector<std::string>{"one", "two", "Succesfully Executed"}));
  EXPECT_EQ(run.messages, std::vector<std::string>{"Привет"});
}

// The list reads as the script window's list of import groups: the library's groups in
// their order (forms and controls are not offered), then the system's own two plug-ins.
TEST_F(ScriptBindings, ThePluginListNamesTheImportGroupsInOrder) {
  // The dialogs discard their text; only the plug-in names are compared.
  script_library::ScreenlessDialogs dialogs([](const std::string&) {});
  std::vector<std::string> names;
  for (const auto& plugin : scriptWindowPlugins(dialogs)) names.push_back(plugin->name());
  EXPECT_EQ(names, (std::vector<std::string>{"DLL", "Classes", "COM", "DateUtils", "Dialogs", "Strings", "Math",
                                             "Files", "Variants", "uPSI_ukelmo_params", "uPSI_E154IO_ps"}));
}

// Each of these declarations is unknown to the compiler, so the run fails and leaves its error
// text in the pane.
TEST_F(ScriptBindings, OnlyTheOfferedDeclarationsAreThere) {
  // Import groups that load libraries or make windows are not offered.
  for (const char* use : {"TForm.Create(nil);", "LoadLibrary('libc.so.6');", "TButton.Create(nil);"}) {
    const ScriptRun run = runScriptText(body(use));
    EXPECT_FALSE(run.succeeded) << use;
    EXPECT_FALSE(run.pane.empty());
  }
}

}  // namespace
}  // namespace kelmo
