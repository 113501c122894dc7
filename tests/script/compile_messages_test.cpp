// Compile messages: kind, row and column of the offending token, and a text that names
// what is wrong. One row per case: the script and every message it must produce.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script_engine.h"

namespace kelmo::script {
namespace {

// One table row: the script to compile and the exact list of formatted messages it must produce.
struct MessageCase {
  // Becomes the test's name through the generator passed to INSTANTIATE_TEST_SUITE_P, so it must
  // be a valid gtest name and distinct from the other rows' names.
  const char* name;
  // Rows and columns in the expected messages count from 1 within this text.
  const char* script;
  // Compared as a whole vector, so order and count matter: a hint the row does not list makes the
  // case fail, as much as a wrong error does.
  std::vector<std::string> messages;
};

// gtest finds this PrintTo by argument-dependent lookup in the parameter's namespace. A failing
// case is then shown by its name instead of a byte dump of the struct.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

// The result of compile is ignored, so the hints and warnings of a successful compile are returned
// as well. Each message is turned into text by formatMessage, which yields "[Kind]
// module(row:column): text".
std::vector<std::string> compileMessages(ScriptEngine& engine, const std::string& text) {
  engine.compile(text);
  std::vector<std::string> out;
  for (const auto& m : engine.messages()) out.push_back(formatMessage(m));
  return out;
}

// A fixture with no state of its own: each case builds its own engine in the test body.
class CompileMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(CompileMessages, AreExact) {
  // A fresh engine per row keeps one case's declarations and messages out of the next.
  ScriptEngine engine;
  // The hook declares writeLn as a native procedure that does nothing, so the rows can place calls
  // and take a string argument. Other routines the rows call, such as IntToStr, Copy and Assert,
  // resolve without a declaration here: their rows expect errors about the parameters, not unknown
  // identifiers.
  engine.setOnCompile([](CompileContext& c) {
    c.declareRoutine("procedure writeLn(const Message: string);", [](NativeCall&) { return Value(); });
  });
  EXPECT_EQ(compileMessages(engine, GetParam().script), GetParam().messages);
}

// The position is where the compiler reports the problem, and it is not always the found token. In
// MissingSemicolon, 2:15 is just past "writeLn('a')" on row 2: two spaces, seven letters and
// "('a')" fill columns 1 to 14. The text, though, names the writeLn on row 3. In PascalPrecedence,
// 3:18 is the '>' itself. A row may hold several messages in the order they are produced:
// compilation goes on after an error, and in HintAndWarning both hints come before a warning that
// points to an earlier row.
const MessageCase kCases[] = {
    {"EmptyText", "", {"[Error] (1:1): 'begin' expected but end of file found"}},
    {"NoFinalDot", "begin\nend", {"[Error] (2:4): '.' expected but end of file found"}},
    {"MissingSemicolon", "begin\n  writeLn('a')\n  writeLn('b');\nend.",
     {"[Error] (2:15): ';' expected but identifier 'writeLn' found"}},
    {"MissingSemicolonInDeclarations", "var i: integer\n    s: string;\nbegin end.",
     {"[Error] (1:15): ';' expected but identifier 's' found"}},
    {"MissingEndNamesBegin", "begin\n  if true then\n  begin\n    writeLn('a');\nend.",
     {"[Error] (5:4): 'end' expected (to close 'begin' at line 1) but '.' found"}},
    {"MissingEndOfCase", "var i: integer;\nbegin\n  case i of\n    1: writeLn('a');\nend.",
     {"[Error] (5:4): 'end' expected (to close 'begin' at line 2) but '.' found"}},
    {"MissingUntilNamesRepeat", "begin\n  repeat\n    writeLn('a');\nend.",
     {"[Error] (4:1): 'until' expected (to close 'repeat' at line 2) but 'end' found"}},
    {"MissingEndNamesRecord", "type\n  TR = record\n    X: integer;\nvar r: TR;\nbegin end.",
     {"[Error] (4:1): 'end' expected (to close 'record' at line 2) but 'var' found"}},
    {"UnknownEnumValue", "type TMode = (mA, mB);\nvar m: TMode;\nbegin\n  m := mC;\nend.",
     {"[Error] (4:8): Unknown identifier 'mC'"}},
    {"EnumFromOtherEnum", "type TA = (a1, a2); TB = (b1, b2);\nvar a: TA;\nbegin\n  a := b1;\nend.",
     {"[Error] (4:8): Incompatible types: '(a1, ...)' and '(b1, ...)'"}},
    {"IntegerIntoEnum", "type TA = (a1, a2);\nvar a: TA;\nbegin\n  a := 1;\nend.",
     {"[Error] (4:8): Incompatible types: '(a1, ...)' and 'integer'"}},
    {"UnknownRecordField", "type TP = record X, Y: integer; end;\nvar p: TP;\nbegin\n  p.Z := 1;\nend.",
     {"[Error] (4:5): Unknown field 'Z' of record"}},
    {"SetOfWideRange", "type TS = set of integer;\nbegin end.",
     {"[Error] (1:18): Set base type must be an ordinal type with at most 256 values from 0 to 255, not 'integer'"}},
    {"SetElementOfOtherType", "type TA = (a1, a2);\nvar s: set of TA;\nbegin\n  Include(s, 'x');\nend.",
     {"[Error] (4:14): Incompatible types: '(a1, ...)' and 'char'"}},
    {"TypedConstantCount", "const R: array[0..3] of integer = (1, 2, 3);\nbegin end.",
     {"[Error] (1:35): Number of elements (3) differs from the declaration (4)"}},
    {"TypedConstantNeedsList", "const R: array[0..1] of integer = 5;\nbegin end.",
     {"[Error] (1:35): '(' expected: a constant of type 'array[0..1] of integer' is written as a list in parentheses"}},
    {"AssignTypedConstant", "const R: array[0..1] of integer = (1, 2);\nbegin\n  R[0] := 3;\nend.",
     {"[Error] (3:5): Left side cannot be assigned to: constant parameter"}},
    {"SetLengthOfStaticArray", "var a: array[0..2] of integer;\nbegin\n  SetLength(a, 4);\nend.",
     {"[Error] (3:13): Dynamic array or string expected for 'SetLength'"}},
    {"VarOpenArrayOfOtherElementType",
     "procedure P(var a: array of integer); begin end;\nvar s: array[1..2] of double;\nbegin\n  P(s);\nend.",
     {"[Error] (4:5): Types of actual and formal var parameters must be identical: 'array of integer' and "
      "'array[1..2] of double'"}},
    {"SubrangeBoundsReversed", "type T = 5..1;\nbegin end.", {"[Error] (1:13): High bound is lower than low bound"}},
    {"UnknownIdentifier", "begin\n  foo := 1;\nend.", {"[Error] (2:3): Unknown identifier 'foo'"}},
    {"UnknownRoutine", "begin\n  writeLn(IntToStr(1));\n  Frobnicate(3);\nend.",
     {"[Error] (3:3): Unknown identifier 'Frobnicate'"}},
    {"IncompatibleAssignment", "var i: integer;\nbegin\n  i := 'text';\nend.",
     {"[Error] (3:8): Incompatible types: 'integer' and 'string'"}},
    {"DoubleToInteger", "var i: integer;\nbegin\n  i := 2.5;\nend.",
     {"[Error] (3:8): Incompatible types: 'integer' and 'double'"}},
    {"ConditionNotBoolean", "begin\n  if 1 then writeLn('x');\nend.",
     {"[Error] (2:6): Type of expression must be boolean, not 'integer'"}},
    {"PascalPrecedence", "var a, b: integer;\nbegin\n  if a > 0 and b > 0 then writeLn('x');\nend.",
     {"[Error] (3:18): 'then' expected but '>' found"}},
    {"WrongOperandTypes", "begin\n  writeLn('a' - 'b');\nend.",
     {"[Error] (2:15): Incompatible types: 'char' and 'char' for operator '-'"}},
    {"TooManyArguments", "begin\n  writeLn(IntToStr(1, 2));\nend.",
     {"[Error] (2:23): Too many actual parameters for 'IntToStr'"}},
    {"NotEnoughArguments", "begin\n  writeLn(Copy('abc'));\nend.",
     {"[Error] (2:11): Not enough actual parameters for 'Copy'"}},
    {"VarParameterNeedsVariable", "procedure P(var x: integer); begin x := 1; end;\nbegin\n  P(3);\nend.",
     {"[Error] (3:5): Variable required for var parameter 'x'"}},
    {"AssignToConstParameter", "procedure P(const x: integer);\nbegin\n  x := 1;\nend;\nbegin P(1); end.",
     {"[Error] (3:3): Left side cannot be assigned to: 'x' is a constant parameter"}},
    {"AssignToConstant", "const N = 3;\nbegin\n  N := 4;\nend.", {"[Error] (3:3): Left side cannot be assigned to"}},
    {"BreakOutsideLoop", "begin\n  Break;\nend.", {"[Error] (2:3): BREAK or CONTINUE outside of loop"}},
    {"DuplicateIdentifier", "var a: integer;\n    a: string;\nbegin end.", {"[Error] (2:5): Duplicate identifier 'a'"}},
    {"UnknownType", "var a: TWidget;\nbegin end.", {"[Error] (1:8): Unknown type 'TWidget'"}},
    {"UnknownMember", "var c: TComponent;\nbegin\n  c.Colour := 1;\nend.",
     {"[Error] (3:5): Unknown member 'Colour' of class 'TComponent'"}},
    {"ProcedureAsValue", "procedure P; begin end;\nvar i: integer;\nbegin\n  i := P;\nend.",
     {"[Error] (4:8): Procedure 'P' has no value and cannot be used in an expression"}},
    {"ExpressionAsStatement", "begin\n  1 + 2;\nend.", {"[Error] (2:3): statement expected but '1' found"}},
    {"EqualsInsteadOfAssign", "var i: integer;\nbegin\n  i = 1;\nend.", {"[Error] (3:5): ':=' expected but '=' found"}},
    {"UnterminatedString", "begin\n  writeLn('abc);\nend.", {"[Error] (2:11): Unterminated string"}},
    {"UnterminatedComment", "begin\n { never closed\nend.", {"[Error] (2:2): Unterminated comment"}},
    {"IllegalCharacter", "begin\n  ?\nend.", {"[Error] (2:3): Illegal character '?'"}},
    {"IntegerTooLarge", "begin\n  writeLn(IntToStr(99999999999999999999));\nend.",
     {"[Error] (2:20): Integer constant too large"}},
    {"CaseLabelOfOtherEnumeration",
     "type TA = (a1, a2); TB = (b1, b2);\nvar x: TA;\nbegin\n  case x of\n    a1: ;\n    b2: ;\n    a2..b2: ;\n  end;\nend.",
     {"[Error] (6:5): Incompatible types: '(a1, ...)' and '(b1, ...)'",
      "[Error] (7:9): Incompatible types: '(a1, ...)' and '(b1, ...)'"}},
    {"CaseLabelOfEnumerationForInteger", "type TA = (a1, a2);\nvar i: integer;\nbegin\n  case i of\n    a1: ;\n  end;\nend.",
     {"[Error] (5:5): Incompatible types: 'integer' and '(a1, ...)'"}},
    {"SetElementOfOtherEnumeration",
     "type TA = (a1, a2); TB = (b1, b2);\nvar s: set of TA;\nbegin\n  s := [a1, b2];\n  if b1 in s then ;\nend.",
     {"[Error] (4:13): Incompatible types: '(a1, ...)' and '(b1, ...)'",
      "[Error] (5:6): Incompatible types: '(b1, ...)' and '(a1, ...)'"}},
    // Overloads
    {"OverloadWithoutDirective",
     "procedure Show(n: integer); overload; begin end;\nprocedure Show(const s: string); begin end;\nbegin end.",
     {"[Error] (2:11): Overloaded routine 'Show' must be marked with the 'overload' directive"}},
    {"OverloadOfUnmarkedRoutine",
     "procedure Show(n: integer); begin end;\nprocedure Show(const s: string); overload; begin end;\nbegin end.",
     {"[Error] (2:11): Previous declaration of 'Show' was not marked with the 'overload' directive"}},
    {"OverloadsOfSameParameters",
     "procedure Show(n: integer); overload; begin end;\nfunction Show(k: longint): integer; overload; begin end;\nbegin end.",
     {"[Error] (2:10): Overloaded routine 'Show' takes the same parameters as the one at line 1"}},
    {"AmbiguousOverloadedCall",
     "procedure Show(n: int64; x: double); overload; begin end;\nprocedure Show(x: double; n: int64); overload; begin end;\n"
     "begin\n  Show(1, 2);\nend.",
     {"[Error] (4:3): Ambiguous overloaded call to 'Show'"}},
    {"NoMatchingOverload",
     "procedure Show(n: integer); overload; begin end;\nprocedure Show(const s: string); overload; begin end;\n"
     "begin\n  Show(2.5);\n  Show(1, 2);\nend.",
     {"[Error] (4:3): There is no overloaded version of 'Show' that can be called with these arguments",
      "[Error] (5:3): There is no overloaded version of 'Show' that can be called with these arguments"}},
    {"OverloadAsProceduralValueOfOtherType",
     "type TF = procedure(x: double);\nprocedure Show(n: integer); overload; begin end;\n"
     "procedure Show(const s: string); overload; begin end;\nvar f: TF;\nbegin\n  f := Show;\nend.",
     {"[Error] (6:8): There is no overloaded version of 'Show' of the procedural type TF"}},
    {"ForInOverInteger", "var i, n: integer;\nbegin\n  for i in n do ;\nend.",
     {"[Error] (3:12): 'for ... in' goes over an array, a string or a set, not 'integer'"}},
    {"ForInElementOfOtherType", "var s: string; i: integer;\nbegin\n  for i in s do ;\nend.",
     {"[Error] (3:7): Incompatible types: 'integer' and 'char'"}},
    {"ForInControlOfRecordField", "type TP = record C: char; end;\nvar p: TP;\nbegin\n  for p.C in 'ab' do ;\nend.",
     {"[Error] (4:8): ':=' or 'in' expected but '.' found"}},
    {"DuplicateCaseLabel", "var i: integer;\nbegin\n  case i of\n    1: ;\n    0..2: ;\n  end;\nend.",
     {"[Error] (5:5): Duplicate case label"}},
    {"RaiseWithoutException", "begin\n  raise;\nend.",
     {"[Error] (2:3): 'raise' without an exception is allowed only in an exception handler"}},
    {"RaiseOfANumber", "begin\n  raise 5;\nend.", {"[Error] (2:9): Exception object expected after 'raise'"}},
    {"RaiseOfAClassNotAnObject", "begin\n  raise EConvertError;\nend.",
     {"[Error] (2:9): Expression expected but type 'EConvertError' found"}},
    {"UnknownExceptionClass", "begin\n  try\n  except\n    on E: EChannelError do ;\n    on Integer do ;\n  end;\nend.",
     {"[Error] (4:11): Unknown exception class 'EChannelError'", "[Error] (5:8): Unknown exception class 'Integer'"}},
    {"ScriptDeclaresAClassWithFields", "type\n  EChannelError = class(Exception)\n    Channel: integer;\n  end;\nbegin end.",
     {"[Error] (2:19): Scripts do not declare classes of their own: only exception classes without fields or methods, "
      "such as 'EFault = class(Exception);'"}},
    {"ScriptDeclaresAClassWithoutParent", "type\n  TChannel = class\n  end;\nbegin end.",
     {"[Error] (2:14): Scripts do not declare classes of their own: only exception classes without fields or methods, "
      "such as 'EFault = class(Exception);'"}},
    {"ScriptDeclaresAComponentClass", "type\n  TMine = class(TComponent);\nbegin end.",
     {"[Error] (2:11): Scripts declare exception classes only: 'TComponent' is not Exception or one of its descendants"}},
    {"LocalExceptionClass", "procedure P;\ntype\n  EStepFault = class(Exception);\nbegin end;\nbegin end.",
     {"[Error] (3:16): Local class types are not allowed: declare 'EStepFault' at the top level"}},
    {"ExceptionClassAsVariableType", "var\n  e: class(Exception);\nbegin end.",
     {"[Error] (2:6): A class is declared in a type section: 'EFault = class(Exception);'"}},
    {"AssertWithoutCondition", "begin\n  Assert;\nend.", {"[Error] (2:3): Not enough actual parameters for 'Assert'"}},
    {"AssertOfANumber", "begin\n  Assert(1, 'one');\nend.", {"[Error] (2:10): Type of expression must be boolean, not 'integer'"}},
    {"AssertMessageNotAString", "begin\n  Assert(True, 5);\nend.", {"[Error] (2:16): Incompatible types: 'string' and 'integer'"}},
    {"AssertTooManyArguments", "begin\n  Assert(True, 'a', 'b');\nend.", {"[Error] (2:21): Too many actual parameters for 'Assert'"}},
    {"AssertHasNoValue", "var b: boolean;\nbegin\n  b := Assert(True);\nend.",
     {"[Error] (3:8): 'Assert' is a statement and has no value"}},
    {"ForOverDouble", "var x: double;\nbegin\n  for x := 1 to 2 do ;\nend.",
     {"[Error] (3:7): For loop control variable must be a simple variable of ordinal type"}},
    {"NestingTooDeep", "begin\n  writeLn(IntToStr(((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
                       "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1"
                       "))));\nend.",
     {"[Error] (2:104): Nesting too deep"}},
    {"WithOnInteger", "var i: integer;\nbegin\n  with i do ;\nend.",
     {"[Error] (3:8): Record or object expected in 'with', not 'integer'"}},
    {"WithOnFunctionResultIsReadOnly",
     "type TP = record X: integer; end;\nconst Z: TP = (X: 1);\nfunction F: TP; begin Result := Z; end;\n"
     "begin\n  with F do X := 2;\nend.",
     {"[Error] (5:13): Left side cannot be assigned to"}},
    {"WithOnTypedConstantIsReadOnly", "type TP = record X: integer; end;\nconst Z: TP = (X: 1);\nbegin\n  with Z do X := 2;\nend.",
     {"[Error] (4:13): Left side cannot be assigned to"}},
    {"WithOnConstParameterIsReadOnly",
     "type TP = record X: integer; end;\nprocedure P(const r: TP);\nbegin\n  with r do Inc(X);\nend;\nbegin end.",
     {"[Error] (4:17): Variable required"}},
    {"WithFieldCalledAsRoutine", "type TP = record X: integer; end;\nvar r: TP;\nbegin\n  with r do X(1);\nend.",
     {"[Error] (4:13): 'X' is a field, not a routine"}},
    {"WithUnknownNameInsideRecord", "type TP = record X: integer; end;\nvar r: TP;\nbegin\n  with r do Y := 1;\nend.",
     {"[Error] (4:13): Unknown identifier 'Y'"}},
    {"HintAndWarning",
     "function F: integer;\nvar Unused, b: integer;\nbegin\nend;\nbegin\n  writeLn(IntToStr(F));\nend.",
     {"[Hint] (2:5): Variable 'Unused' is declared but never used", "[Hint] (2:13): Variable 'b' is declared but never used",
      "[Warning] (1:10): Return value of function 'F' might be undefined"}},
    // Procedural types
    {"RoutineOfOtherSignature",
     "type TCurve = function(x: double): double;\nfunction Sq(x: integer): integer; begin Result := x; end;\n"
     "var c: TCurve;\nbegin\n  c := Sq;\nend.",
     {"[Error] (5:8): Incompatible types: 'Sq' is function(integer): integer, not TCurve = function(double): double"}},
    {"RoutineOfOtherParameterMode",
     "type TStep = procedure(var n: integer);\nprocedure Bump(n: integer); begin end;\n"
     "procedure Run(s: TStep); begin end;\nbegin\n  Run(@Bump);\nend.",
     {"[Error] (5:7): Incompatible types: 'Bump' is procedure(integer), not TStep = procedure(var integer)"}},
    {"ProceduralValueOfOtherType",
     "type TA = procedure; TB = function: integer;\nvar a: TA; b: TB;\nbegin\n  a := b;\nend.",
     {"[Error] (4:8): Incompatible types: 'TA' and 'TB'"}},
    {"ProceduralValueIntoInteger",
     "type TA = procedure(k: integer);\nvar a: TA; i: integer;\nbegin\n  i := a;\nend.",
     {"[Error] (4:8): Incompatible types: 'integer' and 'TA'"}},
    {"BuiltinAsProceduralValue", "type TF = function(const s: string): integer;\nvar f: TF;\nbegin\n  f := Length;\nend.",
     {"[Error] (4:8): 'Length' is built in and cannot be used as a procedural value"}},
    {"AddressOfVariable", "type TA = procedure;\nvar a: TA; i: integer;\nbegin\n  a := @i;\nend.",
     {"[Error] (4:8): '@' takes a routine or a procedural variable: pointers are not supported"}},
    {"MethodType", "type TEvent = procedure(Sender: TObject) of object;\nbegin end.",
     {"[Error] (1:15): Method types ('of object') are not supported: scripts declare no classes"}},
    {"ProcedureTypeWithResult", "type TA = procedure: integer;\nbegin end.",
     {"[Error] (1:20): A procedure type has no result type"}},
    {"CallThroughProceduralValueArgumentCount",
     "type TF = function(x: double): double;\nvar f: TF; y: double;\nbegin\n  y := f(1, 2);\n  f;\nend.",
     {"[Error] (4:13): Too many actual parameters for 'f'", "[Error] (5:3): Not enough actual parameters for 'f'"}},
    {"AssignedOfInteger", "var i: integer;\nbegin\n  if Assigned(i) then;\nend.",
     {"[Error] (3:15): Object or procedural value expected for 'Assigned'"}},
    // Nested routines
    {"NestedRoutineAsProceduralValue",
     "type TF = function(x: double): double;\nprocedure Outer;\nvar f: TF;\n"
     "  function Inner(x: double): double; begin Result := x; end;\nbegin\n  f := Inner;\nend;\nbegin end.",
     {"[Error] (6:8): Nested routine 'Inner' cannot be used as a procedural value: it needs the frame of the routine around it"}},
    {"NestedRoutineNotSeenOutside",
     "procedure Outer;\n  procedure Inner; begin end;\nbegin\n  Inner;\nend;\nbegin\n  Inner;\nend.",
     {"[Error] (7:3): Unknown identifier 'Inner'"}},
    {"NestedForwardWithoutBody", "procedure Outer;\n  procedure Later; forward;\nbegin\nend;\nbegin end.",
     {"[Error] (2:13): Unsatisfied forward declaration: 'Later'"}},
    {"ForControlOfEnclosingRoutine",
     "procedure Outer;\nvar i: integer;\n  procedure Inner;\n  begin\n    for i := 1 to 2 do;\n  end;\nbegin\n  Inner;\nend;\nbegin end.",
     {"[Error] (5:9): For loop control variable must be a simple variable of ordinal type"}},
    {"ConstParameterOfEnclosingRoutine",
     "procedure Outer(const n: integer);\n  procedure Inner;\n  begin\n    n := 2;\n  end;\nbegin\n  Inner;\nend;\nbegin end.",
     {"[Error] (4:5): Left side cannot be assigned to: 'n' is a constant parameter"}},
    {"VarElementOfOtherType",
     "type TP = record Name: string; end;\nprocedure Swap(var a, b: integer); begin end;\n"
     "var x: array[1..2] of integer; p: TP;\nbegin\n  Swap(x[1], p.Name);\nend.",
     {"[Error] (5:16): Types of actual and formal var parameters must be identical: 'integer' and 'string'"}},
    {"VarArgumentOfFunctionResultField",
     "type TP = record X: integer; end;\nfunction F: TP; begin Result.X := 1; end;\n"
     "procedure Bump(var n: integer); begin end;\nbegin\n  Bump(F.X);\nend.",
     {"[Error] (5:10): Variable required for var parameter 'n'"}},
    // Variants take and give numbers, booleans and texts; not enumerations, chars out of
    // them, records, nor a var parameter of another type.
    {"EnumerationIntoVariant", "type TColor = (Red, Green);\nvar v: Variant;\nbegin\n  v := Green;\nend.",
     {"[Error] (4:8): Incompatible types: 'Variant' and '(Red, ...)'"}},
    {"VariantIntoChar", "var v: Variant; c: char;\nbegin\n  c := v;\nend.",
     {"[Error] (3:8): Incompatible types: 'char' and 'Variant'"}},
    {"VariantPlusRecord", "type TP = record X: integer; end;\nvar v: Variant; p: TP;\nbegin\n  v := v + p;\nend.",
     {"[Error] (4:10): Incompatible types: 'Variant' and 'record' for operator '+'"}},
    {"VariantAsVarInteger", "procedure Bump(var n: integer); begin end;\nvar v: Variant;\nbegin\n  Bump(v);\nend.",
     {"[Error] (4:8): Types of actual and formal var parameters must be identical: 'integer' and 'Variant'"}},
    {"VariantCaseSelector", "var v: Variant;\nbegin\n  case v of\n    1: ;\n  end;\nend.",
     {"[Error] (3:8): Ordinal type required for 'case'"}},
    // Text files and Write's write parameters
    {"TextFileAssigned", "var f: TextFile;\nbegin\n  f := nil;\nend.",
     {"[Error] (3:3): A text file cannot be assigned: AssignFile names the file that its variable opens"}},
    {"TypedFileOfString", "var f: file of string;\nbegin\nend.",
     {"[Error] (1:16): Type 'string' cannot be the element of a file: strings, objects, sets and dynamic arrays have no bytes of their own there"}},
    {"TypedFileAssigned", "var f, g: file of Integer;\nbegin\n  f := g;\nend.",
     {"[Error] (3:3): A typed file cannot be assigned: AssignFile names the file that its variable opens"}},
    {"TypedFileReadLn", "var f: file of Integer; i: Integer;\nbegin\n  ReadLn(f, i);\nend.",
     {"[Error] (3:10): 'ReadLn' is for text files: a typed file is read and written with Read and Write"}},
    {"TypedFileByValue", "type TF = file of Integer;\nprocedure Log(f: TF);\nbegin\nend;\nbegin end.",
     {"[Error] (2:15): A typed file is passed as a var parameter: 'var f: file of integer'"}},
    {"TypedFileOfOtherRecords",
     "type TF = file of Integer;\nprocedure Log(var f: TF);\nbegin\nend;\nvar g: file of Double;\nbegin\n  Log(g);\nend.",
     {"[Error] (7:7): Types of actual and formal var parameters must be identical: 'file of integer' and 'file of double'"}},
    {"TextFileByValue", "procedure Log(f: Text);\nbegin\nend;\nbegin end.",
     {"[Error] (1:15): A text file is passed as a var parameter: 'var f: TextFile'"}},
    {"ReadWithoutFile", "var s: string;\nbegin\n  ReadLn(s);\nend.",
     {"[Error] (3:3): 'ReadLn' reads a text file: 'ReadLn(F, S)'; scripts have no console to read from"}},
    {"ReadBoolean", "var f: TextFile; ok: boolean;\nbegin\n  Read(f, ok);\nend.",
     {"[Error] (3:11): Read and ReadLn read numbers, characters and strings, not 'boolean'"}},
    {"WriteParameterOutsideWrite", "var x: integer;\nbegin\n  x := Abs(x:3);\nend.",
     {"[Error] (3:13): Write parameters ('X:8:3') are allowed only in Write, WriteLn and Str"}},
    {"DecimalsOfInteger", "var i: integer;\nbegin\n  WriteLn(i:5:2);\nend.",
     {"[Error] (3:15): Only a float takes decimals (':width:decimals'), not 'integer'"}},
    {"WriteEnumeration", "type TM = (mA, mB);\nvar m: TM;\nbegin\n  WriteLn('mode ', m);\nend.",
     {"[Error] (4:20): Write and WriteLn write numbers, characters, strings, booleans and variants, not '(mA, ...)'"}},
    // Untyped parameters of natives: what a variable lends as bytes
    {"BufferWholeString", "var s: string;\nbegin\n  FillChar(s, 1, 0);\nend.",
     {"[Error] (3:12): A string is lent by its characters: pass 'S[1]' to untyped parameter 'X'"}},
    {"BufferWholeDynamicArray", "var a: array of byte;\nbegin\n  FillChar(a, 1, 0);\nend.",
     {"[Error] (3:12): A dynamic array is lent by its elements: pass 'A[0]' to untyped parameter 'X'"}},
    {"BufferRecord", "type TR = record X: integer; end;\nvar r: TR;\nbegin\n  FillChar(r, 1, 0);\nend.",
     {"[Error] (4:12): The untyped parameter 'X' takes a variable of integers, characters or floats, or a static array of them, not 'record'"}},
    {"BufferConstant", "begin\n  FillChar(5, 1, 0);\nend.", {"[Error] (2:12): Variable required for untyped parameter 'X'"}},
    {"UntypedScriptParameter", "procedure P(var X);\nbegin\nend;\nbegin end.",
     {"[Error] (1:17): Untyped parameters are not supported: type expected for 'X'"}},
};

// The name generator uses each row's name as is, so a failure reads as
// Table/CompileMessages.AreExact/<name>.
INSTANTIATE_TEST_SUITE_P(Table, CompileMessages, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

// Checks that only errors make compile fail, and that a failed compile leaves nothing that execute
// can run.
TEST(CompileMessagesTest, CompileSucceedsOnlyWithoutErrors) {
  ScriptEngine engine;
  // The unused variable produces a hint, as in HintAndWarning, yet compile still returns true.
  EXPECT_TRUE(engine.compile("var unused: integer;\nbegin\nend."));
  EXPECT_FALSE(engine.compile("begin\n  x := 1;\nend."));
  // The failed compile on the line before replaces the earlier successful one, so there is no
  // program to run.
  EXPECT_FALSE(engine.execute()) << "a failed compile leaves nothing to run";
  // After a failed compile, errorText is not empty.
  EXPECT_FALSE(engine.errorText().empty());
}

// Builds one assignment whose right side is a flat chain of the given number of terms, with no
// parentheses. chain(3) gives "i := 1+1*1". The value does not matter, only the length of the
// chain.
std::string chain(int terms) {
  std::string s = "var i: integer;\nbegin\n  i := 1";
  // Odd k adds "+1" and even k adds "*1", so the operators alternate, starting with '+'.
  for (int k = 1; k < terms; ++k) s += k % 2 ? "+1" : "*1";
  return s + ";\nend.";
}

TEST(CompileMessagesTest, LongOperatorChainsAreBoundedLikeNesting) {
  ScriptEngine engine;
  // 100 terms is within the limit: the chain compiles and runs.
  EXPECT_TRUE(engine.compile(chain(100)));
  EXPECT_TRUE(engine.execute()) << engine.errorText();
  // 5000 terms give exactly one message, "Nesting too deep". A long flat chain is stopped like
  // deep parentheses, and no further errors follow it.
  auto messages = compileMessages(engine, chain(5000));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Nesting too deep"), std::string::npos) << messages[0];
}

// Each '?' on row 2 is an illegal character, so the 250 of them produce 250 errors.
TEST(CompileMessagesTest, AFloodOfErrorsIsCappedWithOneMessageCountingTheRest) {
  ScriptEngine engine;
  std::string text = "begin\n" + std::string(250, '?') + "\nend.";
  auto messages = compileMessages(engine, text);
  // The first 100 errors are kept as they are, followed by one summary.
  ASSERT_EQ(messages.size(), 101u);
  EXPECT_EQ(messages[0], "[Error] (2:1): Illegal character '?'") << "the first error is unchanged";
  // The columns run 1 to 100, one per '?', so the 100th kept error is at column 100.
  EXPECT_EQ(messages[99], "[Error] (2:100): Illegal character '?'");
  // The summary sits at the position of the 101st '?' and counts the 150 errors not shown (250 -
  // 100).
  EXPECT_EQ(messages[100], "[Error] (2:101): Too many messages: 150 more not shown");
  // The summary appears only when there are more errors than the cap. Exactly 100 '?' in front of
  // "begin" reach the cap without passing it.
  EXPECT_FALSE(engine.compile(std::string(100, '?') + "begin end.")) << "exactly 100 errors: no summary";
  // 100 rather than 201: a new compile replaces the previous call's messages instead of adding to
  // them.
  EXPECT_EQ(engine.messages().size(), 100u);
}

// Checks formatMessage directly from its fields: kind, module, row, column and text.
TEST(CompileMessagesTest, FormatNamesKindModuleRowAndColumn) {
  // With an empty module, the position in parentheses follows the kind with nothing in front of
  // it.
  EXPECT_EQ(formatMessage({MessageKind::Error, "", 3, 5, "Unknown identifier 'foo'"}),
            "[Error] (3:5): Unknown identifier 'foo'");
  // A module name goes right before the parenthesis, with no space between them.
  EXPECT_EQ(formatMessage({MessageKind::Hint, "uPSI_Thing", 1, 2, "text"}), "[Hint] uPSI_Thing(1:2): text");
  EXPECT_EQ(formatMessage({MessageKind::Warning, "", 10, 20, "w"}), "[Warning] (10:20): w");
}

// Checks that keywords, variables and routine names match whatever their letter case, with a
// writeLn that records what it is given.
TEST(CompileMessagesTest, IdentifiersAndKeywordsIgnoreCase) {
  ScriptEngine engine;
  std::vector<std::string> out;
  engine.setOnCompile([&](CompileContext& c) {
    // The native reads its only argument as a string and keeps it in out. As a procedure, it
    // returns an empty Value.
    c.declareRoutine("procedure writeLn(const Message: string);", [&](NativeCall& call) {
      out.push_back(call.arg(0).asString());
      return Value();
    });
  });
  // Count is declared, assigned as "count" and read as "COUNT": all three must name the same
  // variable. The keywords, writeLn and inttostr are also written in other cases than the rest of
  // the tests use.
  ASSERT_TRUE(engine.compile("VAR Count: INTEGER;\nBEGIN\n  count := 2;\n  WRITELN(inttostr(COUNT));\nEnD."));
  ASSERT_TRUE(engine.execute()) << engine.errorText();
  // One writeLn call leaves exactly one recorded line: the assigned 2 converted to text.
  EXPECT_EQ(out, std::vector<std::string>{"2"});
}

}  // namespace
}  // namespace kelmo::script
