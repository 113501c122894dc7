// Every script in data/*.pas runs through compile and execute with the standard library's
// plug-ins, in a folder of its own; the comment blocks at its end say what must come out:
//   (* output          lines written with writeLn and by the dialogs, in order
//   (* messages        every compiler message, formatted (without it: no messages at all)
//   (* error           the execution error text (without it: the run must succeed)
// Regional settings are fixed: '.' decimals, ',' thousands, '.' in dates, dd/mm/yyyy.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "script_run.h"

namespace kelmo::script_library {
namespace {

namespace fs = std::filesystem;

struct Case {
  std::string name;
  std::string text;
  std::vector<std::string> output, messages;
  bool hasMessages = false, hasError = false;
  std::string error;
};

std::vector<std::string> blockLines(const std::string& text, const std::string& tag, bool& found) {
  std::vector<std::string> lines;
  const std::string open = "(* " + tag + "\n";
  const auto at = text.find(open);
  found = at != std::string::npos;
  if (!found) return lines;
  const auto end = text.find("*)", at);
  std::istringstream in(text.substr(at + open.size(), end - at - open.size()));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<Case> loadCases() {
  std::vector<Case> cases;
  for (const auto& entry : fs::directory_iterator(KELMO_TEST_DATA_DIR)) {
    if (entry.path().extension() != ".pas") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    Case c;
    c.name = entry.path().stem().string();
    c.text = buf.str();
    bool found = false;
    c.output = blockLines(c.text, "output", found);
    c.messages = blockLines(c.text, "messages", c.hasMessages);
    const auto err = blockLines(c.text, "error", c.hasError);
    if (!err.empty()) c.error = err[0];
    cases.push_back(std::move(c));
  }
  std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.name < b.name; });
  return cases;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LibraryScript : public ::testing::TestWithParam<Case> {};

TEST_P(LibraryScript, ProducesItsExpectedOutput) {
  const Case& c = GetParam();
  const ScriptRun run = runScript(c.text);
  if (c.hasMessages) {
    EXPECT_EQ(run.messages, c.messages);
  } else {
    EXPECT_TRUE(run.messages.empty()) << ::testing::PrintToString(run.messages);
  }
  if (!run.compiled) {
    EXPECT_TRUE(c.hasMessages) << "did not compile: " << ::testing::PrintToString(run.messages);
    return;
  }
  EXPECT_EQ(run.output, c.output);
  if (c.hasError) {
    EXPECT_FALSE(run.ran);
    EXPECT_EQ(run.error, c.error);
  } else {
    EXPECT_TRUE(run.ran) << run.error;
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, LibraryScript, ::testing::ValuesIn(loadCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace kelmo::script_library
