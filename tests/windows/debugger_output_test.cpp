// The generator's diagnostics reach a debugger attached to kelmo, as the rig's developers
// read them (DebugView, a debugger): one OutputDebugStringA message per text, without a
// line break added. The test is that debugger.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "run_kelmo.h"

namespace {

namespace fs = std::filesystem;

struct DebuggedRun {
  DWORD exitCode = 0;
  std::vector<std::string> texts;  // the messages, in order
  bool ended = false;
};

std::string messageOf(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
  const std::size_t unit = info.fUnicode ? 2 : 1;
  std::string bytes(info.nDebugStringLength * unit, '\0');
  SIZE_T got = 0;
  ReadProcessMemory(process, info.lpDebugStringData, bytes.data(), bytes.size(), &got);
  bytes.resize(got);
  if (info.fUnicode) {
    std::wstring wide(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
    if (!wide.empty() && wide.back() == L'\0') wide.pop_back();
    return kelmo_test::inCodePage(wide, CP_ACP);
  }
  if (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  return bytes;
}

// Starts kelmo under this process as its debugger and collects its debug output until it
// ends; `taken` sees the messages so far after each one.
DebuggedRun debugKelmo(const fs::path& dir, const std::wstring& arguments,
                       const std::function<void(const std::vector<std::string>&)>& taken) {
  DebuggedRun run;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std::wstring commandLine = L"\"" + fs::absolute(KELMO_PROGRAM).wstring() + L"\" " + arguments;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                      dir.c_str(), &startup, &process)) {
    ADD_FAILURE() << "kelmo could not be started: error " << GetLastError();
    return run;
  }
  DEBUG_EVENT event{};
  while (!run.ended && WaitForDebugEvent(&event, 60000)) {
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case OUTPUT_DEBUG_STRING_EVENT:
        run.texts.push_back(messageOf(process.hProcess, event.u.DebugString));
        taken(run.texts);
        break;
      case CREATE_PROCESS_DEBUG_EVENT:
        if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
        break;
      case EXCEPTION_DEBUG_EVENT:
        // The loader's breakpoint is ours to pass; any other exception is the program's own.
        if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
          status = DBG_EXCEPTION_NOT_HANDLED;
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        run.exitCode = event.u.ExitProcess.dwExitCode;
        run.ended = true;
        break;
      default:
        break;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
  if (!run.ended) TerminateProcess(process.hProcess, 99);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}

bool isSynthesised(const std::string& text) {
  return text.size() == 3 && text.rfind("in", 0) == 0 && std::isdigit(static_cast<unsigned char>(text[2]));
}
bool isWritten(const std::string& text) { return text == "waveOutWrite 1 succeeded"; }

TEST(DebuggerOutput, TakesTheGeneratorsTextsOnePerMessage) {
  const fs::path dir = fs::absolute("debugger_output");
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The generator plays until this debugger has seen the messages of a few blocks (the file
  // "enough" says so), however slowly the machine lets it get there; a minute at most.
  kelmo_test::writeBytes(dir / "generator.pas", "var i: Integer;\r\n"
                                                "begin\r\n"
                                                "  startAsymmetricDischarge;\r\n"
                                                "  i := 0;\r\n"
                                                "  while not FileExists('enough') and (i < 6000) do\r\n"
                                                "  begin\r\n"
                                                "    Sleep(10);\r\n"
                                                "    Inc(i);\r\n"
                                                "  end;\r\n"
                                                "  stopAsymmetricDischarge;\r\n"
                                                "end.\r\n");
  ASSERT_TRUE(SetEnvironmentVariableW(L"KELMO_SOUND", L"virtual"));
  // kelmo chooses the module library before any script runs.
  ASSERT_TRUE(SetEnvironmentVariableW(L"KELMO_MODULE_LIBRARY", fs::absolute(KELMO_STANDIN_DLL).c_str()));
  ASSERT_TRUE(SetEnvironmentVariableW(L"KELMO_DEBUG", nullptr));

  const auto counted = [](const std::vector<std::string>& texts, bool (*kind)(const std::string&)) {
    std::size_t n = 0;
    for (const std::string& text : texts) n += kind(text) ? 1 : 0;
    return n;
  };
  bool enough = false;
  const DebuggedRun run = debugKelmo(dir, L"--run-script generator.pas", [&](const std::vector<std::string>& texts) {
    if (!enough && counted(texts, isSynthesised) >= 3 && counted(texts, isWritten) >= 2) {
      kelmo_test::writeBytes(dir / "enough", "");
      enough = true;
    }
  });
  ASSERT_TRUE(run.ended) << "kelmo did not end";
  EXPECT_EQ(run.exitCode, 0u);
  // Each block synthesised ("in" and its slot) and written gives its own messages, none
  // with a line break.
  for (const std::string& text : run.texts) {
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << '"' << text << '"';
  }
  EXPECT_TRUE(enough) << "in a minute: " << counted(run.texts, isSynthesised) << " blocks synthesised, "
                      << counted(run.texts, isWritten) << " written";
}

}  // namespace
