// Programs of everyday Object Pascal, grouped by unit and feature (reference/NAME.pas), run
// through the engine with the standard library; each must print what reference/NAME.out
// holds. Those outputs come from a reference compiler (scripts/make-reference-outputs.sh),
// with the lines Object Pascal on Windows prints otherwise edited by the script from the
// program's own "on Windows line N reads:" comments, which also say why.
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

struct Program {
  std::string name;
  std::string text;
  std::vector<std::string> expected;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

std::vector<Program> loadPrograms() {
  const fs::path corpus = fs::path(KELMO_TEST_DATA_DIR).parent_path() / "reference";
  std::vector<Program> programs;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (entry.path().extension() != ".pas") continue;
    Program p{entry.path().stem().string(), fileText(entry.path()), {}};
    std::istringstream out(fileText(fs::path(entry.path()).replace_extension(".out")));
    for (std::string line; std::getline(out, line);) p.expected.push_back(line);
    programs.push_back(std::move(p));
  }
  std::sort(programs.begin(), programs.end(), [](const Program& a, const Program& b) { return a.name < b.name; });
  return programs;
}

class ReferenceProgram : public ::testing::TestWithParam<Program> {};

TEST_P(ReferenceProgram, PrintsWhatTheReferencePrints) {
  const Program& p = GetParam();
  ASSERT_FALSE(p.expected.empty()) << p.name << ".out is missing or empty";
  const ScriptRun run = runScript(p.text);
  ASSERT_TRUE(run.compiled) << ::testing::PrintToString(run.messages);
  EXPECT_TRUE(run.messages.empty()) << ::testing::PrintToString(run.messages);
  EXPECT_TRUE(run.ran) << run.error;
  // Line by line, so that a failure names the first line that differs.
  for (std::size_t i = 0; i < std::max(run.output.size(), p.expected.size()); ++i) {
    const std::string got = i < run.output.size() ? run.output[i] : "(no line)";
    const std::string want = i < p.expected.size() ? p.expected[i] : "(no line)";
    EXPECT_EQ(got, want) << p.name << ".out line " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, ReferenceProgram, ::testing::ValuesIn(loadPrograms()),
                         [](const ::testing::TestParamInfo<Program>& info) { return info.param.name; });

}  // namespace
}  // namespace kelmo::script_library
