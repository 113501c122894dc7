// The library's errors as a script meets them: compile errors with row and column, and
// runtime errors whose text names the bad value, the file or the index.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/text_format.h"
#include "script/script_engine.h"
#include "script_library/standard_library.h"

namespace kelmo::script_library {
namespace {

namespace fs = std::filesystem;

// One table row: name labels the case in failure traces, script is compiled as given, and expected
// must match exactly, so wording, quotes and punctuation all count.
struct ErrorCase {
  const char* name;
  const char* script;
  const char* expected;  // the first compile message, formatted, or the execution error text
};


// Each script here must fail to compile, and only the first message is checked. Positions are
// row:column of the token the message is about, counted from 1: in com_object, row 2 column 3 is
// where CreateOleObject starts after two spaces of indent, and in external_routine column 34 is
// the word external, after the 33 characters of 'function GetTickCount: Cardinal; '.
const ErrorCase kCompileErrors[] = {
    {"com_object", "begin\n  CreateOleObject('Excel.Application');\nend.",
     "[Error] (2:3): COM objects are not offered to scripts: 'CreateOleObject' cannot be used"},
    {"com_type", "var\n  app: OleVariant;\nbegin\nend.",
     "[Error] (2:8): COM objects are not offered to scripts: 'OleVariant' cannot be used"},
    {"external_routine", "function GetTickCount: Cardinal; external 'kernel32.dll';\nbegin\nend.",
     "[Error] (1:34): Routines declared external (calls into libraries) are not offered to scripts"},
    {"load_library", "begin\n  LoadLibrary('user32.dll');\nend.",
     "[Error] (2:3): Calls into libraries are not offered to scripts: 'LoadLibrary' cannot be used"},
    {"file_handle", "var h: Integer;\nbegin\n  h := FileOpen('data.bin', 0);\nend.",
     "[Error] (3:8): File handles are not offered to scripts (TFileStream and text files read and write files): "
     "'FileOpen' cannot be used"},
    {"change_folder", "begin\n  ChDir('..');\nend.",
     "[Error] (2:3): Changing the current folder is not offered to scripts (kelmo finds its own files there): 'ChDir' "
     "cannot be used"},
    {"set_current_folder", "begin\n  if SetCurrentDir('..') then;\nend.",
     "[Error] (2:6): Changing the current folder is not offered to scripts (kelmo finds its own files there): "
     "'SetCurrentDir' cannot be used"},
    {"typed_file_wrong_record", "type TR = record A: Integer; end;\nvar f: file of TR;\nbegin\n  Write(f, 5);\nend.",
     "[Error] (4:12): Incompatible types: 'record' and 'integer'"},
    {"typed_file_read_into_other_type", "var f: file of Double; i: Integer;\nbegin\n  Read(f, i);\nend.",
     "[Error] (3:11): Incompatible types: 'integer' and 'double'"},
    {"typed_file_append", "var f: file of Double;\nbegin\n  Append(f);\nend.",
     "[Error] (3:10): Types of actual and formal var parameters must be identical: 'TextFile' and 'file of double'"},
};

// Each script here compiles and then fails when run; expected is the whole errorText, and each of
// these texts starts with 'Exception: '. Relative paths such as missing.txt and no/such/folder
// resolve inside the new temporary folder SetUp makes current, so they are absent. Some values
// fail by plain arithmetic: 2026 is not a leap year, so neither 29 February nor day 366 exists,
// and 7000000 div 2 is 3500000, far above a Word's 65535.
const ErrorCase kRuntimeErrors[] = {
    {"integer_text", "begin\n  writeLn(IntToStr(StrToInt('12x')));\nend.", "Exception: '12x' is not a valid integer value"},
    {"float_text", "begin\n  writeLn(FloatToStr(StrToFloat('1.2.3')));\nend.",
     "Exception: '1.2.3' is not a valid floating point value"},
    {"date_text", "begin\n  StrToDate('32.01.2026');\nend.", "Exception: '32.01.2026' is not a valid date"},
    {"time_text", "begin\n  StrToTime('25:00');\nend.", "Exception: '25:00' is not a valid time"},
    {"date_time_text", "begin\n  StrToDateTime('01.01.2026 x');\nend.",
     "Exception: '01.01.2026 x' is not a valid date and time"},
    {"format_argument", "begin\n  Format('%d items', ['many']);\nend.",
     "Exception: Format '%d items' invalid or incompatible with argument"},
    {"mean_of_nothing", "var none: array of Double;\nbegin\n  Mean(none);\nend.",
     "Exception: Mean: argument 1 (Data): the array is empty"},
    {"float_format_out_of_range", "begin\n  FloatToStrF(1.5, TFloatFormat(7), 15, 2);\nend.",
     "Exception: FloatToStrF: argument 2 (Format): 7 is not a float format"},
    {"format_missing_argument", "begin\n  Format('%s and %s', ['one']);\nend.",
     "Exception: No argument for format '%s and %s'"},
    {"format_unknown_conversion", "begin\n  Format('%q', [1]);\nend.",
     "Exception: Format '%q' invalid or incompatible with argument"},
    {"boolean_text", "begin\n  StrToBool('maybe');\nend.", "Exception: 'maybe' is not a valid boolean value"},
    {"date_encode", "begin\n  EncodeDate(2026, 2, 29);\nend.", "Exception: Invalid argument to date encode"},
    {"time_encode", "begin\n  EncodeTime(24, 0, 0, 0);\nend.", "Exception: Invalid argument to time encode"},
    {"date_week", "begin\n  EncodeDateWeek(2026, 54);\nend.", "Exception: (2026, 54, 1) is not a valid DateWeek triplet"},
    {"date_day", "begin\n  EncodeDateDay(2026, 366);\nend.", "Exception: (2026, 366) is not a valid DateDay pair"},
    {"date_month_week", "begin\n  EncodeDateMonthWeek(2026, 13, 1, 1);\nend.",
     "Exception: (2026, 13, 1, 1) is not a valid DateMonthWeek quad"},
    {"day_of_week_in_month", "begin\n  EncodeDayOfWeekInMonth(2026, 2, 5, 1);\nend.",
     "Exception: (2026, 2, 5, 1) is not a valid DayOfWeekInMonth quad"},
    {"recode_date", "begin\n  RecodeDate(EncodeDateTime(2026, 7, 4, 8, 5, 9, 120), 2026, 2, 30);\nend.",
     "Exception: '2026/2/30 8:5:9.120' is not a valid date and time"},
    {"recode_without_base", "begin\n  InvalidDateTimeError(2026, 2, 30, 0, 0, 0, RecodeLeaveFieldAsIs);\nend.",
     "Exception: '2026/2/30 0:0:0.?' is not a valid date and time"},
    {"scan_bad_date", "begin\n  ScanDateTime('yyyy-mm-dd', '2026-13-01');\nend.", "Exception: 2026, 13, 1 is not a valid date"},
    {"scan_mismatch", "begin\n  ScanDateTime('yyyy-mm-dd', '2026/01/01');\nend.",
     "Exception: \"2026/01/01\" does not match the format \"yyyy-mm-dd\""},
    {"iso_8601_text", "begin\n  ISO8601ToDate('yesterday');\nend.", "Exception: 'yesterday' is not a valid ISO 8601 date"},
    {"unix_time_out_of_range", "begin\n  UnixToDateTime(400000000000);\nend.",
     "Exception: UnixToDateTime: argument 1 (AValue): the moment lies outside the years 1..9999"},
    {"floor_overflow", "begin\n  Floor(1e10);\nend.", "Exception: Invalid floating point operation"},
    {"logarithm_of_zero", "begin\n  Log10(0);\nend.", "Exception: Invalid floating point operation"},
    {"float_remainder_by_zero", "begin\n  FMod(1, 0);\nend.", "Exception: Floating point division by zero"},
    {"word_quotient_too_big", "var q, r: Word;\nbegin\n  DivMod(7000000, 2, q, r);\nend.",
     "Exception: DivMod: argument 1 (Dividend): 7000000 div 2 does not fit in a Word"},
    {"negative_deviation", "begin\n  RandG(0, -1);\nend.",
     "Exception: RandG: argument 2 (StdDev): a standard deviation cannot be negative"},
    {"random_from_nothing", "var none: array of Integer;\nbegin\n  RandomFrom(none);\nend.",
     "Exception: RandomFrom: argument 1 (AValues): the array is empty"},
    {"rounding_digit", "var d: Integer;\nbegin\n  d := 40;\n  SimpleRoundTo(1.5, d);\nend.",
     "Exception: SimpleRoundTo: argument 2 (ADigit): digit 40 is out of range -37..37"},
    {"no_interest_rate", "begin\n  InterestRate(12, 100, 1000, 0, ptEndOfPeriod);\nend.",
     "Exception: InterestRate: argument 2 (Payment): no interest rate gives these values"},
    {"constant_data_has_no_skew",
     "const data: array[0..1] of Double = (2, 2);\nvar a, b, c, d, e, f: Extended;\nbegin\n"
     "  MomentSkewKurtosis(data, a, b, c, d, e, f);\nend.",
     "Exception: MomentSkewKurtosis: argument 1 (Data): the values do not vary, so they have no skew"},
    {"missing_file", "var l: TStringList;\nbegin\n  l := TStringList.Create;\n  l.LoadFromFile('missing.txt');\nend.",
     "Exception: Cannot open file \"missing.txt\". No such file or directory"},
    {"folder_as_file", "var l: TStringList;\nbegin\n  l := TStringList.Create;\n  l.LoadFromFile('.');\nend.",
     "Exception: Cannot open file \".\". Is a directory"},
    {"unwritable_file",
     "var l: TStringList;\nbegin\n  l := TStringList.Create;\n  l.SaveToFile('no/such/folder/list.txt');\nend.",
     "Exception: Cannot create file \"no/such/folder/list.txt\". No such file or directory"},
    {"list_index",
     "var l: TStringList;\nbegin\n  l := TStringList.Create;\n  l.Add('a');\n  l.Add('b');\n  l.Delete(5);\nend.",
     "Exception: List index out of bounds (5). TStringList range is 0..1"},
    {"sorted_insert",
     "var l: TStringList;\nbegin\n  l := TStringList.Create;\n  l.Sorted := True;\n  l.Insert(0, 'a');\nend.",
     "Exception: Operation not allowed on sorted list"},
    {"duplicate_refused",
     "var l: TStringList;\nbegin\n  l := TStringList.Create;\n  l.Sorted := True;\n  l.Duplicates := dupError;\n"
     "  l.Add('a');\n  l.Add('A');\nend.",
     "Exception: String list does not allow duplicates"},
    {"list_move_index",
     "var l: TStringList;\nbegin\n  l := TStringList.Create;\n  l.Add('a');\n  l.Add('b');\n  l.Move(5, 0);\nend.",
     "Exception: List index out of bounds (5). TStringList range is 0..1"},
    {"list_move_sorted",
     "var l: TStringList;\nbegin\n  l := TStringList.Create;\n  l.Sorted := True;\n  l.Add('a');\n  l.Add('b');\n"
     "  l.Move(1, 0);\nend.",
     "Exception: Operation not allowed on sorted list"},
    {"list_capacity_below_count",
     "var l: TStringList;\nbegin\n  l := TStringList.Create;\n  l.Add('a');\n  l.Add('b');\n  l.Capacity := 1;\nend.",
     "Exception: List capacity out of bounds (1)"},
    {"list_assign_nil", "var l: TStringList;\nbegin\n  l := TStringList.Create;\n  l.Assign(nil);\nend.",
     "Exception: TStrings.Assign: argument 1 (Source): the list is nil"},
    {"currency_text", "begin\n  StrToCurr('1.5x');\nend.", "Exception: '1.5x' is not a valid floating point value"},
    {"currency_format_out_of_range", "begin\n  CurrToStrF(1.5, TFloatFormat(9), 2);\nend.",
     "Exception: CurrToStrF: argument 2 (Format): 9 is not a float format"},
    {"soundex_length", "begin\n  Soundex('Robert', 0);\nend.", "Exception: Soundex: argument 2 (ALength): length 0 is below 1"},
    {"soundex_number_length", "begin\n  SoundexInt('Robert', 9);\nend.",
     "Exception: SoundexInt: argument 2 (ALength): length 9 is out of range 1..8"},
    {"number_base", "begin\n  Dec2Numb(5, 2, 1);\nend.", "Exception: Dec2Numb: argument 3 (Base): base 1 is out of range 2..36"},
    {"number_digit_of_base", "begin\n  Numb2Dec('19', 8);\nend.",
     "Exception: Numb2Dec: argument 1 (S): '19' is not a number in base 8"},
    {"hexadecimal_text", "begin\n  Hex2Dec('XYZ');\nend.", "Exception: \"$XYZ\" is an invalid integer"},
    {"roman_numeral", "begin\n  RomanToInt('MXQ');\nend.", "Exception: MXQ is not a valid Roman numeral"},
    {"variant_text_to_integer", "var v: Variant; i: Integer;\nbegin\n  v := 'abc';\n  i := v;\nend.",
     "Exception: Could not convert variant of type (String) into type (Integer)"},
    {"variant_null_to_integer", "var v: Variant; i: Integer;\nbegin\n  v := Null;\n  i := v;\nend.",
     "Exception: Could not convert variant of type (Null) into type (Integer)"},
    {"variant_null_to_string", "var v: Variant; s: string;\nbegin\n  v := Null;\n  s := v;\nend.",
     "Exception: Could not convert variant of type (Null) into type (String)"},
    {"variant_text_to_boolean", "var v: Variant;\nbegin\n  v := 'maybe';\n  if v then;\nend.",
     "Exception: Could not convert variant of type (String) into type (Boolean)"},
    {"variant_text_in_product", "var v: Variant;\nbegin\n  v := 'abc';\n  v := v * 2;\nend.",
     "Exception: Could not convert variant of type (String) into type (Double)"},
    {"variant_div_by_zero", "var v: Variant;\nbegin\n  v := 7;\n  v := v div 0;\nend.", "Exception: Division by zero"},
    {"file_date_zero", "begin\n  FileDateToDateTime(0);\nend.",
     "Exception: FileDateToDateTime: argument 1 (FileDate): 0 is not a DOS date and time"},
    {"file_date_seconds", "begin\n  FileDateToDateTime($0021001F);\nend.",
     "Exception: FileDateToDateTime: argument 1 (FileDate): 2162719 is not a DOS date and time"},
    {"file_date_in_a_search", "var sr: TSearchRec;\nbegin\n  FileDateToDateTime(sr.Time);\nend.",
     "Exception: FileDateToDateTime: argument 1 (FileDate): 0 is not a DOS date and time"},
    {"io_code_left_pending", "var f: TextFile;\nbegin\n  {$I-}\n  Reset(f);\n  {$I+}\n  Rewrite(f);\nend.",
     "Exception: I/O error 102"},
    {"io_missing_file_left_pending",
     "var f: TextFile;\nbegin\n  AssignFile(f, 'missing.txt');\n  {$I-} Reset(f); {$I+}\n  CloseFile(f);\nend.",
     "Exception: File not found"},
    {"io_checks_on_again",
     "var f: TextFile;\nbegin\n  {$IOCHECKS OFF}\n  Reset(f);\n  if IOResult <> 102 then Exit;\n  {$IOCHECKS ON}\n  Reset(f);\nend.",
     "Exception: File not assigned: AssignFile names the file first"},
    {"variant_overflow_to_byte", "var v: Variant; b: Byte;\nbegin\n  v := 300;\n  b := v;\nend.",
     "Exception: Overflow while converting variant of type (Integer) into type (Byte)"},
    {"variant_float_past_int64", "var v: Variant; i: Int64;\nbegin\n  v := 1e19;\n  i := v;\nend.",
     "Exception: Overflow while converting variant of type (Double) into type (Int64)"},
    {"variant_text_to_date_time", "var v: Variant; dt: TDateTime;\nbegin\n  v := 'soon';\n  dt := v;\nend.",
     "Exception: Could not convert variant of type (String) into type (Date)"},
    {"variant_as_unknown_type", "begin\n  VarAsType(1, 999);\nend.",
     "Exception: Could not convert variant of type (Integer) into type ($999)"},
};

// Each test gets a new engine with the standard imports, working inside a temporary folder that
// TearDown deletes.
class LibraryErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixing '.' as the decimal separator and dd/mm/yyyy as the short date pattern pins down how
    // the case texts are read and printed, whatever the platform settings.
    setDecimalSeparator('.');
    setShortDatePattern("dd/mm/yyyy");
    // A random number in the folder name makes a clash with another run's folder in the shared
    // temp directory unlikely.
    folder_ = fs::temp_directory_path() / ("kelmo-library-errors-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
    // The previous folder is saved before switching so TearDown can go back to it; from here on,
    // the scripts' relative names such as local.txt and missing.txt resolve inside folder_.
    previous_ = fs::current_path();
    fs::current_path(folder_);
    // dialogs_ is a member, so it is already constructed when the imports are built from it here.
    for (auto& plugin : standardImports(dialogs_)) engine_.addPlugin(plugin);
    engine_.setOnCompile([](script::CompileContext& ctx) {
      // writeLn is declared as a routine that drops its text, so scripts calling it compile;
      // output is not checked in this file.
      ctx.declareRoutine("procedure writeLn(const Message: string);", [](script::NativeCall&) { return script::Value(); });
    });
  }
  void TearDown() override {
    // The current folder is restored first because the process is still inside folder_; the
    // error_code overload keeps remove_all from throwing, so a leftover file does not fail the
    // test.
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Declared before engine_, so it is constructed before the engine that the plugins are added to
  // and destroyed after it.
  ScreenlessDialogs dialogs_{[](const std::string&) {}};
  script::ScriptEngine engine_;
  fs::path folder_, previous_;
};

TEST_F(LibraryErrors, RefusedGroupsAreCompileErrorsAtTheOffendingToken) {
  for (const ErrorCase& c : kCompileErrors) {
    SCOPED_TRACE(c.name);
    // One engine compiles every case in turn, so the test relies on messages() holding the latest
    // compile's results, with front() as the first of them.
    EXPECT_FALSE(engine_.compile(c.script));
    // ASSERT stops the test before front() would be called on an empty list.
    ASSERT_FALSE(engine_.messages().empty());
    EXPECT_EQ(script::formatMessage(engine_.messages().front()), c.expected);
  }
}

TEST_F(LibraryErrors, RuntimeErrorsNameTheValueFileOrIndex) {
  for (const ErrorCase& c : kRuntimeErrors) {
    SCOPED_TRACE(c.name);
    // On an unexpected compile failure the first message is printed; the check for empty avoids
    // calling front() on no messages.
    ASSERT_TRUE(engine_.compile(c.script)) << (engine_.messages().empty() ? "" : script::formatMessage(engine_.messages().front()));
    // Each case must fail at run time, and the full errorText is compared, prefix included.
    EXPECT_FALSE(engine_.execute());
    EXPECT_EQ(engine_.errorText(), c.expected);
  }
}

// A library routine's text counts against the script's string limit like any other, and
// the routine refuses it itself, before building it.
TEST_F(LibraryErrors, LongTextsStopAtTheStringLimit) {
  script::ExecutionLimits limits;
  // 65536 is the length the expected message reports.
  limits.maxStringLength = 65536;
  engine_.setLimits(limits);
  // Each would build more than 65536 characters: eight fields 9000 wide make 72000, replacing 1000
  // x's with 1000 y's each makes 1000000, 100000 copies of abc make 300000, and a width of 100000
  // pads the number to 100000.
  const char* scripts[] = {
      "var s: string; begin s := Format('%9000d%9000d%9000d%9000d%9000d%9000d%9000d%9000d', [1, 2, 3, 4, 5, 6, 7, 8]); end.",
      "var s: string; begin s := StringReplace(StringOfChar('x', 1000), 'x', StringOfChar('y', 1000), [rfReplaceAll]); end.",
      "var s: string; begin s := DupeString('abc', 100000); end.",
      "begin WriteLn(1:100000); end.",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    // setLimits is called once, before the loop, so the test relies on the limits lasting across
    // each compile of the same engine.
    ASSERT_TRUE(engine_.compile(script));
    EXPECT_FALSE(engine_.execute());
    // The 'Exception: ' prefix matches the form the runtime cases above take, as the routine
    // raises the refusal itself.
    EXPECT_EQ(engine_.errorText(), "Exception: String too long (more than 65536 bytes)");
  }
}

// Reads the whole file in binary mode, so \r\n line ends reach the comparison unchanged; a file
// that cannot be opened gives an empty text.
std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Nothing written is lost when a script forgets to close: a text file whose variable goes
// (the routine returns, the script ends, even by an error) is closed with its buffered
// text, and so is a file stream never freed.
TEST_F(LibraryErrors, FilesLeftOpenAreClosedWithWhatWasWritten) {
  // Three files are left open: g inside Local goes out of scope when Local returns, f is global
  // and never closed, and the stream s is never freed; the last statement divides by zero, since n
  // - n is 0, so the run ends by an error, not normally.
  ASSERT_TRUE(engine_.compile(
      "var f: TextFile; s: TFileStream; n: Integer;\n"
      "procedure Local;\nvar g: TextFile;\nbegin\n  AssignFile(g, 'local.txt');\n  Rewrite(g);\n  Write(g, 'local');\nend;\n"
      "begin\n  Local;\n  AssignFile(f, 'global.txt');\n  Rewrite(f);\n  WriteLn(f, 'global ', 42:4);\n"
      "  s := TFileStream.Create('stream.bin', fmCreate);\n  n := $41424344;\n  s.WriteBuffer(n, 4);\n"
      "  n := 1 div (n - n);\nend."));
  EXPECT_FALSE(engine_.execute());
  // The integer division by zero in the script's own code reports no 'Exception: ' prefix, unlike
  // the library errors above.
  EXPECT_EQ(engine_.errorText(), "Division by zero");
  EXPECT_EQ(fileText("local.txt"), "local");
  // 42:4 right-aligns 42 in four columns, adding two spaces after 'global ', and WriteLn ends the
  // line with \r\n.
  EXPECT_EQ(fileText("global.txt"), "global   42\r\n");
  // WriteBuffer stores n's four bytes in memory order, so this expectation also fixes that byte
  // order.
  EXPECT_EQ(fileText("stream.bin"), "DCBA");
}

}  // namespace
}  // namespace kelmo::script_library
