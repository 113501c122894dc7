// Text files: TextFile (the system unit's type) with AssignFile, Reset, Rewrite, Append,
// CloseFile, Flush, Eof, Eoln, SeekEof, SeekEoln and Erase, and the natives that Write,
// WriteLn, Read and ReadLn on a file become (script/text_io.h names them; the checker
// makes the calls). A variable holds its TextFile object once AssignFile has named it;
// relative names resolve as the other file routines' do.
#include "script/text_io.h"
#include "script_library/import_table.h"
#include "script_library/standard_library.h"
#include "script_library/text_file.h"

namespace kelmo::script_library {

namespace {

using script::NativeCall;
using script::Value;

// The file of a TextFile argument (argument 0, a var parameter).
TextFile& file(const NativeCall& c) {
  auto* f = c.arg(0).isEngineObject() ? nullptr : c.arg(0).objectAs<TextFile>();
  if (f == nullptr) throw script::PascalException("EInOutError", "File not assigned: AssignFile names the file first");
  return *f;
}

Value done() { return Value(); }

class TextFilesImport final : public TableImport {
 public:
  explicit TextFilesImport(const ScriptFileNames& names) : TableImport("TextFiles") {
    auto assign = [names](NativeCall& c) {
      if (c.arg(0).isNil()) c.arg(0) = Value::object(std::make_shared<TextFile>(), "TextFile");
      file(c).assign(c.arg(1).asString(), names);
      return done();
    };
    routines = {
        {"procedure AssignFile(var F: TextFile; const FileName: string)", assign},
        {"procedure Assign(var F: TextFile; const FileName: string)", assign},
        {"procedure Reset(var F: TextFile)", [](NativeCall& c) { return file(c).reset(), done(); }},
        {"procedure Rewrite(var F: TextFile)", [](NativeCall& c) { return file(c).rewrite(), done(); }},
        {"procedure Append(var F: TextFile)", [](NativeCall& c) { return file(c).append(), done(); }},
        {"procedure CloseFile(var F: TextFile)", [](NativeCall& c) { return file(c).close(), done(); }},
        {"procedure Close(var F: TextFile)", [](NativeCall& c) { return file(c).close(), done(); }},
        {"procedure Flush(var F: TextFile)", [](NativeCall& c) { return file(c).flush(), done(); }},
        {"procedure Erase(var F: TextFile)", [](NativeCall& c) { return file(c).erase(), done(); }},
        {"function Eof(var F: TextFile): Boolean", [](NativeCall& c) { return Value(file(c).eof()); }},
        {"function Eoln(var F: TextFile): Boolean", [](NativeCall& c) { return Value(file(c).eoln()); }},
        {"function SeekEof(var F: TextFile): Boolean", [](NativeCall& c) { return Value(file(c).seekEof()); }},
        {"function SeekEoln(var F: TextFile): Boolean", [](NativeCall& c) { return Value(file(c).seekEoln()); }},
        // What the statements become (script/text_io.h).
        {std::string(script::text_io::kTextWrite), [](NativeCall& c) { return file(c).write(c.text(1)), done(); }},
        {std::string(script::text_io::kTextWriteLn), [](NativeCall& c) {
           TextFile& f = file(c);
           f.write(c.text(1));
           f.write("\r\n");
           return done();
         }},
        {std::string(script::text_io::kTextReadInteger), [](NativeCall& c) { return Value(file(c).readInteger()); }},
        {std::string(script::text_io::kTextReadReal), [](NativeCall& c) { return Value(file(c).readReal()); }},
        {std::string(script::text_io::kTextReadString),
         [](NativeCall& c) { return Value(file(c).readString(c.limits().maxStringLength)); }},
        {std::string(script::text_io::kTextReadChar), [](NativeCall& c) { return Value(file(c).readChar()); }},
        {std::string(script::text_io::kTextReadLn), [](NativeCall& c) { return file(c).readLine(), done(); }},
    };
  }
};

}  // namespace

std::shared_ptr<script::ImportPlugin> makeTextFilesImport(const ScriptFileNames& names) {
  return std::make_shared<TextFilesImport>(names);
}

}  // namespace kelmo::script_library
