#pragma once
// Write, WriteLn, Read and ReadLn have a syntax of their own (any number of arguments of
// several types, an optional text file first, write parameters "x:8:3"). The checker turns
// each such statement into calls of the natives named here (checker_text_io.cpp), so that
// the interpreter runs them as ordinary calls:
//
//   WriteLn(F, 'Sum ', x:8:3)  ->  _TextWriteLn(F, 'Sum ' + _WriteReal(x, 8, 3))
//   ReadLn(F, n, s)            ->  n := _TextReadInteger(F, True); s := _TextReadString(F, False);
//                                  _TextReadLn(F, False)
//   WriteLn(n:4, ' items')     ->  writeLn(_WriteInteger(n, 4) + ' items')   (the output pane)
//   Str(x:0:2, s)              ->  s := _WriteReal(x, 0, 2)
//
// The formatting natives belong to the system unit (val_and_str.cpp); the text file ones
// to the plug-in that offers text files (script_library/text_files_import.cpp), which
// declares them with exactly these headings. A text file variable is of the system unit's
// type TextFile (Program::tTextFile): it holds the plug-in's file object once AssignFile
// has named it, nil before.
#include <string_view>

namespace kelmo::script::text_io {

// One write parameter as the text Write gives it. Width and Decimals are -1 when absent.
inline constexpr std::string_view kWriteInteger = "function _WriteInteger(X: Int64; Width: Integer): string";
inline constexpr std::string_view kWriteReal = "function _WriteReal(X: Double; Width, Decimals: Integer): string";
inline constexpr std::string_view kWriteString = "function _WriteString(const S: string; Width: Integer): string";
inline constexpr std::string_view kWriteBoolean = "function _WriteBoolean(B: Boolean; Width: Integer): string";

// Writing: the statement's text at once, WriteLn's followed by CR LF.
inline constexpr std::string_view kTextWrite = "procedure _TextWrite(var F: TextFile; const S: string)";
inline constexpr std::string_view kTextWriteLn = "procedure _TextWriteLn(var F: TextFile; const S: string)";
// Reading one item. At the file's end, as in Object Pascal on Windows, a number reads as 0,
// a string as '' and a character as #26, with no error: Eof is the script's test.
inline constexpr std::string_view kTextReadInteger = "function _TextReadInteger(var F: TextFile): Int64";
inline constexpr std::string_view kTextReadReal = "function _TextReadReal(var F: TextFile): Double";
inline constexpr std::string_view kTextReadString = "function _TextReadString(var F: TextFile): string";
inline constexpr std::string_view kTextReadChar = "function _TextReadChar(var F: TextFile): Char";
// ReadLn's end: past the next line end (CR LF, LF or CR).
inline constexpr std::string_view kTextReadLn = "procedure _TextReadLn(var F: TextFile)";

}  // namespace kelmo::script::text_io
