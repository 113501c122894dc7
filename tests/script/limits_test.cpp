// Runaway scripts end with an error text instead of hanging or eating memory: the step
// budget, string and memory limits, the call depth; and each run starts afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_format.h"
#include "regional_date_texts.h"
#include "script/script_engine.h"

namespace kelmo::script {
namespace {

// Holds what one run yields: compiled and ran are what compile and execute returned, error is read
// only after a successful compile, so it stays empty when compiling fails, and out collects each
// writeLn text in call order.
struct Outcome {
  bool compiled = false, ran = false;
  std::string error;
  std::vector<std::string> out;
};

// Builds a new engine on each call, so no globals, limits or output carry from one case to the
// next.
Outcome run(const std::string& text, const ExecutionLimits& limits) {
  ScriptEngine engine;
  engine.setLimits(limits);
  Outcome r;
  // The hook must be set before compile because writeLn is declared while the script compiles; the
  // lambda holds r by reference, so it may only run while run is still on the stack.
  engine.setOnCompile([&](CompileContext& c) {
    c.declareRoutine("procedure writeLn(const Message: string);", [&](NativeCall& call) {
      r.out.push_back(call.arg(0).asString());
      return Value();
    });
  });
  r.compiled = engine.compile(text);
  if (r.compiled) {
    r.ran = engine.execute();
    // errorText is read even after a successful run; the tests check it only on failure or print
    // it as context.
    r.error = engine.errorText();
  }
  return r;
}

// Only the step budget is set; every other limit keeps its default.
ExecutionLimits budget(std::uint64_t steps) {
  ExecutionLimits l;
  l.maxSteps = steps;
  return l;
}

TEST(Limits, TheStepBudgetEndsEndlessLoopsAndCannotBeCaught) {
  const char* loops[] = {
      "begin while True do ; end.",
      "begin repeat until False; end.",
      "var i: integer; begin for i := 1 to 2000000000 do ; end.",
      "procedure P; begin P; end; begin while True do try P; except end; end.",
      "begin while True do try raise Exception.Create('x'); except end; end.",
      "var i: integer; begin while True do try i := i div 0; finally Continue; end; end.",
  };
  // Each loop runs forever or far past 5000 steps; the last three wrap the work in try, so an
  // except or a finally with Continue would swallow an ordinary exception, which shows that
  // running out of steps is not one.
  for (const char* text : loops) {
    Outcome r = run(text, budget(5000));
    ASSERT_TRUE(r.compiled) << text;
    EXPECT_FALSE(r.ran) << text;
    EXPECT_EQ(r.error, "Step limit of 5000 exceeded") << text;
  }
  // With 100 steps the inner loop runs out inside the try; if the except caught that, writeLn
  // would add 'caught' and the output would not be empty.
  EXPECT_EQ(run("begin while True do try while True do ; except writeLn('caught'); end; end.", budget(100)).out,
            std::vector<std::string>{});
}

TEST(Limits, AStringThatOutgrowsItsLimitEndsTheRun) {
  ExecutionLimits l;
  // 1 << 16 is 65536, the figure the error text reports.
  l.maxStringLength = 1 << 16;
  // Doubling from one byte gives 1, 2, 4 … 65536 bytes after 16 joins, still within the limit; the
  // 17th join would make 131072 bytes and is refused.
  Outcome r = run("var s: string; begin s := 'x'; while True do s := s + s; end.", l);
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(r.error, "String too long (more than 65536 bytes)");
  // A library routine reaching the same limit reports it as a script exception, so this text
  // carries the 'Exception: ' prefix that the plain join above lacks.
  r = run("var s: string; begin s := StringOfChar('x', 100000); end.", l);
  EXPECT_EQ(r.error, "Exception: String too long (more than 65536 bytes)");
}

TEST(Limits, MemoryHeldByStringsAndArraysIsBounded) {
  ExecutionLimits l;
  // 8u << 20 bytes is the 8 MB the message names.
  l.maxHeapBytes = 8u << 20;
  // Each element holds about 1000 bytes plus its number, so all 100000 would need about 100 MB,
  // far past 8 MB, and the run stops partway through the loop.
  Outcome r = run("var a: array[1..100000] of string; i: integer;\n"
              "begin for i := 1 to 100000 do a[i] := StringOfChar('x', 1000) + IntToStr(i); end.",
              l);
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(r.error, "Out of memory: the script holds more than 8 MB");
}

TEST(Limits, RecursionDeeperThanTheLimitEndsTheRun) {
  ExecutionLimits l;
  l.maxCallDepth = 50;
  // D has no base case, so the calls nest until they pass 50.
  Outcome r = run("function D(n: integer): integer; begin Result := D(n + 1); end;\nbegin writeLn(IntToStr(D(0))); end.", l);
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(r.error, "Stack overflow: more than 50 nested calls");
  // D(49) calls D for n = 49 down to 0, exactly 50 nested calls, which the limit still allows;
  // each level adds 1, giving 49.
  r = run("function D(n: integer): integer; begin if n = 0 then Result := 0 else Result := D(n - 1) + 1; end;\n"
          "begin writeLn(IntToStr(D(49))); end.",
          l);
  EXPECT_TRUE(r.ran) << r.error;
  EXPECT_EQ(r.out, std::vector<std::string>{"49"});
}

TEST(Limits, EachExecutionStartsWithFreshGlobals) {
  ScriptEngine engine;
  std::vector<std::string> out;
  engine.setOnCompile([&](CompileContext& c) {
    c.declareRoutine("procedure writeLn(const Message: string);", [&](NativeCall& call) {
      out.push_back(call.arg(0).asString());
      return Value();
    });
  });
  // n starts at 5 and s empty; if the second run kept the first run's globals, it would print 7xx
  // instead of 6x.
  ASSERT_TRUE(engine.compile("var n: integer = 5; s: string;\nbegin n := n + 1; s := s + 'x'; writeLn(IntToStr(n) + s); end."));
  ASSERT_TRUE(engine.execute());
  ASSERT_TRUE(engine.execute());
  EXPECT_EQ(out, (std::vector<std::string>{"6x", "6x"}));
}

TEST(Limits, RuntimeErrorsCarryThePositionOfTheirStatement) {
  ScriptEngine engine;
  // b is never assigned and starts at 0, so the mod divides by zero; row 4 is the 'a :=  a mod b'
  // line, and column 11 is where mod begins after two spaces of indent and the 'a :=  a ' before
  // it.
  ASSERT_TRUE(engine.compile("var a, b: integer;\nbegin\n  a := 1;\n  a :=  a mod b;\nend."));
  EXPECT_FALSE(engine.execute());
  EXPECT_EQ(engine.errorText(), "Division by zero");
  EXPECT_EQ(engine.errorRow(), 4);
  EXPECT_EQ(engine.errorCol(), 11);
}

TEST(Limits, ACallThroughNilCarriesItsPosition) {
  ScriptEngine engine;
  // f is never assigned, so the call goes through nil; column 9 on row 4 is where f begins after
  // 'y :=' and the two spaces that follow it.
  ASSERT_TRUE(engine.compile("type TF = function(x: double): double;\nvar f: TF; y: double;\nbegin\n  y :=  f(y);\nend."));
  EXPECT_FALSE(engine.execute());
  EXPECT_EQ(engine.errorText(), "Call through nil: the procedural value 'f' holds no routine");
  EXPECT_EQ(engine.errorRow(), 4);
  EXPECT_EQ(engine.errorCol(), 9);
}

TEST(Limits, DateTimeToStrUsesThePlatformTexts) {
  const test::RussianDateTimeTexts dates;
  // 45000.25 is a quarter of a day past midnight of day 45000, hence 06:00:00 in the first line.
  Outcome r = run("begin writeLn(DateTimeToStr(45000.25)); writeLn(DateTimeToStr(45000)); end.", ExecutionLimits{});
  ASSERT_TRUE(r.ran) << r.error;
  // Day 45000 is 15 March 2023; a date-time without a time of day shows the date alone.
  EXPECT_EQ(r.out, (std::vector<std::string>{"15.03.2023 06:00:00", "15.03.2023"}));
}

}  // namespace
}  // namespace kelmo::script
