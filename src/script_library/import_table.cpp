/*
 * Gives table-driven import plug-ins their two hooks, and adds a plug-in that runs a list of
 * others as one. At compile time TableImport passes each kind of row to the CompileContext in a
 * fixed order, and each routine goes in with its native attached. At run time it binds property
 * readers and writers and method natives under the name scanned from each row's declaration text.
 * The scanning helpers read a heading as a keyword, then blanks, then a name, where both keyword
 * and name are runs of letters, digits or underscores.
 */
#include "script_library/import_table.h"

#include <cctype>

namespace kelmo::script_library {

namespace {

// Returns the index of the first non-blank character at or after i, or s.size() when only blanks
// remain.
std::size_t skipBlanks(std::string_view s, std::size_t i) {
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

// Returns the index just past a run of letters, digits and underscores. When s[i] is not one of
// these it returns i unchanged, so the caller gets an empty word.
std::size_t wordEnd(std::string_view s, std::size_t i) {
  while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
  return i;
}

// A missing writer decides first, so a row with neither native also counts as ReadOnly.
script::PropertyAccess accessOf(const script::NativeFn& reader, const script::NativeFn& writer) {
  return !writer ? script::PropertyAccess::ReadOnly
         : !reader ? script::PropertyAccess::WriteOnly
                   : script::PropertyAccess::ReadWrite;
}

class ImportGroup final : public script::ImportPlugin {
 public:
  ImportGroup(std::string name, std::vector<std::shared_ptr<script::ImportPlugin>> parts)
      : name_(std::move(name)), parts_(std::move(parts)) {}
  std::string name() const override { return name_; }
  // Parts compile in list order, and executeImport walks the same list, so both hooks see the
  // parts in one order.
  void compileImport(script::CompileContext& context) override {
    for (const auto& part : parts_) part->compileImport(context);
  }
  void executeImport(script::RuntimeBinder& binder) override {
    for (const auto& part : parts_) part->executeImport(binder);
  }

 private:
  std::string name_;
  std::vector<std::shared_ptr<script::ImportPlugin>> parts_;
};

}  // namespace

std::shared_ptr<script::ImportPlugin> importGroup(std::string name, std::vector<std::shared_ptr<script::ImportPlugin>> parts) {
  return std::make_shared<ImportGroup>(std::move(name), std::move(parts));
}

std::string declaredName(std::string_view declaration) {
  std::size_t i = skipBlanks(declaration, 0);
  // For "  function Foo(X: Integer)" the first skip lands on 'f', wordEnd passes "function", and
  // the second skip lands on 'F'. The name then ends at '(' and gives "Foo".
  i = skipBlanks(declaration, wordEnd(declaration, i));  // the heading's keyword
  return std::string(declaration.substr(i, wordEnd(declaration, i) - i));
}

bool declaresConstructor(std::string_view declaration) {
  std::size_t i = skipBlanks(declaration, 0);
  std::string keyword(declaration.substr(i, wordEnd(declaration, i) - i));
  // Lowercased so that "Constructor" and "CONSTRUCTOR" match as well.
  for (char& c : keyword) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return keyword == "constructor";
}

void TableImport::compileImport(script::CompileContext& context) {
  // An empty text is not passed on at all.
  if (!declarations.empty()) context.declare(declarations);
  for (const TypeRow& t : types) context.declareType(t.name, t.typeName);
  for (const ConstantRow& c : constants) context.declareConstant(c.name, c.value);
  for (const ClassRow& c : classes) context.declareClass(c.name, c.parent);
  for (const PropertyRow& p : properties) context.declareProperty(p.className, p.name, p.typeName, accessOf(p.reader, p.writer));
  for (const IndexedPropertyRow& p : indexedProperties)
    context.declareIndexedProperty(p.className, p.declaration, accessOf(p.reader, p.writer));
  for (const MethodRow& m : methods) context.declareMethod(m.className, m.declaration);
  // Routines are bound as they are declared: an overloaded name stands for several of
  // them, which a binding by name could not tell apart.
  for (const RoutineRow& r : routines) context.declareRoutine(r.declaration, r.native);
}

void TableImport::executeImport(script::RuntimeBinder& binder) {
  // Only the natives a row has are bound, so a read-only property gets no writer binding.
  for (const PropertyRow& p : properties) {
    if (p.reader) binder.bindPropertyReader(p.className, p.name, p.reader);
    if (p.writer) binder.bindPropertyWriter(p.className, p.name, p.writer);
  }
  for (const IndexedPropertyRow& p : indexedProperties) {
    if (p.reader) binder.bindPropertyReader(p.className, declaredName(p.declaration), p.reader);
    if (p.writer) binder.bindPropertyWriter(p.className, declaredName(p.declaration), p.writer);
  }
  for (const MethodRow& m : methods) {
    // Constructors go to their own binder call, and every other heading is bound as a method, both
    // under the name after the keyword.
    if (declaresConstructor(m.declaration)) {
      binder.bindConstructor(m.className, declaredName(m.declaration), m.native);
    } else {
      binder.bindMethod(m.className, declaredName(m.declaration), m.native);
    }
  }
}

}  // namespace kelmo::script_library
