// Calls: the callee of "name(args)", routines and methods with their arguments checked
// against the parameters, and the one routine an overloaded name stands for at a call.
// interpreter_calls.cpp runs what this resolves.
#include "script/checker_impl.h"
#include "script/memory_layout.h"

namespace kelmo::script {

// callee "(" args ")": a routine, a method, a type cast, or a procedural value
void Checker::Impl::apply(ExprPtr& e, bool statement) {
  std::vector<ExprPtr> args;
  for (std::size_t i = 1; i < e->kids.size(); ++i) args.push_back(std::move(e->kids[i]));
  ExprPtr callee = std::move(e->kids[0]);
  e->kids.clear();
  if (callee->op == Op::Member) {
    callee->row = e->row;
    callee->col = e->col;
    member(callee, std::move(args), true, statement);
    e = std::move(callee);
    return;
  }
  if (callee->op != Op::Name) {  // fs[i](x), Pick(k)(x)
    expectValue(callee);
    if (failed(callee)) return;
    if (callee->type->kind == TypeKind::Procedural) return callIndirect(e, std::move(callee), std::move(args), statement);
    return error(*callee, "Procedure or function expected before '('");
  }
  std::string lower = lowerName(callee->text);
  if (const WithEntry* w = withMember(lower)) {
    if (w->record) {
      withField(callee, *w);
      if (failed(callee)) return;
      if (callee->type->kind != TypeKind::Procedural) return error(*callee, "'" + callee->text + "' is a field, not a routine");
      return callIndirect(e, std::move(callee), std::move(args), statement);
    }
    if (w->cls->findProperty(lower)) return error(*callee, "Property '" + callee->text + "' takes no arguments");
    e->text = callee->text;
    return callMethod(e, w->cls->findMethod(lower), withObject(*w, e->row, e->col), std::move(args), statement);
  }
  Symbol* s = lookup(lower);
  if (s == nullptr) return error(*callee, unknownName(callee->text));
  s->used = true;
  e->text = callee->text;
  if (s->kind == Symbol::RoutineName && (lower == "assignfile" || lower == "assign") && !args.empty()) {
    // A typed file learns the size of its records as AssignFile names it.
    expectValue(args[0]);
    if (failed(args[0])) return;
    if (isTypedFile(args[0]->type)) {
      const Symbol* typed = lookup("_typedassign");
      if (typed == nullptr || typed->kind != Symbol::RoutineName)
        return error(*args[0], "Typed files are not offered here: no plug-in declares their routines");
      const Type* element = args[0]->type->element;
      args.push_back(constantNode(Value(byteSize(element)), p.tInteger, e->row, e->col));
      return callRoutine(e, typed->routine, std::move(args), statement);
    }
  }
  if (s->kind == Symbol::RoutineName && lower == "copy" && !args.empty()) {
    expectValue(args[0]);
    if (failed(args[0])) return;
    if (args[0]->type->kind == TypeKind::Array) return builtin(e, Builtin::Copy, std::move(args), statement);
  }
  switch (s->kind) {
    case Symbol::RoutineName: return callNamed(e, *s, std::move(args), statement);
    case Symbol::BuiltinName: return builtin(e, s->builtin, std::move(args), statement);
    case Symbol::TypeName: return typeCast(e, s->type, std::move(args));
    default:
      if (s->type == nullptr || s->type->kind != TypeKind::Procedural)
        return error(*callee, "'" + callee->text + "' is not a procedure or function");
      expression(callee);
      if (failed(callee)) return;
      return callIndirect(e, std::move(callee), std::move(args), statement);
  }
}


// A call of a routine by name: the routine itself, or the one of its overloads that the
// arguments fit best.
void Checker::Impl::callNamed(ExprPtr& e, const Symbol& s, std::vector<ExprPtr> args, bool statement) {
  Routine* r = s.overloads.empty() ? s.routine : chooseOverload(*e, s, args);
  if (r != nullptr) callRoutine(e, r, std::move(args), statement);
}

// overload choice: of the routines whose parameters take the arguments (count, types, var
// arguments of the very type), the one that needs the fewest and smallest conversions;
// two that fit equally well make the call ambiguous. An argument that may be read in
// several ways ("[1, 2]" as an open array or a set, a routine's name as a procedural value
// or a call) is left to the parameters of the overloads, and is checked once chosen.
Routine* Checker::Impl::chooseOverload(const Expr& at, const Symbol& s, std::vector<ExprPtr>& args) {
  std::vector<bool> open(args.size(), false);
  for (std::size_t i = 0; i < args.size(); ++i) {
    for (const Routine* r : s.overloads) {
      if (i >= r->params.size()) continue;
      const Type* t = r->params[i].type;
      if ((args[i]->op == Op::SetLiteral && t->kind == TypeKind::Array && t->dynamic) ||
          (t->kind == TypeKind::Procedural && (isRoutineName(*args[i]) || (args[i]->op == Op::Unary && tok(args[i]->syntaxOp) == Tok::At))))
        open[i] = true;
    }
    if (open[i]) continue;
    expectValue(args[i]);
    if (failed(args[i])) return nullptr;
  }
  Routine* best = nullptr;
  int bestCost = -1;
  bool tie = false;
  for (Routine* r : s.overloads) {
    int cost = overloadCost(*r, args, open);
    if (cost < 0) continue;
    if (best == nullptr || cost < bestCost) {
      best = r;
      bestCost = cost;
      tie = false;
    } else if (cost == bestCost) {
      tie = true;
    }
  }
  if (best == nullptr) {
    error(at, "There is no overloaded version of '" + s.routine->name + "' that can be called with these arguments");
    return nullptr;
  }
  if (tie) {
    error(at, "Ambiguous overloaded call to '" + s.routine->name + "'");
    return nullptr;
  }
  return best;
}

// How well the arguments fit a routine's parameters: 0 when every one is of its very
// type, more for each conversion (a wider integer, an integer to a float, a character to a
// string, a class to an ancestor), -1 when one does not fit at all.
int Checker::Impl::overloadCost(const Routine& r, const std::vector<ExprPtr>& args, const std::vector<bool>& open) const {
  std::size_t required = 0;
  for (const Param& prm : r.params)
    if (!prm.defaultValue) ++required;
  if (args.size() < required || args.size() > r.params.size()) return -1;
  int total = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Param& prm = r.params[i];
    const Type* pt = prm.type;
    if (open[i]) {
      bool fits = args[i]->op == Op::SetLiteral ? pt->kind == TypeKind::Array || pt->kind == TypeKind::Set
                                                : pt->kind == TypeKind::Procedural;
      if (!fits) return -1;
      total += 1;
      continue;
    }
    const Type* at = args[i]->type;
    if (at == pt || pt->kind == TypeKind::Void) continue;  // an untyped parameter takes a variable of any type
    if (prm.mode == ParamMode::Var) {
      bool identical = sameType(at, pt) || (pt->openParam && assignable(pt, at)) ||
                       (sameOrdinal(at, pt) && at->bits == pt->bits && at->isSigned == pt->isSigned) ||
                       (isTypedFile(at) && pt->kind == TypeKind::Class && pt->cls == p.cTypedFile);
      if (!identical) return -1;
      total += 1;
      continue;
    }
    if (!assignable(pt, at)) return -1;
    if (pt->kind == TypeKind::Ordinal && at->kind == TypeKind::Ordinal) {
      total += at->low >= pt->low && at->high <= pt->high ? 1 : 3;  // narrowing fits worst
    } else if (pt->kind == TypeKind::Class) {
      for (const ClassInfo* c = at->cls; c != nullptr && c != pt->cls; c = c->parent) ++total;
    } else if (pt->kind != at->kind) {
      total += 2;  // an integer as a float, a character as a string
    } else if (!sameOrdinal(at, pt)) {
      total += 1;
    }
  }
  return total;
}

// object "." method ["(" args ")"]
void Checker::Impl::callMethod(ExprPtr& e, Routine* m, ExprPtr object, std::vector<ExprPtr> args, bool statement) {
  e->op = Op::CallMethod;
  e->routine = m;
  e->kids.clear();
  e->kids.push_back(std::move(object));
  if (!arguments(*e, m, args, m->name)) return;
  finishCall(*e, m, statement, m->name);
}

// routine ["(" args ")"]; a nested routine's call also finds the frame it is nested in
void Checker::Impl::callRoutine(ExprPtr& e, Routine* r, std::vector<ExprPtr> args, bool statement) {
  e->op = r->isNative ? Op::CallNative : Op::CallScript;
  e->routine = r;
  e->ioChecksOff = r->isNative && !ioChecksAt(e->row, e->col);
  e->kids.clear();
  if (r->level > 0) reachOut(*e, routine->level - r->level + 1);
  if (!arguments(*e, r, args, r->name)) return;
  finishCall(*e, r, statement, r->name);
}

// I/O checking at a place in the script's text: on, unless the last switch before it
// turned it off.
bool Checker::Impl::ioChecksAt(int row, int col) const {
  bool on = true;
  if (ioSwitches == nullptr) return on;
  for (const IoChecksSwitch& s : *ioSwitches) {
    if (s.row > row || (s.row == row && s.col > col)) break;
    on = s.on;
  }
  return on;
}

// The call's type: the result, or no value for a procedure statement.
void Checker::Impl::finishCall(Expr& e, const Routine* r, bool statement, const std::string& shownName) {
  if (r->result != nullptr) {
    e.type = r->result;
  } else {
    e.type = p.tVoid;
    e.text = shownName;
    if (!statement) {
      error(e, "Procedure '" + shownName + "' has no value and cannot be used in an expression");
      e.type = nullptr;
    }
  }
}

// A native's "var Obj: TObject" takes a variable of any class, as an untyped var does
// (FreeAndNil): natives write back nil or the object they were given.
static bool nativeObjectVar(const Routine& r, const Param& prm) {
  return r.isNative && prm.type->kind == TypeKind::Class && prm.type->cls->parent == nullptr;
}

// Checks the arguments against the parameters and appends them to e.kids.
bool Checker::Impl::arguments(Expr& e, const Routine* r, std::vector<ExprPtr>& args, const std::string& shownName) {
  std::size_t required = 0;
  for (const auto& prm : r->params)
    if (!prm.defaultValue) ++required;
  if (args.size() < required) {
    error(e, "Not enough actual parameters for '" + shownName + "'");
    return false;
  }
  if (args.size() > r->params.size()) {
    error(*args[r->params.size()], "Too many actual parameters for '" + shownName + "'");
    return false;
  }
  bool ok = true;
  for (std::size_t i = 0; i < r->params.size(); ++i) {
    const Param& prm = r->params[i];
    if (i >= args.size()) {
      if (prm.type->kind == TypeKind::Variant) {
        e.kids.push_back(variantDefault(*prm.defaultValue));
        e.isVarArg.push_back(false);
        continue;
      }
      e.kids.push_back(constantNode(Value(), prm.type, e.row, e.col));
      auto& d = e.kids.back();
      const Expr& dv = *prm.defaultValue;
      d->op = dv.op;
      d->intValue = dv.intValue;
      d->realValue = dv.realValue;
      d->text = dv.text;
      d->routine = dv.routine;
      e.isVarArg.push_back(false);
      continue;
    }
    ExprPtr& a = args[i];
    if (prm.type->kind == TypeKind::Void) {  // a native's untyped parameter: a buffer
      if (!bufferArgument(a, prm)) ok = false;
      e.isVarArg.push_back(true);
    } else if (prm.mode == ParamMode::Var) {
      if (!varArgument(a, r, prm)) ok = false;
      if (a->op == Op::ToOpenArray) e.openArrayVar = true;
      e.isVarArg.push_back(true);
    } else {
      if (!valueFor(a, prm.type)) ok = false;
      e.isVarArg.push_back(false);
    }
    e.kids.push_back(std::move(a));
  }
  return ok;
}

// var argument = variable {"." field | "[" index "]"}, of the parameter's very type: the
// callee reads and writes that variable, field or element (the interpreter's references
// keep to it while the callee runs).
bool Checker::Impl::varArgument(ExprPtr& a, const Routine* r, const Param& prm) {
  expectValue(a);
  if (failed(a)) return false;
  if (!isLvalue(*a) || isReadOnly(*a)) {
    error(*a, isLvalue(*a) ? "Constant object cannot be passed as var parameter"
                           : "Variable required for var parameter '" + prm.name + "'");
    return false;
  }
  if (prm.type->openParam && !a->type->dynamic) {
    // A static array: the callee indexes it from 0, as it does any open array, in place.
    if (r->isNative) {
      error(*a, "Only a dynamic array can be passed as var open array parameter '" + prm.name + "' of a library routine");
      return false;
    }
    if (!assignable(prm.type, a->type)) {
      error(*a, "Types of actual and formal var parameters must be identical: '" + prm.type->name + "' and '" + a->type->name + "'");
      return false;
    }
    a = convert(std::move(a), Op::ToOpenArray, prm.type);
    return true;
  }
  const Type* at = a->type;
  const Type* pt = prm.type;
  bool identical = at == pt || sameType(at, pt) || (pt->openParam && assignable(pt, at)) || sameOrdinal(at, pt) ||
                   sameArray(at, pt) ||
                   (at->kind == TypeKind::Class && pt->kind == TypeKind::Class &&
                    (at->cls == pt->cls || (nativeObjectVar(*r, prm) && !isFileClass(at) && !isFileClass(pt))));
  // A script's typed file parameter takes files of its very records only.
  if (identical && isTypedFile(at) && isTypedFile(pt) && !sameType(at->element, pt->element)) identical = false;
  if (!identical) {
    error(*a, "Types of actual and formal var parameters must be identical: '" + pt->name + "' and '" + at->name + "'");
    return false;
  }
  noteResultAssigned(*a);
  return true;
}

}  // namespace kelmo::script
