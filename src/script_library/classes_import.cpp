// Classes: TStrings and TStringList, FreeAndNil, and the Classes unit's exception classes.
#include "script_library/import_table.h"
#include "script_library/standard_library.h"
#include "script_library/string_list.h"

namespace kelmo::script_library {

namespace {

using script::NativeCall;
using script::Value;

// Engine objects, and objects for which objectAs gives no StringList, are refused with
// EInvalidCast.
StringList& listIn(const Value& v) {
  auto* l = v.isEngineObject() ? nullptr : v.objectAs<StringList>();
  if (l == nullptr) throw script::PascalException("EInvalidCast", "Invalid class typecast: the object is not a TStringList");
  return *l;
}

// Every method and property accessor reaches its list through self.
StringList& list(const NativeCall& c) { return listIn(c.self()); }

// The list passed as argument i, refused when nil.
const StringList& other(const NativeCall& c, std::size_t i) {
  // A nil argument raises EAccessViolation before listIn would report it as a bad cast.
  if (c.arg(i).isNil()) c.argError(i, "the list is nil", "EAccessViolation");
  return listIn(c.arg(i));
}

// The nil result of procedures and property setters.
Value done() { return Value(); }

// Registers the Classes unit's types with the script engine; every behaviour is forwarded to
// StringList.
class ClassesImport final : public TableImport {
 public:
  // The LoadFromFile and SaveToFile lambdas capture names by value, so each holds its own copy of
  // the resolver.
  explicit ClassesImport(const ScriptFileNames& names) : TableImport("Classes") {
    // The Duplicates property casts ordinals straight to Duplicates, so these names must stay in
    // that enum's order.
    declarations = "type TDuplicates = (dupIgnore, dupAccept, dupError);";
    // The Classes unit's exception classes beside its lists: EStringListError for an index
    // or a duplicate, EFOpenError and EFCreateError for LoadFromFile and SaveToFile.
    classes = {{"TStrings", "TObject"},
               {"TStringList", "TStrings"},
               {"EListError", "Exception"},
               {"EStringListError", "EListError"},
               {"EStreamError", "Exception"},
               {"EFileStreamError", "EStreamError"},
               {"EFOpenError", "EFileStreamError"},
               {"EFCreateError", "EFileStreamError"},
               {"EFilerError", "EStreamError"},
               {"EReadError", "EFilerError"},
               {"EWriteError", "EFilerError"}};
    // Each entry gives the class, name, type, getter and setter; Count's empty setter makes it
    // read-only. A setter receives the new value as argument 0.
    properties = {
        {"TStrings", "Count", "Integer", [](NativeCall& c) { return Value(list(c).count()); }, {}},
        {"TStrings", "Text", "string", [](NativeCall& c) { return Value(list(c).text()); },
         [](NativeCall& c) { return list(c).setText(c.text(0)), done(); }},
        {"TStrings", "CommaText", "string", [](NativeCall& c) { return Value(list(c).commaText()); },
         [](NativeCall& c) { return list(c).setCommaText(c.text(0)), done(); }},
        {"TStrings", "DelimitedText", "string", [](NativeCall& c) { return Value(list(c).delimitedText()); },
         [](NativeCall& c) { return list(c).setDelimitedText(c.text(0)), done(); }},
        {"TStrings", "Delimiter", "Char", [](NativeCall& c) { return Value(list(c).delimiting().delimiter); },
         [](NativeCall& c) { return list(c).setDelimiter(c.character(0)), done(); }},
        {"TStrings", "QuoteChar", "Char", [](NativeCall& c) { return Value(list(c).delimiting().quote); },
         [](NativeCall& c) { return list(c).setQuoteChar(c.character(0)), done(); }},
        {"TStrings", "StrictDelimiter", "Boolean", [](NativeCall& c) { return Value(list(c).delimiting().strict); },
         [](NativeCall& c) { return list(c).setStrictDelimiter(c.boolean(0)), done(); }},
        {"TStrings", "NameValueSeparator", "Char", [](NativeCall& c) { return Value(list(c).nameValueSeparator()); },
         [](NativeCall& c) { return list(c).setNameValueSeparator(c.character(0)), done(); }},
        {"TStrings", "LineBreak", "string", [](NativeCall& c) { return Value(list(c).lineBreak()); },
         [](NativeCall& c) { return list(c).setLineBreak(c.text(0)), done(); }},
        {"TStrings", "Capacity", "Integer", [](NativeCall& c) { return Value(list(c).capacity()); },
         [](NativeCall& c) { return list(c).setCapacity(c.integer(0)), done(); }},
        {"TStringList", "Sorted", "Boolean", [](NativeCall& c) { return Value(list(c).sorted()); },
         [](NativeCall& c) { return list(c).setSorted(c.boolean(0)), done(); }},
        {"TStringList", "CaseSensitive", "Boolean", [](NativeCall& c) { return Value(list(c).caseSensitive()); },
         [](NativeCall& c) { return list(c).setCaseSensitive(c.boolean(0)), done(); }},
        {"TStringList", "Duplicates", "TDuplicates", [](NativeCall& c) { return Value(static_cast<int>(list(c).duplicates())); },
         [](NativeCall& c) { return list(c).setDuplicates(static_cast<Duplicates>(c.integer(0))), done(); }},
    };
    // In an indexed setter the assigned value is argument 0 and the index argument 1, the reverse
    // of the getter. Names has no setter.
    indexedProperties = {
        {"TStrings", "property Strings[Index: Integer]: string; default;",
         [](NativeCall& c) { return Value(list(c).get(c.integer(0))); },
         [](NativeCall& c) { return list(c).put(c.integer(1), c.arg(0).asString()), done(); }},
        {"TStrings", "property Names[Index: Integer]: string", [](NativeCall& c) { return Value(list(c).nameAt(c.integer(0))); }, {}},
        {"TStrings", "property ValueFromIndex[Index: Integer]: string",
         [](NativeCall& c) { return Value(list(c).valueFromIndex(c.integer(0))); },
         [](NativeCall& c) { return list(c).setValueFromIndex(c.integer(1), c.text(0)), done(); }},
        {"TStrings", "property Values[const Name: string]: string",
         [](NativeCall& c) { return Value(list(c).value(c.text(0))); },
         [](NativeCall& c) { return list(c).setValue(c.text(1), c.text(0)), done(); }},
    };
    // Create makes a fresh shared StringList tagged as TStringList; the other methods act on self.
    methods = {
        {"TStringList", "constructor Create",
         [](NativeCall&) { return Value::object(std::make_shared<StringList>(), "TStringList"); }},
        {"TStrings", "function Add(const S: string): Integer", [](NativeCall& c) { return Value(list(c).add(c.arg(0).asString())); }},
        {"TStrings", "procedure Insert(Index: Integer; const S: string)",
         [](NativeCall& c) { return list(c).insert(c.integer(0), c.arg(1).asString()), done(); }},
        {"TStrings", "procedure Delete(Index: Integer)", [](NativeCall& c) { return list(c).remove(c.integer(0)), done(); }},
        {"TStrings", "procedure Exchange(Index1, Index2: Integer)",
         [](NativeCall& c) { return list(c).exchange(c.integer(0), c.integer(1)), done(); }},
        {"TStrings", "procedure Clear", [](NativeCall& c) { return list(c).clear(), done(); }},
        {"TStrings", "function IndexOf(const S: string): Integer", [](NativeCall& c) { return Value(list(c).indexOf(c.text(0))); }},
        {"TStrings", "function IndexOfName(const Name: string): Integer",
         [](NativeCall& c) { return Value(list(c).indexOfName(c.text(0))); }},
        {"TStrings", "procedure Append(const S: string)", [](NativeCall& c) { return list(c).add(c.arg(0).asString()), done(); }},
        {"TStrings", "function AddPair(const Name, Value: string): TStrings", [](NativeCall& c) {
           // The pair is joined with the list's current separator, and self is returned so calls
           // can chain.
           StringList& l = list(c);
           l.add(std::string(c.text(0)) + l.nameValueSeparator() + std::string(c.text(1)));
           return c.self();
         }},
        {"TStrings", "procedure AddStrings(Strings: TStrings)", [](NativeCall& c) {
           StringList& to = list(c);
           if (c.arg(0).isNil()) throw script::PascalException("EAccessViolation", "AddStrings: the list to add is nil");
           // Taking a copy means a list added to itself iterates a fixed snapshot: two items
           // become four and then the loop stops.
           const StringList copy = listIn(c.arg(0));  // adding a list to itself
           for (std::int64_t i = 0; i < copy.count(); ++i) to.add(copy.get(i));
           return done();
         }},
        {"TStrings", "procedure Assign(Source: TStrings)", [](NativeCall& c) { return list(c).assign(other(c, 0)), done(); }},
        {"TStrings", "function Equals(Strings: TStrings): Boolean",
         [](NativeCall& c) { return Value(list(c).equals(other(c, 0))); }},
        {"TStrings", "procedure Move(CurIndex, NewIndex: Integer)",
         [](NativeCall& c) { return list(c).move(c.integer(0), c.integer(1)), done(); }},
        // Without change events, updating needs no bracket; kept for the scripts that use it.
        {"TStrings", "procedure BeginUpdate", [](NativeCall&) { return done(); }},
        {"TStrings", "procedure EndUpdate", [](NativeCall&) { return done(); }},
        {"TStrings", "procedure LoadFromFile(const FileName: string)",
         [names](NativeCall& c) { return list(c).loadFromFile(c.arg(0).asString(), names), done(); }},
        {"TStrings", "procedure SaveToFile(const FileName: string)",
         [names](NativeCall& c) { return list(c).saveToFile(c.arg(0).asString(), names), done(); }},
        {"TStringList", "procedure Sort", [](NativeCall& c) { return list(c).sort(), done(); }},
        {"TStringList", "function Find(const S: string; var Index: Integer): Boolean", [](NativeCall& c) {
           std::int64_t at = 0;
           const bool found = list(c).find(c.text(0), at);
           // The var Index argument is written even when the text is not found, with whatever find
           // left in at.
           c.arg(1) = Value(at);
           return Value(found);
         }},
    };
    // The script's references keep objects alive; FreeAndNil ends this one.
    routines = {
        {"procedure FreeAndNil(var Obj: TObject)", [](NativeCall& c) { return c.arg(0) = Value(), done(); }},
    };
  }
};

}  // namespace

// Each call builds a new import that holds its own copy of names.
std::shared_ptr<script::ImportPlugin> makeClassesImport(const ScriptFileNames& names) {
  return std::make_shared<ClassesImport>(names);
}

}  // namespace kelmo::script_library
