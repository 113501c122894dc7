// Built-in types, declarations by text (plug-ins, the system unit), type
// specifications and routine headings.
#include "script/checker_impl.h"
#include "script/memory_layout.h"

#include <algorithm>
#include <unordered_set>

#include "script/parser.h"

namespace kelmo::script {

// Messages point at the offending token and name the module that declared the text.
void Checker::Impl::error(int row, int col, std::string text) {
  // Each message is tagged with the current module and appended in order; nothing is thrown, so
  // every caller must return by itself after reporting.
  messages.push_back({MessageKind::Error, module, row, col, std::move(text)});
}

void Checker::Impl::warning(int row, int col, std::string text) {
  messages.push_back({MessageKind::Warning, module, row, col, std::move(text)});
}

void Checker::Impl::hint(int row, int col, std::string text) {
  messages.push_back({MessageKind::Hint, module, row, col, std::move(text)});
}

// A new type record owned by the program.
const Type* Checker::Impl::makeType(TypeKind kind, std::string name, std::int64_t low, std::int64_t high,
                     int bits, bool isSigned) {
  // Only the fields passed in are set; every other Type field keeps its default. The returned
  // pointer addresses the record just appended to p.types.
  Type t;
  t.kind = kind;
  t.name = std::move(name);
  t.low = low;
  t.high = high;
  t.bits = bits;
  t.isSigned = isSigned;
  p.types.push_back(std::move(t));
  return &p.types.back();
}

// type name (global scope)
void Checker::Impl::addTypeName(const std::string& name, const Type* t) {
  // The name is lowercased for both globals and p.typeNames, so lookups ignore case. A later call
  // with the same name overwrites whatever global symbol was there, without any duplicate check.
  Symbol s;
  s.kind = Symbol::TypeName;
  s.type = t;
  globals[lowerName(name)] = s;
  p.typeNames[lowerName(name)] = t;
}

// The system unit's predeclared types, constants and built-in routine names.
void Checker::Impl::declareBasics() {
  // Ordinal types carry their value range, storage bits and signedness. For example, integer is
  // -2147483648..2147483647 in 32 signed bits, and byte is 0..255 in 8 unsigned bits.
  p.tInteger = makeType(TypeKind::Ordinal, "integer", INT32_MIN, INT32_MAX, 32, true);
  p.tCardinal = makeType(TypeKind::Ordinal, "cardinal", 0, UINT32_MAX, 32, false);
  p.tInt64 = makeType(TypeKind::Ordinal, "int64", INT64_MIN, INT64_MAX, 64, true);
  const Type* word = makeType(TypeKind::Ordinal, "word", 0, 65535, 16, false);
  const Type* byte = makeType(TypeKind::Ordinal, "byte", 0, 255, 8, false);
  const Type* smallint = makeType(TypeKind::Ordinal, "smallint", -32768, 32767, 16, true);
  const Type* shortint = makeType(TypeKind::Ordinal, "shortint", -128, 127, 8, true);
  // Boolean and char are given 64 bits even though their ranges are only 0..1 and 0..255.
  p.tBoolean = makeType(TypeKind::Boolean, "boolean", 0, 1, 64, false);
  p.tChar = makeType(TypeKind::Char, "char", 0, 255, 64, false);
  p.tReal = makeType(TypeKind::Real, "double");
  p.tDateTime = makeType(TypeKind::Real, "TDateTime");
  p.tString = makeType(TypeKind::String, "string");
  p.tNil = makeType(TypeKind::Nil, "nil");
  p.tVoid = makeType(TypeKind::Void, "untyped");
  p.tEmptySet = makeType(TypeKind::Set, "empty set");
  p.tConstItem = makeType(TypeKind::ConstItem, "const");
  p.tVariant = makeType(TypeKind::Variant, "Variant");
  // Several spellings are bound to one Type pointer, so longint is the very same type as integer.
  // Likewise single, real, extended and currency all resolve to the double record, while TDateTime
  // is a separate Real record.
  for (const char* n : {"integer", "longint"}) addTypeName(n, p.tInteger);
  for (const char* n : {"cardinal", "longword", "dword"}) addTypeName(n, p.tCardinal);
  addTypeName("int64", p.tInt64);
  addTypeName("word", word);
  addTypeName("byte", byte);
  addTypeName("smallint", smallint);
  addTypeName("shortint", shortint);
  addTypeName("boolean", p.tBoolean);
  for (const char* n : {"char", "ansichar"}) addTypeName(n, p.tChar);
  for (const char* n : {"double", "single", "real", "extended", "currency"}) addTypeName(n, p.tReal);
  addTypeName("tdatetime", p.tDateTime);
  for (const char* n : {"string", "ansistring", "shortstring"}) addTypeName(n, p.tString);
  addTypeName("variant", p.tVariant);
  // One Symbol is reused for both literals: the assignment to globals copies it, and then
  // constValue is changed for the second copy.
  Symbol t;
  t.kind = Symbol::Constant;
  t.type = p.tBoolean;
  t.constValue = Value(true);
  globals["true"] = t;
  t.constValue = Value(false);
  globals["false"] = t;
  // Each built-in routine name becomes a BuiltinName symbol under its lowercase spelling.
  // Arguments are not checked here.
  static const std::pair<const char*, Builtin> builtins[] = {
      {"length", Builtin::Length}, {"ord", Builtin::Ord}, {"chr", Builtin::Chr},
      {"abs", Builtin::Abs}, {"sqr", Builtin::Sqr}, {"high", Builtin::High},
      {"min", Builtin::Min}, {"max", Builtin::Max},
      {"low", Builtin::Low}, {"assigned", Builtin::Assigned}, {"random", Builtin::Random},
      {"odd", Builtin::Odd}, {"succ", Builtin::Succ}, {"pred", Builtin::Pred},
      {"exceptionmessage", Builtin::ExceptionMessage},
      {"setlength", Builtin::SetLength}, {"inc", Builtin::Inc}, {"dec", Builtin::Dec},
      {"exit", Builtin::Exit}, {"break", Builtin::Break}, {"continue", Builtin::Continue},
      {"upcase", Builtin::UpCase}, {"include", Builtin::Include}, {"exclude", Builtin::Exclude},
      {"assert", Builtin::Assert}, {"sizeof", Builtin::SizeOf},
  };
  for (const auto& [name, b] : builtins) {
    Symbol s;
    s.kind = Symbol::BuiltinName;
    s.builtin = b;
    globals[name] = s;
  }
}

// Tokens of a declaration text; lexical errors become messages of the declaring module.
std::vector<Token> Checker::Impl::lex(std::string_view text) {
  // Any lexical error empties the token list. Callers take an empty list to mean that they should
  // stop without a further message, which also covers an empty declaration text.
  std::vector<LexError> errors;
  auto tokens = tokenize(text, errors);
  for (const auto& e : errors) error(e.row, e.col, e.text);
  if (!errors.empty()) tokens.clear();
  return tokens;
}

// class name -> class record, or null
ClassInfo* Checker::Impl::findClass(std::string_view name) const {
  // Only global type names are searched; routine scopes are not. The const_cast lets this const
  // lookup hand back a mutable class record.
  auto it = globals.find(lowerName(name));
  if (it == globals.end() || it->second.kind != Symbol::TypeName) return nullptr;
  const Type* t = it->second.type;
  return t->kind == TypeKind::Class ? const_cast<ClassInfo*>(t->cls) : nullptr;
}

// class "(" parent ")" (by text: name and parent)
ClassInfo* Checker::Impl::declareClass(std::string_view name, std::string_view parent) {
  // The parent is resolved first, so an unknown parent is reported even when the class itself
  // already exists. Errors point at 1,1 because a class declared by name has no tokens.
  ClassInfo* parentInfo = nullptr;
  if (!parent.empty()) {
    parentInfo = findClass(parent);
    if (parentInfo == nullptr) {
      error(1, 1, "Unknown parent class '" + std::string(parent) + "' of class '" + std::string(name) + "'");
      return nullptr;
    }
  }
  // Declaring an existing class again returns the existing record unchanged, ignoring the parent
  // given this time. Any other global of that name, such as a routine, constant or non-class type,
  // is a duplicate.
  if (ClassInfo* existing = findClass(name)) return existing;
  if (globals.count(lowerName(name)) != 0) {
    error(1, 1, "Duplicate identifier '" + std::string(name) + "'");
    return nullptr;
  }
  // The class record and its Type point at each other: c->type is t and t->cls is c. The
  // const_cast is needed because makeType hands back a const Type.
  p.classes.emplace_back();
  ClassInfo* c = &p.classes.back();
  c->name = std::string(name);
  c->parent = parentInfo;
  const Type* t = makeType(TypeKind::Class, c->name);
  const_cast<Type*>(t)->cls = c;
  c->type = t;
  addTypeName(c->name, t);
  return c;
}

// type name -> type, from the innermost routine's scope out to the globals
const Type* Checker::Impl::typeByName(std::string_view text, int row, int col) {
  std::string lower = lowerName(text);
  // The scopes are searched from the innermost routine outward. A non-type name found in an inner
  // scope does not hide a global type, because the loop only stops on a TypeName.
  for (const RoutineScope* sc = routineScope; sc != nullptr; sc = sc->outer) {
    auto it = sc->names.find(lower);
    if (it != sc->names.end() && it->second.kind == Symbol::TypeName) return it->second.type;
  }
  auto it = globals.find(lower);
  if (it == globals.end() || it->second.kind != Symbol::TypeName) {
    // unknownName substitutes a reason registered with declareUnavailable for the generic "Unknown
    // type" text.
    error(row, col, unknownName(std::string(text), "type"));
    return nullptr;
  }
  return it->second.type;
}

// property name ":" type (by text)
void Checker::Impl::declareProperty(std::string_view className, std::string_view name, std::string_view typeName,
                     PropertyAccess access) {
  // The type text is lexed, parsed and resolved in the current scope. A PropertyAccess of ReadOnly
  // gives readable only, WriteOnly gives writable only, and any other value gives both.
  ClassInfo* c = findClass(className);
  if (c == nullptr) return error(1, 1, "Unknown class '" + std::string(className) + "'");
  auto tokens = lex(typeName);
  if (tokens.empty()) return;
  SyntaxError se;
  auto typeSpec = parseTypeText(tokens, se);
  if (!typeSpec) return error(se.row, se.col, se.text);
  const Type* t = resolveType(*typeSpec);
  if (t == nullptr) return;
  if (t->kind == TypeKind::Procedural)
    return error(1, 1, "Property '" + std::string(name) + "': procedural types are not passed to or from natives");
  p.properties.emplace_back();
  Property* prop = &p.properties.back();
  prop->name = std::string(name);
  prop->type = t;
  prop->owner = c;
  prop->readable = access != PropertyAccess::WriteOnly;
  prop->writable = access != PropertyAccess::ReadOnly;
  // A property of the same lowercase name replaces the earlier one in the class map; the earlier
  // record stays in p.properties.
  c->properties[lowerName(name)] = prop;
}

// heading = ("procedure" | "function" | "constructor") name [params] [":" type] [";"]
Routine* Checker::Impl::routineFromText(std::string_view declaration, ClassInfo* owner) {
  // untypedAllowed is raised only around buildRoutine, so untyped var or const parameters are
  // accepted as p.tVoid only for headings declared by text.
  auto tokens = lex(declaration);
  if (tokens.empty()) return nullptr;
  SyntaxError se;
  auto decl = parseHeading(tokens, se);
  if (!decl) {
    error(se.row, se.col, se.text);
    return nullptr;
  }
  // A qualified heading such as TFoo.Bar is parsed with a class name, and that form is refused
  // here.
  if (!decl->className.empty()) {
    error(decl->row, decl->col, "A qualified name is not allowed in a declaration");
    return nullptr;
  }
  if (decl->kind == RoutineKind::Constructor && owner == nullptr) {
    error(decl->row, decl->col, "A constructor must belong to a class");
    return nullptr;
  }
  untypedAllowed = true;
  Routine* r = buildRoutine(*decl, owner);
  untypedAllowed = false;
  // buildRoutine has already appended its Routine to p.routines, so that record remains there even
  // when null is returned.
  if (r == nullptr || refuseRoutineTypes(*r)) return nullptr;
  r->isNative = true;
  return r;
}

// method heading of a declared class (by text)
Routine* Checker::Impl::declareMethod(std::string_view className, std::string_view declaration) {
  ClassInfo* c = findClass(className);
  if (c == nullptr) {
    error(1, 1, "Unknown class '" + std::string(className) + "'");
    return nullptr;
  }
  Routine* r = routineFromText(declaration, c);
  // Methods are keyed by their lowercase name alone. A second heading with the same name replaces
  // the first in the class's map, and no overload set is kept for methods.
  if (r != nullptr) c->methods[lowerName(r->name)] = r;
  return r;
}

// global routine heading (by text); a later one replaces an earlier one, or joins it when
// both are declared "overload" (replacing the overload of the same parameters)
Routine* Checker::Impl::declareRoutine(std::string_view declaration) {
  Routine* r = routineFromText(declaration, nullptr);
  if (r == nullptr) return nullptr;
  std::string key = lowerName(r->name);
  auto it = globals.find(key);
  // A routine may only replace a routine. A constant, type or variable of that name makes a
  // duplicate.
  if (it != globals.end() && it->second.kind != Symbol::RoutineName) {
    error(r->row, r->col, "Duplicate identifier '" + r->name + "'");
    return nullptr;
  }
  // Consider an existing overload Foo(a: integer) and a new overload Foo(s: string). The set
  // starts as {old}, the new one is appended, routine becomes old and overloads holds both. A
  // later overload Foo(a: integer) would then replace old in place, making it the front.
  if (it != globals.end() && r->isOverload && it->second.routine->isOverload) {
    Symbol& s = it->second;
    std::vector<Routine*> set = s.overloads.empty() ? std::vector<Routine*>{s.routine} : s.overloads;
    auto same = std::find_if(set.begin(), set.end(), [&](const Routine* o) { return sameParameters(*o, *r); });
    if (same != set.end()) *same = r;
    else set.push_back(r);
    s.routine = set.front();
    // A set of one is stored with empty overloads, so it looks like a plain routine symbol. If
    // either heading lacks overload, the code below replaces the whole symbol and any earlier
    // overloads are dropped.
    s.overloads = set.size() > 1 ? std::move(set) : std::vector<Routine*>{};
    return r;
  }
  Symbol s;
  s.kind = Symbol::RoutineName;
  s.routine = r;
  globals[key] = s;  // a later declaration replaces an earlier one of the same name
  return r;
}

// property name ["[" params "]"] ":" type ["default"] (by text)
void Checker::Impl::declarePropertyText(std::string_view className, std::string_view declaration,
                                        PropertyAccess access) {
  // parsePropertyText yields a heading-shaped declaration whose parameters are the index
  // parameters and whose result is the property type. Unlike routineFromText, untypedAllowed is
  // not set here.
  ClassInfo* c = findClass(className);
  if (c == nullptr) return error(1, 1, "Unknown class '" + std::string(className) + "'");
  auto tokens = lex(declaration);
  if (tokens.empty()) return;
  SyntaxError se;
  bool isDefault = false;
  auto decl = parsePropertyText(tokens, isDefault, se);
  if (!decl) return error(se.row, se.col, se.text);
  Routine* shape = buildRoutine(*decl, nullptr);  // the index parameters and the type
  if (shape == nullptr || refuseRoutineTypes(*shape)) return;
  p.properties.emplace_back();
  Property* prop = &p.properties.back();
  prop->name = decl->name;
  prop->type = shape->result;
  prop->owner = c;
  prop->readable = access != PropertyAccess::WriteOnly;
  prop->writable = access != PropertyAccess::ReadOnly;
  // A var index parameter stops the loop after the property has been appended to p.properties.
  // That property is then never entered in the class map.
  for (Param& prm : shape->params) {
    if (prm.mode == ParamMode::Var) return error(decl->row, decl->col, "Index parameters cannot be var parameters");
    prop->indexParams.push_back(std::move(prm));
  }
  c->properties[lowerName(prop->name)] = prop;
  // The property is entered in the map before the default check. A non-indexed property marked
  // default is therefore still registered, but c->defaultProperty is left untouched.
  if (isDefault) {
    if (prop->indexParams.empty()) return error(decl->row, decl->col, "Only an indexed property can be the default");
    c->defaultProperty = prop;
  }
}

// declarations = {"type" ... | "const" ... | "var" ...} (by text); names stay reusable by scripts
void Checker::Impl::declareText(std::string_view declarations) {
  auto tokens = lex(declarations);
  if (tokens.empty()) return;
  SyntaxError se;
  auto block = parseDeclarationsText(tokens, se);
  if (!block) return error(se.row, se.col, se.text);
  // Routine declarations in the text are skipped. constant and typeDeclaration are handed globals
  // explicitly, so everything lands in the global scope.
  for (auto& decl : block->decls) {
    std::string name;
    switch (decl.kind) {
      case Decl::Var:
        variables(*decl.var, true);
        // Setting row to 0 marks the name as declared by text, which per the header comment lets
        // scripts reuse it.
        for (const auto& n : decl.var->names) globals[lowerName(n)].row = 0;
        continue;
      case Decl::Const: constant(*decl.constant, globals); name = decl.constant->name; break;
      case Decl::Type: typeDeclaration(*decl.type, globals); name = decl.type->name; break;
      case Decl::Routine: continue;
    }
    // If the declaration was rejected, its name is absent and nothing is marked.
    auto it = globals.find(lowerName(name));
    if (it != globals.end()) it->second.row = 0;
  }
}

// "type" name "=" type (by text)
void Checker::Impl::declareType(std::string_view name, std::string_view typeName) {
  auto tokens = lex(typeName);
  if (tokens.empty()) return;
  SyntaxError se;
  auto typeSpec = parseTypeText(tokens, se);
  if (!typeSpec) return error(se.row, se.col, se.text);
  // The name is bound to the resolved Type pointer itself, so declaring TCount as integer makes
  // TCount the same type as integer, not a copy. addTypeName overwrites any global of that name.
  if (const Type* t = resolveType(*typeSpec)) addTypeName(std::string(name), t);
}

// "const" name "=" value (by the value)
void Checker::Impl::declareConstant(std::string_view name, const Value& v) {
  Symbol s;
  s.kind = Symbol::Constant;
  s.constValue = v;
  // Only ordinal, real and string values are accepted; any other kind of Value is reported and
  // nothing is declared.
  switch (v.kind()) {
    case Value::Kind::Ordinal: s.type = p.tInteger; break;
    case Value::Kind::Real: s.type = p.tReal; break;
    case Value::Kind::String: s.type = p.tString; break;
    default: return error(1, 1, "Constant '" + std::string(name) + "' must be a number or a string");
  }
  // An ordinal outside the 32-bit signed range is typed int64. For example, 3000000000 exceeds
  // INT32_MAX and so becomes int64, while 5 stays integer.
  if (v.kind() == Value::Kind::Ordinal && (v.asInt() < INT32_MIN || v.asInt() > INT32_MAX))
    s.type = p.tInt64;
  globals[lowerName(name)] = s;
}

void Checker::Impl::declareUnavailable(std::string_view name, std::string_view reason) {
  // The reason is stored under the lowercase name and replaces the generic unknown-name message
  // wherever unknownName is used.
  unavailable[lowerName(name)] = std::string(reason);
}

std::string Checker::Impl::unknownName(const std::string& text, const char* what) const {
  auto it = unavailable.find(lowerName(text));
  if (it != unavailable.end()) return it->second;
  // For example, unknownName("Foo", "type") with no registered reason gives "Unknown type 'Foo'".
  return std::string("Unknown ") + what + " '" + text + "'";
}

// routine name -> routine, for binding at execution
Routine* Checker::Impl::findRoutine(std::string_view name) const {
  auto it = globals.find(lowerName(name));
  // For an overload set this returns only s.routine, which is the front of the set.
  return it != globals.end() && it->second.kind == Symbol::RoutineName ? it->second.routine : nullptr;
}

// constant ordinal expression (array bounds)
bool Checker::Impl::constantInt(ExprPtr& e, std::int64_t& out) {
  // The expression is checked in place, since it may be replaced, which is why it is passed by
  // reference. A null type means an error was already reported there. A non-ordinal value such as
  // a real is refused, and evaluateConstant's own error text is preferred when it gives one.
  expression(e);
  if (e->type == nullptr) return false;
  Value v;
  std::string err;
  if (!e->type->isOrdinal() || !evaluateConstant(*e, v, err)) {
    error(*e, err.empty() ? "Constant ordinal expression expected" : err);
    return false;
  }
  out = v.asInt();
  return true;
}

// type = name | subrange | enumeration | set | array | record | routine type
const Type* Checker::Impl::resolveType(TypeSpec& typeSpec) {
  switch (typeSpec.form) {
    case TypeSpec::Named: return typeByName(typeSpec.name, typeSpec.row, typeSpec.col);
    case TypeSpec::Enum: return enumerationType(typeSpec);
    case TypeSpec::Subrange: return subrangeType(typeSpec);
    case TypeSpec::Set: return setOfType(typeSpec);
    case TypeSpec::Record: return recordType(typeSpec);
    case TypeSpec::Array: return arrayType(typeSpec);
    case TypeSpec::Routine: return routineType(typeSpec);
    case TypeSpec::File: return fileType(typeSpec);
    // A class can only be declared as a named type in a type section, so the inline form is
    // refused with an example of the accepted syntax.
    case TypeSpec::Class:
      error(typeSpec.row, typeSpec.col, "A class is declared in a type section: 'EFault = class(Exception);'");
      return nullptr;
  }
  return nullptr;
}

// enumeration = "(" name {"," name} ")": each name becomes a constant of the new type
const Type* Checker::Impl::enumerationType(TypeSpec& typeSpec) {
  // For (red, green, blue), low is 0, high is 2 and the name is "(red, ...)". The names become
  // constants red = 0, green = 1 and blue = 2 of this type, and base points to the type itself.
  Type t;
  t.kind = TypeKind::Enum;
  t.low = 0;
  t.high = static_cast<std::int64_t>(typeSpec.names.size()) - 1;
  t.names = typeSpec.names;
  t.name = "(" + typeSpec.names[0] + (typeSpec.names.size() > 1 ? ", ...)" : ")");
  p.types.push_back(std::move(t));
  Type* e = &p.types.back();
  e->base = e;
  for (std::size_t i = 0; i < typeSpec.names.size(); ++i) {
    Symbol s;
    s.kind = Symbol::Constant;
    s.type = e;
    s.constValue = Value(static_cast<std::int64_t>(i));
    // Inside a routine the constants go into its locals, otherwise into globals. If declareName
    // fails, the Type record and any constants already declared remain.
    auto& scope = locals != nullptr ? *locals : globals;
    if (!declareName(scope, typeSpec.names[i], typeSpec.positions[i].first, typeSpec.positions[i].second, s))
      return nullptr;
    // A non-empty module means the text came from a declaration rather than a script, so the name
    // is marked reusable.
    if (!module.empty()) scope[lowerName(typeSpec.names[i])].row = 0;  // a script may reuse it
  }
  return e;
}

// subrange = constant ".." constant, of integers, characters or one enumeration
const Type* Checker::Impl::subrangeType(TypeSpec& typeSpec) {
  ExprPtr& lowE = typeSpec.bounds[0].first;
  ExprPtr& highE = typeSpec.bounds[0].second;
  std::int64_t low = 0, high = 0;
  // Both bounds must be constant ordinals, and sameOrdinal requires them to be of one ordinal
  // family. Without that, a bound such as 'a'..5 would be accepted.
  if (!constantInt(lowE, low) || !constantInt(highE, high)) return nullptr;
  const Type* a = lowE->type;
  const Type* b = highE->type;
  if (!sameOrdinal(a, b)) {
    error(*highE, "Incompatible types: '" + a->name + "' and '" + b->name + "'");
    return nullptr;
  }
  if (high < low) {
    error(*highE, "High bound is lower than low bound");
    return nullptr;
  }
  // The subrange copies the bound's type, so kind and base are kept and only the range, storage
  // and name change. For char 'a'..'z' this gives kind Char, 64 bits and the name "97..122".
  Type t = *a;
  t.low = low;
  t.high = high;
  if (a->kind == TypeKind::Ordinal) {
    // Plain integer subranges take integer's 32 signed bits when they fit, and int64's otherwise.
    // For example, 1..10 gets 32 signed bits, while -1..3000000000 gets 64 bits.
    const Type* wide = low >= INT32_MIN && high <= INT32_MAX ? p.tInteger : p.tInt64;
    t.bits = wide->bits;
    t.isSigned = wide->isSigned;
  }
  t.names.clear();
  t.name = std::to_string(low) + ".." + std::to_string(high);
  p.types.push_back(std::move(t));
  return &p.types.back();
}

// set = "set" "of" ordinal type with values 0..255
const Type* Checker::Impl::setOfType(TypeSpec& typeSpec) {
  const Type* element = resolveType(*typeSpec.element);
  if (element == nullptr) return nullptr;
  // Set of byte passes this check. Set of integer fails because its low bound is below 0, and
  // 0..300 fails because its high bound exceeds 255.
  if (!element->isOrdinal() || element->low < 0 || element->high > 255) {
    error(typeSpec.element->row, typeSpec.element->col,
          "Set base type must be an ordinal type with at most 256 values from 0 to 255, not '" + element->name + "'");
    return nullptr;
  }
  return makeSetType(element);
}

const Type* Checker::Impl::makeSetType(const Type* element) {
  // Each call appends a fresh record, so two separate "set of byte" specifications yield different
  // Type pointers.
  Type t;
  t.kind = TypeKind::Set;
  t.element = element;
  t.name = "set of " + element->name;
  p.types.push_back(std::move(t));
  return &p.types.back();
}

// record = "record" {names ":" type ";"} "end"
const Type* Checker::Impl::recordType(TypeSpec& typeSpec) {
  Type t;
  t.kind = TypeKind::Record;
  t.name = "record";
  t.packed = typeSpec.packed;
  // Field names must be unique regardless of case across all groups. Every name in a group shares
  // the single type resolved for that group.
  std::unordered_set<std::string> seen;
  for (auto& f : typeSpec.fields) {
    const Type* ft = resolveType(*f.type);
    if (ft == nullptr) return nullptr;
    for (std::size_t i = 0; i < f.names.size(); ++i) {
      if (!seen.insert(lowerName(f.names[i])).second) {
        error(f.positions[i].first, f.positions[i].second, "Duplicate identifier '" + f.names[i] + "'");
        return nullptr;
      }
      t.fields.push_back({f.names[i], ft});
    }
  }
  p.types.push_back(std::move(t));
  return &p.types.back();
}

// "file of T": records of T's bytes (memory_layout.h), so T holds no string, object or
// dynamic array.
const Type* Checker::Impl::fileType(TypeSpec& typeSpec) {
  const Type* element = resolveType(*typeSpec.element);
  if (element == nullptr) return nullptr;
  // fileBytes decides whether the element's bytes can be written as a record. When p.cTypedFile is
  // null, null is returned without a message from here.
  if (!fileBytes(element)) {
    error(typeSpec.element->row, typeSpec.element->col,
          "Type '" + element->name + "' cannot be the element of a file: strings, objects, sets and dynamic arrays have no bytes of their own there");
    return nullptr;
  }
  if (p.cTypedFile == nullptr) return nullptr;
  Type t;
  // A typed file is a Class-kind Type pointing at the typed-file class, with the element type
  // recorded alongside it.
  t.kind = TypeKind::Class;
  t.cls = p.cTypedFile;
  t.element = element;
  t.name = "file of " + element->name;
  p.types.push_back(std::move(t));
  return &p.types.back();
}

// array = "array" ["[" index {"," index} "]"] "of" (type | "const"); index = subrange | ordinal type
const Type* Checker::Impl::arrayType(TypeSpec& typeSpec) {
  if (typeSpec.ofConst) {
    Type t;
    t.kind = TypeKind::Array;
    t.dynamic = true;
    // A dynamic array has low 0 and high -1, so no range is fixed by the type. The "array of
    // const" form uses p.tConstItem as its element.
    t.low = 0;
    t.high = -1;
    t.element = p.tConstItem;
    t.name = "array of const";
    p.types.push_back(std::move(t));
    return &p.types.back();
  }
  const Type* element = resolveType(*typeSpec.element);
  if (element == nullptr) return nullptr;
  if (typeSpec.dynamic) {
    Type t;
    t.kind = TypeKind::Array;
    t.dynamic = true;
    t.low = 0;
    t.high = -1;
    t.element = element;
    t.name = "array of " + element->name;
    p.types.push_back(std::move(t));
    return &p.types.back();
  }
  // Dimensions are built from the last to the first. For array[1..2, 1..3] of integer, this builds
  // array[1..3] of integer first and then array[1..2] of that.
  for (std::size_t i = typeSpec.bounds.size(); i-- > 0;) {
    std::int64_t low = 0, high = 0;
    auto& [lowE, highE] = typeSpec.bounds[i];
    if (highE) {
      if (!constantInt(lowE, low) || !constantInt(highE, high)) return nullptr;
      if (high < low) {
        error(highE->row, highE->col, "High bound is lower than low bound");
        return nullptr;
      }
    } else {
      // array[TMode], array[Char], array[Boolean]: the index type's whole range
      const Type* index = lowE->op == Op::Name ? typeByName(lowE->text, lowE->row, lowE->col) : nullptr;
      if (index == nullptr) {
        if (lowE->op != Op::Name) error(*lowE, "'..' expected");
        return nullptr;
      }
      if (!index->isOrdinal()) {
        error(*lowE, "Ordinal type required as array index, not '" + index->name + "'");
        return nullptr;
      }
      // The index type's whole range is used; for char this gives 0..255, i.e. 256 elements.
      low = index->low;
      high = index->high;
    }
    // total counts this dimension times every static inner dimension. For [1..2, 1..3], the inner
    // pass gives 3 and the outer pass gives 2 times 3, which is 6. The loop breaks once total
    // passes the limit, so it stops multiplying further.
    std::int64_t total = high - low + 1;
    for (const Type* e = element; e->kind == TypeKind::Array && !e->dynamic; e = e->element) {
      if (total > kMaxArrayElements) break;
      total *= e->count();
    }
    if (high - low >= kMaxArrayElements || total > kMaxArrayElements) {
      error(typeSpec.row, typeSpec.col, "Array too large (at most " + std::to_string(kMaxArrayElements) + " elements)");
      return nullptr;
    }
    Type t;
    t.kind = TypeKind::Array;
    t.low = low;
    t.high = high;
    t.element = element;
    t.name = "array[" + std::to_string(low) + ".." + std::to_string(high) + "] of " + element->name;
    p.types.push_back(std::move(t));
    element = &p.types.back();
  }
  return element;
}

// params = "(" [group {";" group}] ")";  group = ["var" | "const"] names ":" type ["=" constant]
Routine* Checker::Impl::buildRoutine(RoutineDecl& decl, ClassInfo* owner) {
  // The Routine is appended before any check, so a partly filled record remains in p.routines
  // whenever this returns null.
  p.routines.emplace_back();
  Routine* r = &p.routines.back();
  r->name = decl.name;
  r->kind = decl.kind;
  r->owner = owner;
  r->module = module;
  r->row = decl.row;
  r->col = decl.col;
  r->isOverload = decl.isOverload;
  std::unordered_set<std::string> seen;
  for (auto& group : decl.params) {
    const Type* t = nullptr;
    // A missing type is accepted only while untypedAllowed is set and the parameter is var or
    // const, and then it becomes p.tVoid.
    if (!group.type && untypedAllowed && group.mode != ParamMode::Value) {
      t = p.tVoid;  // a native's buffer (checker_buffers.cpp)
    } else if (!group.type) {
      error(group.positions[0].first, group.positions[0].second,
            "Untyped parameters are not supported: type expected for '" + group.names[0] + "'");
      return nullptr;
    } else {
      t = resolveType(*group.type);
      if (t == nullptr) return nullptr;
    }
    // Text files and typed files may only be passed as var, so a value or const parameter of
    // either kind is refused.
    if (t == p.tTextFile && group.mode != ParamMode::Var) {
      error(group.positions[0].first, group.positions[0].second,
            "A text file is passed as a var parameter: 'var " + group.names[0] + ": " + t->name + "'");
      return nullptr;
    }
    if (isTypedFile(t) && group.mode != ParamMode::Var) {
      error(group.positions[0].first, group.positions[0].second,
            "A typed file is passed as a var parameter: 'var " + group.names[0] + ": " + t->name + "'");
      return nullptr;
    }
    // Only "array of T" written inline in the parameter list becomes an open array; a named
    // dynamic array type has the Named form and is left as it is. The copy sets openParam without
    // altering the shared dynamic type.
    if (group.type && group.type->form == TypeSpec::Array && t->dynamic) {
      // "array of T" written in a parameter list: an open array, taking static arrays too
      Type open = *t;
      open.openParam = true;
      p.types.push_back(std::move(open));
      t = &p.types.back();
    }
    // Parameter names must be unique regardless of case across all groups of the heading.
    for (std::size_t i = 0; i < group.names.size(); ++i) {
      if (!seen.insert(lowerName(group.names[i])).second) {
        error(group.positions[i].first, group.positions[i].second, "Duplicate identifier '" + group.names[i] + "'");
        return nullptr;
      }
      Param prm;
      prm.name = group.names[i];
      prm.type = t;
      prm.mode = group.mode;
      if (group.defaultValue) {
        if (group.mode == ParamMode::Var) {
          error(*group.defaultValue, "A var parameter cannot have a default value");
          return nullptr;
        }
        Value v;
        // A Variant default keeps the type variantConstant gave the expression, rather than
        // Variant itself.
        if (t->kind == TypeKind::Variant) {
          Value variant;
          if (!variantConstant(group.defaultValue, v, variant)) return nullptr;
          prm.defaultValue = constantNode(v, group.defaultValue->type, group.defaultValue->row, group.defaultValue->col);
          r->params.push_back(std::move(prm));
          continue;
        }
        expression(group.defaultValue);
        if (!group.defaultValue->type) return nullptr;
        std::string err;
        // The default is coerced to the parameter's type before evaluation, so the stored constant
        // is evaluated at that type.
        coerce(group.defaultValue, t);
        if (!group.defaultValue->type || !evaluateConstant(*group.defaultValue, v, err)) {
          error(*group.defaultValue, err.empty() ? "Constant expression expected" : err);
          return nullptr;
        }
        prm.defaultValue = constantNode(v, t, group.defaultValue->row, group.defaultValue->col);
      } else if (!r->params.empty() && r->params.back().defaultValue) {
        error(group.positions[i].first, group.positions[i].second,
              "Default value required for '" + group.names[i] + "'");
        return nullptr;
      }
      r->params.push_back(std::move(prm));
    }
  }
  if (decl.kind == RoutineKind::Function) {
    r->result = resolveType(*decl.result);
    if (r->result == nullptr) return nullptr;
    if (r->result == p.tTextFile) {
      error(decl.result->row, decl.result->col, "A function cannot return a text file");
      return nullptr;
    }
  } else if (decl.kind == RoutineKind::Constructor) {
    // routineFromText refuses a constructor without an owner before calling this, so on that path
    // owner is not null. The constructor's result is the owner's class type.
    r->result = owner->type;
  }
  return r;
}

// A constant node of type t holding v.
ExprPtr Checker::Impl::constantNode(const Value& v, const Type* t, int row, int col) {
  auto e = std::make_unique<Expr>();
  e->row = row;
  e->col = col;
  e->type = t;
  // The node's op follows the requested type, not the Value's kind.
  if (t->isOrdinal()) {
    e->op = Op::ConstInt;
    e->intValue = v.asInt();
  } else if (t->kind == TypeKind::Real) {
    e->op = Op::ConstReal;
    e->realValue = v.asDouble();
  } else if (t->kind == TypeKind::String) {
    e->op = Op::ConstString;
    e->text = std::string(v.text());
  } else if (t->kind == TypeKind::Procedural && v.kind() == Value::Kind::Ordinal && v.rawInt() != 0) {
    e->op = Op::RoutineRef;  // a typed constant holding a routine
    e->routine = reinterpret_cast<Routine*>(static_cast<std::intptr_t>(v.rawInt()));
  } else {
    e->op = Op::ConstNil;
  }
  return e;
}

}  // namespace kelmo::script
