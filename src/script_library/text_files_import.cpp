// Text files: TextFile (the system unit's type) with AssignFile, Reset, Rewrite, Append,
// CloseFile, Flush, Eof, Eoln, SeekEof, SeekEoln and Erase, and the natives that Write,
// WriteLn, Read and ReadLn on a file become (script/text_io.h names them; the checker
// makes the calls). A variable holds its TextFile object once AssignFile has named it;
// relative names resolve as the other file routines' do. Typed files ("file of T") share
// the routines' names (overloads) with Seek, FileSize and FilePos of their own; the
// checker turns Read and Write on them into _TypedRead and _TypedWrite of the records'
// bytes, and AssignFile into _TypedAssign with the size of a record. IOResult takes the
// code an unchecked call ({$I-}) left.
#include "script/text_io.h"
#include "script_library/import_table.h"
#include "script_library/standard_library.h"
#include "script_library/text_file.h"
#include "script_library/typed_file.h"

namespace kelmo::script_library {

namespace {

using script::NativeCall;
using script::Value;

// The file of a TextFile argument (argument 0, a var parameter).
TextFile& file(const NativeCall& c) {
  auto* f = c.arg(0).isEngineObject() ? nullptr : c.arg(0).objectAs<TextFile>();
  if (f == nullptr) failNotAssigned();
  return *f;
}

// The file of a typed file argument (argument 0, a var parameter).
TypedFile& typed(const NativeCall& c) {
  auto* f = c.arg(0).isEngineObject() ? nullptr : c.arg(0).objectAs<TypedFile>();
  if (f == nullptr) failNotAssigned();
  return *f;
}

Value done() { return Value(); }

// A text file routine under Object Pascal's I/O checking. While a code is pending (an
// unchecked call failed and IOResult has not taken it yet) the routine does nothing: a
// checked call then raises that code instead, an unchecked one gives `idle` (Eof True, so
// that a reading loop ends; a read item 0 or ''). Unchecked, a failure of its own leaves
// its code pending instead of raising.
using Idle = Value (*)();  // makes its value afresh: the natives are shared by every thread's runs
Value nothing() { return Value(); }
Value atEnd() { return Value(true); }
Value noNumber() { return Value(0); }
Value noReal() { return Value(0.0); }
Value noText() { return Value(std::string_view()); }
Value noChar() { return Value('\0'); }

script::NativeFn checked(script::NativeFn routine, Idle idle = nothing) {
  return [routine = std::move(routine), idle](NativeCall& c) -> Value {
    if (const int pending = c.ioResult(); pending != 0) {
      if (!c.ioChecks()) return idle();
      c.setIoResult(0);
      throw script::PascalException("EInOutError", ioErrorMessage(pending), pending);
    }
    if (c.ioChecks()) return routine(c);
    try {
      return routine(c);
    } catch (const script::PascalException& e) {
      if (e.errorCode() == 0 || e.className() != "EInOutError") throw;
      c.setIoResult(e.errorCode());
      return idle();
    }
  };
}

class TextFilesImport final : public TableImport {
 public:
  explicit TextFilesImport(const ScriptFileNames& names) : TableImport("TextFiles") {
    // AssignFile only names the file, which Object Pascal does whatever is pending; a name
    // refused (outside the script's folder) is a failure as an open's would be.
    auto assign = [names](NativeCall& c) -> Value {
      if (c.arg(0).isNil()) c.arg(0) = Value::object(std::make_shared<TextFile>(), "TextFile");
      try {
        file(c).assign(c.arg(1).asString(), names);
      } catch (const script::PascalException& e) {
        if (c.ioChecks() || e.errorCode() == 0) throw;
        if (c.ioResult() == 0) c.setIoResult(e.errorCode());
      }
      return done();
    };
    auto assignTyped = [names](NativeCall& c) -> Value {
      if (c.arg(0).isNil()) c.arg(0) = Value::object(std::make_shared<TypedFile>(), "TypedFile");
      try {
        typed(c).assign(c.arg(1).asString(), names, c.integer(2));
      } catch (const script::PascalException& e) {
        if (c.ioChecks() || e.errorCode() == 0) throw;
        if (c.ioResult() == 0) c.setIoResult(e.errorCode());
      }
      return done();
    };
    routines = {
        {"procedure AssignFile(var F: TextFile; const FileName: string)", assign},
        {"procedure Assign(var F: TextFile; const FileName: string)", assign},
        {"procedure Reset(var F: TextFile); overload", checked([](NativeCall& c) { return file(c).reset(), done(); })},
        {"procedure Rewrite(var F: TextFile); overload", checked([](NativeCall& c) { return file(c).rewrite(), done(); })},
        {"procedure Append(var F: TextFile)", checked([](NativeCall& c) { return file(c).append(), done(); })},
        {"procedure CloseFile(var F: TextFile); overload", checked([](NativeCall& c) { return file(c).close(), done(); })},
        {"procedure Close(var F: TextFile); overload", checked([](NativeCall& c) { return file(c).close(), done(); })},
        {"procedure Flush(var F: TextFile)", checked([](NativeCall& c) { return file(c).flush(), done(); })},
        {"procedure Erase(var F: TextFile); overload", checked([](NativeCall& c) { return file(c).erase(), done(); })},
        {"function Eof(var F: TextFile): Boolean; overload",
         checked([](NativeCall& c) { return Value(file(c).eof()); }, atEnd)},
        // Typed files.
        {"procedure _TypedAssign(var F: TypedFile; const FileName: string; RecSize: Integer)", assignTyped},
        {"procedure Reset(var F: TypedFile); overload", checked([](NativeCall& c) { return typed(c).reset(), done(); })},
        {"procedure Rewrite(var F: TypedFile); overload", checked([](NativeCall& c) { return typed(c).rewrite(), done(); })},
        {"procedure CloseFile(var F: TypedFile); overload", checked([](NativeCall& c) { return typed(c).close(), done(); })},
        {"procedure Close(var F: TypedFile); overload", checked([](NativeCall& c) { return typed(c).close(), done(); })},
        {"procedure Erase(var F: TypedFile); overload", checked([](NativeCall& c) { return typed(c).erase(), done(); })},
        {"function Eof(var F: TypedFile): Boolean; overload",
         checked([](NativeCall& c) { return Value(typed(c).eof()); }, atEnd)},
        {"procedure Seek(var F: TypedFile; N: Int64)", checked([](NativeCall& c) { return typed(c).seek(c.integer(1)), done(); })},
        {"function FileSize(var F: TypedFile): Int64", checked([](NativeCall& c) { return Value(typed(c).size()); }, noNumber)},
        {"function FilePos(var F: TypedFile): Int64", checked([](NativeCall& c) { return Value(typed(c).position()); }, noNumber)},
        {"function _TypedRead(var F: TypedFile): string", checked([](NativeCall& c) { return Value(typed(c).read()); }, noText)},
        {"procedure _TypedWrite(var F: TypedFile; const Bytes: string)",
         checked([](NativeCall& c) { return typed(c).write(c.text(1)), done(); })},
        {"function Eoln(var F: TextFile): Boolean", checked([](NativeCall& c) { return Value(file(c).eoln()); }, atEnd)},
        {"function SeekEof(var F: TextFile): Boolean",
         checked([](NativeCall& c) { return Value(file(c).seekEof()); }, atEnd)},
        {"function SeekEoln(var F: TextFile): Boolean",
         checked([](NativeCall& c) { return Value(file(c).seekEoln()); }, atEnd)},
        // IOResult: the code pending (0 when the unchecked calls since the last went well),
        // taken, so that the file routines work again.
        {"function IOResult: Integer", [](NativeCall& c) {
           const int code = c.ioResult();
           c.setIoResult(0);
           return Value(code);
         }},
        // What the statements become (script/text_io.h).
        {std::string(script::text_io::kTextWrite), checked([](NativeCall& c) { return file(c).write(c.text(1)), done(); })},
        {std::string(script::text_io::kTextWriteLn), checked([](NativeCall& c) {
           TextFile& f = file(c);
           f.write(c.text(1));
           f.write("\r\n");
           return done();
         })},
        {std::string(script::text_io::kTextReadInteger),
         checked([](NativeCall& c) { return Value(file(c).readInteger()); }, noNumber)},
        {std::string(script::text_io::kTextReadReal), checked([](NativeCall& c) { return Value(file(c).readReal()); }, noReal)},
        {std::string(script::text_io::kTextReadString),
         checked([](NativeCall& c) { return Value(file(c).readString(c.limits().maxStringLength)); },
                 noText)},
        {std::string(script::text_io::kTextReadChar), checked([](NativeCall& c) { return Value(file(c).readChar()); }, noChar)},
        {std::string(script::text_io::kTextReadLn), checked([](NativeCall& c) { return file(c).readLine(), done(); })},
    };
  }
};

}  // namespace

std::shared_ptr<script::ImportPlugin> makeTextFilesImport(const ScriptFileNames& names) {
  return std::make_shared<TextFilesImport>(names);
}

}  // namespace kelmo::script_library
