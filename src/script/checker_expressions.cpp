// Expressions: names, members, casts, indexing and operators (calls are checked in
// checker_calls.cpp). Each function resolves one node in place: its type and the exact operation.
#include "script/checker_impl.h"

namespace kelmo::script {

// name -> symbol: the routine's scope, those of the routines around it, then the globals
Symbol* Checker::Impl::lookup(const std::string& lower, int* hops) {
  // out counts the scopes passed on the way out. A name found in the routine around the current
  // one gives hops = 1. Globals report 0 because they are reached by their slot, not through
  // frames.
  int out = 0;
  for (RoutineScope* sc = routineScope; sc != nullptr; sc = sc->outer, ++out) {
    auto it = sc->names.find(lower);
    if (it == sc->names.end()) continue;
    if (hops != nullptr) *hops = out;
    return &it->second;
  }
  if (hops != nullptr) *hops = 0;
  auto it = globals.find(lower);
  return it != globals.end() ? &it->second : nullptr;
}

// The scope of the routine `hops` levels around the current one.
RoutineScope* Checker::Impl::scopeOut(int hops) const {
  RoutineScope* sc = routineScope;
  // The walk stops early when the chain ends, so asking for more hops than there are enclosing
  // routines returns nullptr.
  for (; hops > 0 && sc != nullptr; --hops) sc = sc->outer;
  return sc;
}

// The innermost 'with' that opened a field, property or method of this name: it hides
// outer ones, locals and globals alike.
const WithEntry* Checker::Impl::withMember(const std::string& lower) const {
  // The walk goes from the back of withs, the last one opened, outward. Record entries match a
  // field name; class entries match a property or a method, but never a constructor.
  for (auto w = withs.rbegin(); w != withs.rend(); ++w) {
    if (w->record) {
      for (const Field& f : w->record->type->fields)
        if (lowerName(f.name) == lower) return &*w;
      continue;
    }
    if (w->cls->findProperty(lower) != nullptr) return &*w;
    if (const Routine* m = w->cls->findMethod(lower); m != nullptr && m->kind != RoutineKind::Constructor) return &*w;
  }
  return nullptr;
}

// A field of a record a 'with' opened: that field of the designator.
void Checker::Impl::withField(ExprPtr& e, const WithEntry& w) {
  e->kids.clear();
  // Each use gets its own copy of the with's designator, because recordField appends an index kid
  // and each node must own its subtree.
  e->kids.push_back(cloneExpr(*w.record));
  recordField(e);
}

// The object a 'with' opened, as an expression reading its temporary.
ExprPtr Checker::Impl::withObject(const WithEntry& w, int row, int col) {
  auto e = std::make_unique<Expr>();
  // The with stored its object in a slot; it is read as a global or a local according to where
  // that slot was made.
  e->op = w.global ? Op::Global : Op::Local;
  e->slot = w.slot;
  e->type = w.cls->type;
  e->row = row;
  e->col = col;
  return e;
}

// A value slot in the current frame (routine) or among the globals.
int Checker::Impl::newSlot() {
  // Each call takes the next slot: from the routine's frame while a routine is checked, otherwise
  // from the globals.
  if (routine != nullptr) return routine->frameSize++;
  return p.globalCount++;
}

// variable = name | variable "[" index "]" | variable "." field
bool Checker::Impl::isLvalue(const Expr& e) {
  // Only variables, reference parameters, outer accesses, and elements or fields reached from them
  // are lvalues. A string's character, a call or a property read is not.
  switch (e.op) {
    case Op::Local:
    case Op::Global:
    case Op::RefParam:
    case Op::Outer:
    case Op::OuterRef: return true;
    case Op::Element: return isLvalue(*e.kid(0));
    default: return false;
  }
}

// Resolves a node to its operation and type.
void Checker::Impl::setType(Expr& e, Op op, const Type* t) {
  e.op = op;
  e.type = t;
}

// Wraps e in a conversion node.
ExprPtr Checker::Impl::convert(ExprPtr e, Op op, const Type* t) {
  auto c = std::make_unique<Expr>();
  c->op = op;
  c->type = t;
  c->row = e->row;
  c->col = e->col;
  c->kids.push_back(std::move(e));
  return c;
}

// Arrays of the same shape and element type.
bool Checker::Impl::sameArray(const Type* a, const Type* b) const {
  // Pointer equality also ends the recursion at element types that are not arrays. Two separately
  // declared array[1..3] of Integer match, array[0..2] of Integer does not, and a static array
  // never matches a dynamic one.
  if (a == b) return true;
  if (a->kind != TypeKind::Array || b->kind != TypeKind::Array) return false;
  if (a->dynamic || b->dynamic) return a->dynamic && b->dynamic && sameArray(a->element, b->element);
  return a->low == b->low && a->high == b->high && sameArray(a->element, b->element);
}

// Two ordinals of one type, as case labels, comparisons, set elements and stores need
// them: integers of any width together, and otherwise the same kind, an enumeration's
// values and subranges only with those of the same enumeration.
bool Checker::Impl::sameOrdinal(const Type* a, const Type* b) {
  // All integer widths share the Ordinal kind, so Byte and Int64 match. For an enumeration, the
  // values and subranges must share one base.
  if (!a->isOrdinal() || !b->isOrdinal() || a->kind != b->kind) return false;
  return a->kind != TypeKind::Enum || a->base == b->base;
}

// Whether a value of `from` may be stored into `to`, and how.
bool Checker::Impl::assignable(const Type* to, const Type* from) const {
  if (to == from) return true;
  // If either side is a Variant, the decision is left to variantAssignable; otherwise it depends
  // on the target's kind.
  if (to->kind == TypeKind::Variant || from->kind == TypeKind::Variant) return variantAssignable(to, from);
  switch (to->kind) {
    case TypeKind::Ordinal:
    case TypeKind::Char:
    case TypeKind::Boolean:
    case TypeKind::Enum: return sameOrdinal(to, from);
    // An integer may be stored into a float, but a float may not be stored into an integer.
    case TypeKind::Real: return from->kind == TypeKind::Real || from->kind == TypeKind::Ordinal;
    case TypeKind::String: return from->kind == TypeKind::String || from->kind == TypeKind::Char;
    case TypeKind::Class:
      // A class takes nil, its own class, or a class that derives from it.
      return from->kind == TypeKind::Nil || (from->kind == TypeKind::Class && from->cls->derivesFrom(to->cls));
    case TypeKind::Array:
      // An open parameter takes a static or dynamic array whose element type matches; any other
      // array target needs the same shape.
      if (to->openParam && from->kind == TypeKind::Array) return sameArray(to->element, from->element);
      return sameArray(to, from);
    case TypeKind::Procedural:
      return from->kind == TypeKind::Nil ||
             (from->kind == TypeKind::Procedural && sameSignature(*to->signature, *from->signature));
    case TypeKind::Set:
      // The empty set literal fits any set type; other sets need matching element types.
      return from == p.tEmptySet || (from->kind == TypeKind::Set && from->element != nullptr &&
                                     to->element != nullptr && sameOrdinal(from->element, to->element));
    default: return false;
  }
}

// Converts a checked expression for a store into `to`, or reports the mismatch.
bool Checker::Impl::coerce(ExprPtr& e, const Type* to) {
  // Except for a procedural target, the value first goes through callIfProcedural, as binary does
  // for F + 1. A failure there stops the store.
  if (to->kind != TypeKind::Procedural) callIfProcedural(e);
  if (failed(e)) return false;
  const Type* from = e->type;
  if (!assignable(to, from)) {
    error(*e, "Incompatible types: '" + to->name + "' and '" + from->name + "'");
    // A null type marks the failure, so callers that test failed() stop.
    e->type = nullptr;
    return false;
  }
  if (to->kind == TypeKind::Variant || from->kind == TypeKind::Variant) {
    if (to != from) e = variantConversion(std::move(e), to);
  } else if (to->kind == TypeKind::Real && from->kind == TypeKind::Ordinal) {
    // An integer constant is converted in place: ConstInt 3 becomes ConstReal 3.0, with no
    // IntToReal node added.
    if (e->op == Op::ConstInt) {
      e->op = Op::ConstReal;
      e->realValue = static_cast<double>(e->intValue);
      e->type = p.tReal;
    } else {
      e = convert(std::move(e), Op::IntToReal, p.tReal);
    }
  } else if (to->kind == TypeKind::Array && to->openParam && !from->dynamic) {
    e = convert(std::move(e), Op::ToOpenArray, to);
  } else if (to->kind == TypeKind::String && from->kind == TypeKind::Char) {
    // A Char constant is held as ConstInt, so 'A' with value 65 becomes the ConstString "A".
    if (e->op == Op::ConstInt) {
      e->op = Op::ConstString;
      e->text = std::string(1, static_cast<char>(e->intValue));
      e->type = p.tString;
    } else {
      e = convert(std::move(e), Op::CharToStr, p.tString);
    }
  }
  return true;
}

// expression = constant | name | member | call | index | binary | unary
void Checker::Impl::expression(ExprPtr& e) {
  switch (e->op) {
    case Op::ConstInt:
      // A node that already has a type is not typed again, so a Char made from a one-letter string
      // keeps its Char type.
      if (e->type != nullptr) return;  // already checked (a char from a one-letter string)
      // A literal that fits 32 bits is Integer, anything else Int64: 2147483647 is Integer,
      // 2147483648 is Int64.
      e->type = (e->intValue >= INT32_MIN && e->intValue <= INT32_MAX) ? p.tInteger : p.tInt64;
      return;
    case Op::ConstReal: e->type = p.tReal; return;
    case Op::ConstString:
      // A one-letter string literal becomes a Char constant holding its byte: 'A' becomes ConstInt
      // 65 of type Char. coerce turns it back into a string where a string is needed.
      if (e->text.size() == 1) {
        e->op = Op::ConstInt;
        e->intValue = static_cast<unsigned char>(e->text[0]);
        e->type = p.tChar;
      } else {
        e->type = p.tString;
      }
      return;
    case Op::ConstNil: e->type = p.tNil; return;
    case Op::Name: return name(e, false);
    case Op::Member: return member(e, {}, false, false);
    case Op::Apply: return apply(e, false);
    case Op::IndexOf: return index(e);
    case Op::Binary: return binary(e);
    case Op::Unary: return unary(e);
    case Op::SetLiteral: return setLiteral(e);
    case Op::Aggregate: return error(*e, "'(' ... ')' lists are allowed only as values of typed constants");
    case Op::SetRange: return error(*e, "Unexpected '..'");
    case Op::Formatted: return error(*e, "Write parameters ('X:8:3') are allowed only in Write, WriteLn and Str");
    default: return;  // already resolved
  }
}

// value for a store into `to`: "[a, b]" builds an open or dynamic array there, and a
// routine's name is the routine itself where a procedural value is expected
bool Checker::Impl::valueFor(ExprPtr& e, const Type* to) {
  // "[a, b]" stored into a dynamic array is built as an array, not as a set. If routineValue does
  // not take a routine's name, the value is checked normally.
  if (e->op == Op::SetLiteral && to->kind == TypeKind::Array && to->dynamic) return arrayLiteral(e, to);
  if (to->kind == TypeKind::Procedural && routineValue(e, to)) return !failed(e);
  expectValue(e);
  return coerce(e, to);
}

// "[" item {"," item} "]" as an open array, a dynamic array or an "array of const"
bool Checker::Impl::arrayLiteral(ExprPtr& e, const Type* to) {
  for (auto& item : e->kids) {
    if (item->op == Op::SetRange) {
      error(*item, "'..' is not allowed in an array constructor");
      return false;
    }
    // An item of a procedural element type goes through valueFor, so a routine's name becomes the
    // routine itself rather than a call.
    if (to->element->kind == TypeKind::Procedural) {
      if (!valueFor(item, to->element)) return false;
      continue;
    }
    expectValue(item);
    callIfProcedural(item);
    if (failed(item)) return false;
    // In an array of const, a char becomes a string; sets, records, arrays and procedural values
    // are refused; other kinds are kept.
    if (to->element == p.tConstItem) {
      TypeKind k = item->type->kind;
      if (k == TypeKind::Char) coerce(item, p.tString);
      else if (k == TypeKind::Set || k == TypeKind::Record || k == TypeKind::Array || k == TypeKind::Procedural) {
        error(*item, "A value of type '" + item->type->name + "' cannot be passed in an array of const");
        return false;
      }
    } else if (!coerce(item, to->element)) {
      return false;
    }
  }
  e->op = Op::MakeArray;
  e->type = to;
  return true;
}

// set = "[" [element {"," element}] "]";  element = expr [".." expr]
void Checker::Impl::setLiteral(ExprPtr& e) {
  // The first bound fixes the element type, and every later bound must be of the same ordinal
  // type.
  const Type* element = nullptr;
  std::vector<ExprPtr> flat;
  for (auto& el : e->kids) {
    std::vector<ExprPtr> bounds;
    if (el->op == Op::SetRange) {
      bounds.push_back(std::move(el->kids[0]));
      bounds.push_back(std::move(el->kids[1]));
    } else {
      bounds.push_back(std::move(el));
    }
    for (auto& bnd : bounds) {
      expectValue(bnd);
      if (failed(bnd)) return;
      if (!bnd->type->isOrdinal()) return error(*bnd, "Ordinal type required in a set, not '" + bnd->type->name + "'");
      if (element == nullptr) element = bnd->type;
      if (!sameOrdinal(bnd->type, element))
        return error(*bnd, "Incompatible types: '" + element->name + "' and '" + bnd->type->name + "'");
    }
    flat.push_back(std::move(bounds[0]));
    // flat holds a (low, high) pair for each element, with a null high for a single value: [1,
    // 3..5] gives 1, null, 3, 5.
    flat.push_back(bounds.size() == 2 ? std::move(bounds[1]) : nullptr);
  }
  e->kids = std::move(flat);
  e->op = Op::MakeSet;
  // [] has no element type and gets the shared empty set type, which assignable accepts for any
  // set.
  if (element == nullptr) {
    e->type = p.tEmptySet;
    return;
  }
  // The element type is widened: any integer to byte, an enumeration or its subrange to the base,
  // a char to Char, anything else to Boolean. So [1, 2] is a set of byte.
  if (element->kind == TypeKind::Ordinal) {
    auto it = p.typeNames.find("byte");
    element = it->second;
  } else if (element->kind == TypeKind::Enum) {
    element = element->base;
  } else if (element->kind == TypeKind::Char) {
    element = p.tChar;
  } else {
    element = p.tBoolean;
  }
  e->type = makeSetType(element);
}

// An expression that has a value (not a procedure call).
void Checker::Impl::expectValue(ExprPtr& e) {
  expression(e);
  // A Void type means a procedure call used as a value; it is reported and marked as failed.
  if (!failed(e) && e->type->kind == TypeKind::Void) {
    error(*e, "Expression expected: '" + e->text + "' has no value");
    e->type = nullptr;
  }
}

// identifier
void Checker::Impl::name(ExprPtr& e, bool statement) {
  std::string lower = lowerName(e->text);
  // with members are checked before lookup, so they hide locals and globals of the same name. A
  // record gives a field, a property is read from the with's object, and anything else is one of
  // its methods.
  if (const WithEntry* w = withMember(lower)) {
    if (w->record) return withField(e, *w);
    if (const Property* prop = w->cls->findProperty(lower)) {
      if (!prop->readable) return error(*e, "Property '" + prop->name + "' is write-only");
      int row = e->row, col = e->col;
      e->op = Op::ReadProperty;
      e->property = prop;
      e->type = prop->type;
      e->kids.push_back(withObject(*w, row, col));
      return;
    }
    return callMethod(e, w->cls->findMethod(lower), withObject(*w, e->row, e->col), {}, statement);
  }
  int hops = 0;
  Symbol* s = lookup(lower, &hops);
  if (s == nullptr) return error(*e, unknownName(e->text));
  s->used = true;
  switch (s->kind) {
    case Symbol::Variable:
      // A variable found in an enclosing routine (hops > 0) is an Outer access, and reachOut is
      // given the hop count; globals ignore hops.
      setType(*e, s->global ? Op::Global : hops > 0 ? Op::Outer : Op::Local, s->type);
      e->slot = s->slot;
      if (hops > 0) reachOut(*e, hops);
      return;
    case Symbol::RefParam:
      setType(*e, hops > 0 ? Op::OuterRef : Op::RefParam, s->type);
      e->slot = s->slot;
      if (hops > 0) reachOut(*e, hops);
      return;
    case Symbol::Constant: {
      // A constant's name is replaced by a literal node holding its value.
      auto c = constantNode(s->constValue, s->type, e->row, e->col);
      e = std::move(c);
      return;
    }
    case Symbol::TypeName: return error(*e, "Expression expected but type '" + e->text + "' found");
    // A bare routine name is a call with no arguments, and the statement flag lets a procedure
    // stand as a statement.
    case Symbol::RoutineName: return callNamed(e, *s, {}, statement);
    case Symbol::BuiltinName: return builtin(e, s->builtin, {}, statement);
  }
}

// base "." name, with the arguments of an enclosing call
void Checker::Impl::member(ExprPtr& e, std::vector<ExprPtr> args, bool hasArgs, bool statement) {
  Expr* base = e->kid(0);
  std::string lower = lowerName(e->text);
  // Type.Name is a constructor call on that class, unless a with member of the same name hides the
  // type.
  if (base->op == Op::Name) {
    Symbol* s = lookup(lowerName(base->text));
    bool shadowed = withMember(lowerName(base->text)) != nullptr;
    if (!shadowed && s != nullptr && s->kind == Symbol::TypeName) {
      if (s->type->kind != TypeKind::Class) return error(*e, "'" + base->text + "' is not a class");
      Routine* ctor = s->type->cls->findMethod(lower);
      if (ctor == nullptr || ctor->kind != RoutineKind::Constructor)
        return error(*e, "Unknown constructor '" + e->text + "' of class '" + s->type->cls->name + "'");
      e->op = Op::CallConstructor;
      e->routine = ctor;
      e->cls = s->type->cls;
      e->kids.clear();
      // If the arguments fail, the node is left with no type, which marks it as failed.
      if (!arguments(*e, ctor, args, ctor->name)) return;
      e->type = s->type;
      return;
    }
  }
  expectValue(e->kids[0]);
  if (failed(e->kids[0])) return;
  const Type* bt = e->kids[0]->type;
  // A record member is a field. With arguments, the field must hold a procedural value, which is
  // then called.
  if (bt->kind == TypeKind::Record) {
    recordField(e);
    if (!hasArgs || failed(e)) return;
    if (e->type->kind != TypeKind::Procedural) return error(*e, "'" + e->text + "' is a field, not a routine");
    ExprPtr callee = std::move(e);
    return callIndirect(e, std::move(callee), std::move(args), statement);
  }
  if (bt->kind != TypeKind::Class)
    return error(*e, "'" + e->text + "' is not a member: a class is required before '.', not '" + bt->name + "'");
  // Properties are looked up before methods. Only readable properties without an index are read
  // here; indexed ones are handled through index and indexedProperty.
  if (const Property* prop = bt->cls->findProperty(lower)) {
    if (hasArgs) return error(*e, "Property '" + prop->name + "' takes no arguments");
    if (!prop->indexParams.empty()) return error(*e, "Property '" + prop->name + "' needs an index: '[' expected");
    if (!prop->readable) return error(*e, "Property '" + prop->name + "' is write-only");
    e->op = Op::ReadProperty;
    e->property = prop;
    e->type = prop->type;
    return;
  }
  Routine* m = bt->cls->findMethod(lower);
  if (m == nullptr) return error(*e, "Unknown member '" + e->text + "' of class '" + bt->cls->name + "'");
  if (m->kind == RoutineKind::Constructor)
    return error(*e, "Constructor '" + m->name + "' must be called on the class, not on an object");
  ExprPtr object = std::move(e->kids[0]);
  e->kids.clear();
  callMethod(e, m, std::move(object), std::move(args), statement);
}

// record "." field: an element of the record's field array
void Checker::Impl::recordField(ExprPtr& e) {
  const Type* rt = e->kids[0]->type;
  std::size_t i = 0;
  while (i < rt->fields.size() && !sameName(rt->fields[i].name, e->text)) ++i;
  if (i == rt->fields.size()) return error(*e, "Unknown field '" + e->text + "' of record");
  auto index = std::make_unique<Expr>();
  index->op = Op::ConstInt;
  index->intValue = static_cast<std::int64_t>(i);
  index->type = p.tInteger;
  index->row = e->row;
  index->col = e->col;
  e->kids.push_back(std::move(index));
  e->op = Op::Element;
  e->type = rt->fields[i].type;
}

// object "[" index {"," index} "]" or object "." property "[" ... "]": an indexed property
bool Checker::Impl::indexedProperty(ExprPtr& e) {
  // Returns true when e was handled as a property, even if an error was reported, and false when
  // index should go on with ordinary indexing.
  Expr* target = e->kid(0);
  const Property* prop = nullptr;
  ExprPtr object;
  if (target->op == Op::Member) {
    expectValue(target->kids[0]);
    if (failed(target->kids[0])) return true;
    const Type* bt = target->kids[0]->type;
    if (bt->kind != TypeKind::Class) return false;
    prop = bt->cls->findProperty(lowerName(target->text));
    if (prop == nullptr || prop->indexParams.empty()) return false;
    object = std::move(target->kids[0]);
  } else {
    expectValue(e->kids[0]);
    if (failed(e->kids[0])) return true;
    const Type* bt = e->kids[0]->type;
    if (bt->kind != TypeKind::Class) return false;
    // A class inherits its parent's default property (TStringList that of TStrings).
    for (const ClassInfo* c = bt->cls; c != nullptr && prop == nullptr; c = c->parent) prop = c->defaultProperty;
    if (prop == nullptr) {
      error(*e, "Class '" + bt->cls->name + "' has no default property: '[' cannot follow it");
      return true;
    }
    object = std::move(e->kids[0]);
  }
  if (!prop->readable) {
    error(*e, "Property '" + prop->name + "' is write-only");
    return true;
  }
  std::vector<ExprPtr> indices;
  for (std::size_t i = 1; i < e->kids.size(); ++i) indices.push_back(std::move(e->kids[i]));
  // The count must match exactly: Grid[1] on a two-index property reports that it takes 2
  // index(es).
  if (indices.size() != prop->indexParams.size()) {
    error(*e, "Property '" + prop->name + "' takes " + std::to_string(prop->indexParams.size()) + " index(es)");
    return true;
  }
  e->kids.clear();
  e->kids.push_back(std::move(object));
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // Each index is converted to its parameter's type, like an argument passed by value.
    if (!valueFor(indices[i], prop->indexParams[i].type)) return true;
    e->kids.push_back(std::move(indices[i]));
  }
  e->op = Op::ReadProperty;
  e->property = prop;
  e->type = prop->type;
  return true;
}

// A const parameter or typed constant (or an element of one) cannot be assigned.
bool Checker::Impl::isReadOnly(const Expr& e) {
  // A field of a record that a with holds as a temporary is read-only. Otherwise the Element chain
  // leads to the base variable, whose readOnly flag decides.
  if (isWithValue(e)) return true;
  const Expr* base = &e;
  while (base->op == Op::Element) base = base->kid(0);
  // Reference parameters and outer references stop here and count as writable.
  if (base->op != Op::Local && base->op != Op::Global && base->op != Op::Outer) return false;
  if (base->op == Op::Global) {  // typed constants
    // A global is found by scanning all globals for the variable with this slot.
    for (const auto& [k, s] : globals)
      if (s.kind == Symbol::Variable && s.global && s.slot == base->slot) return s.readOnly;
    return false;
  }
  // Locals are searched in the scope base->hops levels out for an Outer access, and in the current
  // scope otherwise.
  if (const RoutineScope* sc = scopeOut(base->op == Op::Outer ? base->hops : 0))
    for (const auto& [k, s] : sc->names)
      if (s.kind == Symbol::Variable && !s.global && s.slot == base->slot) return s.readOnly;
  return false;
}

// A field of a record value that a 'with' holds in a temporary (a function's result).
bool Checker::Impl::isWithValue(const Expr& e) const {
  const Expr* base = &e;
  while (base->op == Op::Element) base = base->kid(0);
  // Matches the with entries whose designator has the same op and slot as the base variable of e.
  for (const auto& w : withs)
    if (w.record && w.readOnly && w.record->op == base->op && w.record->slot == base->slot &&
        (base->op == Op::Local || base->op == Op::Global))
      return true;
  return false;
}

// type "(" expr ")": ordinal, float, string, variant and class casts
void Checker::Impl::typeCast(ExprPtr& e, const Type* t, std::vector<ExprPtr> args) {
  if (args.size() != 1) return error(*e, "A type cast takes one argument");
  expectValue(args[0]);
  if (failed(args[0])) return;
  const Type* from = args[0]->type;
  // Double(v), Integer(v), string(v), Variant(x): the conversions that assignment makes.
  if ((t->kind == TypeKind::Variant) != (from->kind == TypeKind::Variant) && variantAssignable(t, from)) {
    const int row = e->row, col = e->col;
    e = variantConversion(std::move(args[0]), t);
    e->row = row;
    e->col = col;
    return;
  }
  // Variant(v) of a Variant is just v.
  if (t->kind == TypeKind::Variant && from->kind == TypeKind::Variant) {
    e = std::move(args[0]);
    return;
  }
  // Any ordinal may be cast to any other, as in Char(65) or Integer(Red), through an OrdinalCast
  // node.
  if (t->isOrdinal() && from->isOrdinal()) {
    e = convert(std::move(args[0]), Op::Builtin, t);
    e->builtin = Builtin::OrdinalCast;
    return;
  }
  // A Real cast of a number is a plain conversion, so Real(3) of a constant folds to 3.0.
  if (t->kind == TypeKind::Real && from->isNumeric()) {
    e = std::move(args[0]);
    coerce(e, p.tReal);
    return;
  }
  // A class cast becomes an AsClass node for the target class; no relation between the two classes
  // is checked here.
  if (t->kind == TypeKind::Class && from->kind == TypeKind::Class) {
    e = convert(std::move(args[0]), Op::AsClass, t);
    e->cls = t->cls;
    return;
  }
  if (t->kind == TypeKind::String && (from->kind == TypeKind::String || from->kind == TypeKind::Char)) {
    e = std::move(args[0]);
    coerce(e, p.tString);
    return;
  }
  // Any other pair, such as Integer('5') or Real(True), is refused.
  error(*e, "Invalid type cast from '" + from->name + "' to '" + t->name + "'");
}

// base "[" index {"," index} "]"
void Checker::Impl::index(ExprPtr& e) {
  // Indexed properties are tried first; what is left is indexing of an array or a string.
  if (indexedProperty(e)) return;
  expectValue(e->kids[0]);
  if (failed(e->kids[0])) return;
  ExprPtr base = std::move(e->kids[0]);
  // A[i, j] becomes nested Element nodes, as if written A[i][j]. A string index gives StrChar, and
  // a further index on that Char is an error.
  for (std::size_t i = 1; i < e->kids.size(); ++i) {
    ExprPtr idx = std::move(e->kids[i]);
    expectValue(idx);
    if (failed(idx)) return;
    if (base->type->kind == TypeKind::Array) {
      if (!idx->type->isOrdinal())
        return error(*idx, "Incompatible types: 'integer' and '" + idx->type->name + "'");
      if (base->type->element == p.tConstItem)
        return error(*idx, "Elements of an array of const are read by the routine it is passed to");
      auto el = std::make_unique<Expr>();
      // shared is set on an element of a dynamic array.
      el->shared = base->type->dynamic;
      el->op = Op::Element;
      el->type = base->type->element;
      el->row = idx->row;
      el->col = idx->col;
      el->kids.push_back(std::move(base));
      el->kids.push_back(std::move(idx));
      base = std::move(el);
    } else if (base->type->kind == TypeKind::String) {
      // A string's index must be an integer; a Char or enumeration is refused even though it is
      // ordinal.
      if (idx->type->kind != TypeKind::Ordinal)
        return error(*idx, "Incompatible types: 'integer' and '" + idx->type->name + "'");
      auto ch = std::make_unique<Expr>();
      ch->op = Op::StrChar;
      ch->type = p.tChar;
      ch->row = idx->row;
      ch->col = idx->col;
      ch->kids.push_back(std::move(base));
      ch->kids.push_back(std::move(idx));
      base = std::move(ch);
    } else {
      return error(*e, "Array type required but '" + base->type->name + "' found");
    }
  }
  e = std::move(base);
}

// Integer promotion: 64 bits when either side is wider than integer.
const Type* Checker::Impl::integerResult(const Type* a, const Type* b) const {
  // An unsigned 32-bit type counts as wide: Byte + Integer gives Integer, Cardinal + Integer gives
  // Int64.
  auto wide = [&](const Type* t) { return t->bits == 64 || (t->bits == 32 && !t->isSigned); };
  return wide(a) || wide(b) ? p.tInt64 : p.tInteger;
}

// Incompatible operand types of a binary operator.
void Checker::Impl::binaryMismatch(Expr& e, const Type* a, const Type* b) {
  error(e, "Incompatible types: '" + a->name + "' and '" + b->name + "'" +
               " for operator " + spelling(tok(e.syntaxOp)));
  e.type = nullptr;
}

// binary = expr ("+" | "-" | "*" | "/" | "div" | "mod" | "shl" | "shr" | "and" | "or" | "xor" | relop) expr
void Checker::Impl::binary(ExprPtr& e) {
  Tok opTok = tok(e->syntaxOp);
  if (opTok == Tok::In) return inSet(e);
  if (opTok == Tok::Is || opTok == Tok::As) return classTest(e, opTok);
  bool equality = opTok == Tok::Equal || opTok == Tok::NotEqual;
  // Only for = and <> with exactly one side a routine's name: that name is taken as the routine
  // itself when the other side is procedural, and is called otherwise.
  bool named[2] = {equality && isRoutineName(*e->kid(0)), equality && isRoutineName(*e->kid(1))};
  if (named[0] != named[1]) {
    // "c = Square": a routine named beside a procedural value is that routine, not a call
    ExprPtr& other = e->kids[named[0] ? 1 : 0];
    expectValue(other);
    if (failed(other)) return;
    if (other->type->kind == TypeKind::Procedural) routineValue(e->kids[named[0] ? 0 : 1], nullptr);
    else expectValue(e->kids[named[0] ? 0 : 1]);
  } else {
    expectValue(e->kids[0]);
    expectValue(e->kids[1]);
  }
  if (failed(e->kids[0]) || failed(e->kids[1])) return;
  auto routineSide = [](const Type* t) { return t->kind == TypeKind::Procedural || t->kind == TypeKind::Nil; };
  // Unless both sides are procedural or nil in an equality, a parameterless function on either
  // side is called, so its result is what gets compared or computed.
  if (!(equality && routineSide(e->kids[0]->type) && routineSide(e->kids[1]->type))) {
    // F + 1, where F is a function without parameters: its result
    callIfProcedural(e->kids[0]);
    callIfProcedural(e->kids[1]);
    if (failed(e->kids[0]) || failed(e->kids[1])) return;
  }
  const Type* a = e->kids[0]->type;
  const Type* b = e->kids[1]->type;
  if (a->kind == TypeKind::Variant || b->kind == TypeKind::Variant) return variantOperator(e, opTok);
  auto both = [&](TypeKind k) { return a->kind == k && b->kind == k; };
  bool ints = both(TypeKind::Ordinal);
  bool nums = a->isNumeric() && b->isNumeric();
  bool texts = (a->kind == TypeKind::String || a->kind == TypeKind::Char) &&
               (b->kind == TypeKind::String || b->kind == TypeKind::Char);
  auto toReal = [&]() {
    coerce(e->kids[0], p.tReal);
    coerce(e->kids[1], p.tReal);
  };
  auto toString = [&]() {
    coerce(e->kids[0], p.tString);
    coerce(e->kids[1], p.tString);
  };
  // Two sets are handled before the switch, so + - * and comparisons mean set operations for them.
  if (a->kind == TypeKind::Set && b->kind == TypeKind::Set) return setOperation(e, opTok, a, b);
  switch (opTok) {
    case Tok::Plus:
      if (ints) return intOp(*e, Op::AddI, a, b);
      // Mixed numbers are computed as floats: 1 + 2.5 is AddR.
      if (nums) return toReal(), setType(*e, Op::AddR, p.tReal);
      // Chars and strings concatenate: 'a' + 'b' gives the string 'ab'.
      if (texts) return toString(), setType(*e, Op::Concat, p.tString);
      return binaryMismatch(*e, a, b);
    case Tok::Minus:
      if (ints) return intOp(*e, Op::SubI, a, b);
      if (nums) return toReal(), setType(*e, Op::SubR, p.tReal);
      return binaryMismatch(*e, a, b);
    case Tok::Star:
      if (ints) return intOp(*e, Op::MulI, a, b);
      if (nums) return toReal(), setType(*e, Op::MulR, p.tReal);
      return binaryMismatch(*e, a, b);
    case Tok::Slash:
      // / always divides as floats, so 7 / 2 gives 3.5.
      if (nums) return toReal(), setType(*e, Op::DivR, p.tReal);
      return binaryMismatch(*e, a, b);
    case Tok::Div:
      if (ints) return intOp(*e, Op::DivI, a, b);
      return binaryMismatch(*e, a, b);
    case Tok::Mod:
      if (ints) return intOp(*e, Op::ModI, a, b);
      return binaryMismatch(*e, a, b);
    case Tok::Shl:
    case Tok::Shr:
      if (ints) {
        intOp(*e, opTok == Tok::Shl ? Op::ShlI : Op::ShrI, a, b);
        // The result type follows the left operand only: Int64 shl Integer stays Int64, while
        // Integer shl Int64 is Integer wrapped to 32 bits.
        e->type = a->bits == 64 ? p.tInt64 : p.tInteger;
        e->wrapTo32 = e->type == p.tInteger;
        return;
      }
      return binaryMismatch(*e, a, b);
    case Tok::And:
    case Tok::Or:
    case Tok::Xor: {
      Op op = opTok == Tok::And ? Op::AndI : opTok == Tok::Or ? Op::OrI : Op::XorI;
      // Two Booleans give a logical operation; two integers give a bitwise one through intOp.
      if (both(TypeKind::Boolean)) return setType(*e, op, p.tBoolean);
      if (ints) return intOp(*e, op, a, b);
      return binaryMismatch(*e, a, b);
    }
    case Tok::Equal: case Tok::NotEqual: case Tok::Less: case Tok::LessEqual:
    case Tok::Greater: case Tok::GreaterEqual: return comparison(e, opTok, a, b);
    default: return binaryMismatch(*e, a, b);
  }
}

// set operation = set ("+" | "-" | "*" | "=" | "<>" | "<=" | ">=") set
void Checker::Impl::setOperation(ExprPtr& e, Tok opTok, const Type* a, const Type* b) {
  // When one side is [], the other side's type is used. When both are [], t is the empty set type
  // and the check passes by pointer equality.
  const Type* t = a == p.tEmptySet ? b : a;
  if (!assignable(t, a == t ? b : a)) return binaryMismatch(*e, a, b);
  switch (opTok) {
    case Tok::Plus: return setType(*e, Op::SetUnion, t);
    case Tok::Minus: return setType(*e, Op::SetDiff, t);
    case Tok::Star: return setType(*e, Op::SetInter, t);
    case Tok::Equal: return setType(*e, Op::EqSet, p.tBoolean);
    case Tok::NotEqual: return setType(*e, Op::NeSet, p.tBoolean);
    case Tok::LessEqual: return setType(*e, Op::SubSet, p.tBoolean);
    case Tok::GreaterEqual: return setType(*e, Op::SuperSet, p.tBoolean);
    // < and > are not offered for sets.
    default: return binaryMismatch(*e, a, b);
  }
}

// An integer operation; integer results wrap to 32 bits.
void Checker::Impl::intOp(Expr& e, Op op, const Type* a, const Type* b) {
  e.op = op;
  e.type = integerResult(a, b);
  // Only an Integer result wraps: Integer * Integer wraps to 32 bits, while anything involving
  // Int64 does not.
  e.wrapTo32 = e.type == p.tInteger;
}

// relop = "=" | "<>" | "<" | "<=" | ">" | ">="
void Checker::Impl::comparison(ExprPtr& e, Tok opTok, const Type* a, const Type* b) {
  // k indexes the three tables in the order =, <>, <, <=, >, >=; any other operator falls to 5,
  // which is >=.
  int k = opTok == Tok::Equal ? 0 : opTok == Tok::NotEqual ? 1 : opTok == Tok::Less ? 2
        : opTok == Tok::LessEqual ? 3 : opTok == Tok::Greater ? 4 : 5;
  static const Op intOps[] = {Op::EqI, Op::NeI, Op::LtI, Op::LeI, Op::GtI, Op::GeI};
  static const Op realOps[] = {Op::EqR, Op::NeR, Op::LtR, Op::LeR, Op::GtR, Op::GeR};
  static const Op strOps[] = {Op::EqS, Op::NeS, Op::LtS, Op::LeS, Op::GtS, Op::GeS};
  // Ordinals of one type, including chars, booleans and enumerations, compare as integers. A Char
  // against a string goes to the string compare below.
  if (sameOrdinal(a, b))
    return setType(*e, intOps[k], p.tBoolean);
  // An integer against a float is compared as two floats.
  if (a->isNumeric() && b->isNumeric()) {
    coerce(e->kids[0], p.tReal);
    coerce(e->kids[1], p.tReal);
    return setType(*e, realOps[k], p.tBoolean);
  }
  bool textA = a->kind == TypeKind::String || a->kind == TypeKind::Char;
  bool textB = b->kind == TypeKind::String || b->kind == TypeKind::Char;
  if (textA && textB) {
    coerce(e->kids[0], p.tString);
    coerce(e->kids[1], p.tString);
    return setType(*e, strOps[k], p.tBoolean);
  }
  // Procedural values are equal when they hold the same routine (or both nil).
  bool routineA = a->kind == TypeKind::Procedural || a->kind == TypeKind::Nil;
  bool routineB = b->kind == TypeKind::Procedural || b->kind == TypeKind::Nil;
  // Procedural values support only = and <>, and at least one side must be procedural. nil = nil
  // falls through to the object compare.
  if (routineA && routineB && (a->kind == TypeKind::Procedural || b->kind == TypeKind::Procedural) && k <= 1)
    return setType(*e, intOps[k], p.tBoolean);
  bool objA = a->kind == TypeKind::Class || a->kind == TypeKind::Nil;
  bool objB = b->kind == TypeKind::Class || b->kind == TypeKind::Nil;
  if (objA && objB && k <= 1) return setType(*e, k == 0 ? Op::EqO : Op::NeO, p.tBoolean);
  binaryMismatch(*e, a, b);
}

// value "in" "[" element {"," element} "]"
void Checker::Impl::inSet(ExprPtr& e) {
  expectValue(e->kids[0]);
  if (failed(e->kids[0])) return;
  const Type* t = e->kids[0]->type;
  if (!t->isOrdinal()) return error(*e->kids[0], "Ordinal type required before 'in'");
  // A right side that is not a literal must be a set whose element matches; the empty set, with no
  // element type, accepts any ordinal.
  if (e->kids[1]->op != Op::SetLiteral) {
    expectValue(e->kids[1]);
    if (failed(e->kids[1])) return;
    const Type* st = e->kids[1]->type;
    if (st->kind != TypeKind::Set) return error(*e->kids[1], "Set expected after 'in', not '" + st->name + "'");
    if (st->element != nullptr && !sameOrdinal(st->element, t))
      return error(*e->kids[0], "Incompatible types: '" + t->name + "' and '" + st->element->name + "'");
    return setType(*e, Op::InSetValue, p.tBoolean);
  }
  // A literal right side is never built as a set: x in [1, 3..5] becomes the kids x, 1, null, 3,
  // 5, and each bound must match x's own type without widening.
  std::vector<ExprPtr> flat;
  flat.push_back(std::move(e->kids[0]));
  for (auto& el : e->kids[1]->kids) {
    std::vector<ExprPtr> bounds;
    if (el->op == Op::SetRange) {
      bounds.push_back(std::move(el->kids[0]));
      bounds.push_back(std::move(el->kids[1]));
    } else {
      bounds.push_back(std::move(el));
    }
    for (auto& bnd : bounds) {
      expectValue(bnd);
      if (failed(bnd)) return;
      if (!sameOrdinal(bnd->type, t)) return error(*bnd, "Incompatible types: '" + t->name + "' and '" + bnd->type->name + "'");
    }
    if (bounds.size() == 1) {
      flat.push_back(std::move(bounds[0]));
      flat.push_back(nullptr);  // single value: no upper bound
    } else {
      flat.push_back(std::move(bounds[0]));
      flat.push_back(std::move(bounds[1]));
    }
  }
  e->kids = std::move(flat);
  setType(*e, Op::InSet, p.tBoolean);
}

// expr ("is" | "as") class
void Checker::Impl::classTest(ExprPtr& e, Tok opTok) {
  expectValue(e->kids[0]);
  if (failed(e->kids[0])) return;
  if (e->kids[0]->type->kind != TypeKind::Class && e->kids[0]->type->kind != TypeKind::Nil)
    return error(*e->kids[0], "Object expected before '" + std::string(opTok == Tok::Is ? "is" : "as") + "'");
  Expr* c = e->kid(1);
  // The right side must be a bare class name; an expression there is refused.
  ClassInfo* cls = c->op == Op::Name ? findClass(c->text) : nullptr;
  if (cls == nullptr) return error(*c, "Class name expected");
  e->cls = cls;
  // The class name operand is dropped and kept in e->cls instead.
  e->kids.resize(1);
  if (opTok == Tok::Is) return setType(*e, Op::IsClass, p.tBoolean);
  setType(*e, Op::AsClass, cls->type);
}

// unary = ("not" | "-" | "+") factor | "@" factor
void Checker::Impl::unary(ExprPtr& e) {
  Tok opTok = tok(e->syntaxOp);
  if (opTok == Tok::At) return addressOf(e);
  expectValue(e->kids[0]);
  callIfProcedural(e->kids[0]);
  if (failed(e->kids[0])) return;
  const Type* t = e->kids[0]->type;
  if (t->kind == TypeKind::Variant) return variantPrefix(e, opTok);
  if (opTok == Tok::Not) {
    if (t->kind == TypeKind::Boolean) return setType(*e, Op::NotB, p.tBoolean);
    // not on an integer is bitwise and gives Int64 for a 64-bit operand, Integer otherwise.
    if (t->kind == TypeKind::Ordinal) return setType(*e, Op::NotI, t->bits == 64 ? p.tInt64 : p.tInteger);
  } else if (opTok == Tok::Minus) {
    if (t->kind == TypeKind::Ordinal) {
      // A negative literal is folded. Negation is done in unsigned arithmetic so that the lowest
      // Int64 does not overflow. The type is reset so the value is typed again: 2147483648 is
      // Int64, but its negation -2147483648 is Integer.
      if (e->kids[0]->op == Op::ConstInt) {
        auto k = std::move(e->kids[0]);
        k->intValue = static_cast<std::int64_t>(0ull - static_cast<std::uint64_t>(k->intValue));
        k->row = e->row;
        k->col = e->col;
        e = std::move(k);
        e->type = nullptr;
        return expression(e);
      }
      // Negating an unsigned or 64-bit operand gives Int64, since -Cardinal can fall below
      // Integer's range.
      return setType(*e, Op::NegI, t->bits == 64 || !t->isSigned ? p.tInt64 : p.tInteger);
    }
    if (t->kind == TypeKind::Real) return setType(*e, Op::NegR, p.tReal);
  } else if (opTok == Tok::Plus) {
    // Unary plus on a number drops the node and keeps its operand.
    if (t->isNumeric()) {
      auto k = std::move(e->kids[0]);
      e = std::move(k);
      return;
    }
  }
  // Every other case ends here, such as -'a' or not 1.5.
  error(*e, "Operator " + spelling(opTok) + " cannot be applied to '" + t->name + "'");
  e->type = nullptr;
}

}  // namespace kelmo::script
