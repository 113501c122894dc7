// Routines of the script, at the top level and nested at any depth: their headings, the
// scopes of their bodies, and the frames a nested routine reaches. A nested routine is
// checked inside the scope of the routine around it, so that its names resolve to that
// routine's parameters and locals (Outer, OuterRef) a known number of levels out.
#include "script/checker_impl.h"

#include <algorithm>

namespace kelmo::script {

// routine = heading ";" ["forward" ";"] | heading ";" block ";"
// The name goes into the scope the declaration stands in: the globals, or the locals of
// the routine whose block declares it (a nested routine, one level deeper). Routines
// declared "overload" share their name; a body after "forward" belongs to the routine of
// the same parameters.
void Checker::Impl::routineHeading(RoutineDecl& d, std::vector<PendingBody>& bodies) {
  if (!d.className.empty()) return error(d.row, d.col, "Methods of script classes are not supported");
  if (d.kind == RoutineKind::Constructor) return error(d.row, d.col, "A constructor must belong to a class");
  auto& scope = locals != nullptr ? *locals : globals;
  auto it = scope.find(lowerName(d.name));
  Symbol* earlierName =
      it != scope.end() && it->second.kind == Symbol::RoutineName && it->second.row != 0 ? &it->second : nullptr;
  if (earlierName != nullptr && earlierName->overloads.empty() && !d.isOverload && !earlierName->routine->isOverload) {
    Routine* earlier = earlierName->routine;
    if (!earlier->hasBody && !d.isForward && !earlier->isNative) {
      // The body of a forward-declared routine.
      for (auto& b : bodies)
        if (b.routine == earlier) b.decl = &d;
      bodies.push_back({&d, earlier});
      earlier->hasBody = true;
      return;
    }
    return error(d.row, d.col, "Duplicate identifier '" + d.name + "'");
  }
  Routine* r = buildRoutine(d, nullptr);
  if (r == nullptr) return;
  r->module.clear();
  if (earlierName != nullptr) {
    if (!d.isForward) {
      for (Routine* o : earlierName->overloads.empty() ? std::vector<Routine*>{earlierName->routine} : earlierName->overloads)
        if (!o->hasBody && !o->isNative && sameParameters(*o, *r)) {  // the body of a forward-declared overload
          bodies.push_back({&d, o});
          o->hasBody = true;
          return;
        }
    }
    if (!addOverload(*earlierName, r)) return;
  }
  if (routine != nullptr) {
    r->level = routine->level + 1;
    r->needsScope = true;
    if (!routine->needsScope) {  // its frame is the nested routine's way to its locals
      routine->needsScope = true;
      routine->scopeSlot = routine->frameSize++;
    }
  }
  if (earlierName == nullptr) {
    Symbol s;
    s.kind = Symbol::RoutineName;
    s.routine = r;
    if (!declareName(scope, d.name, d.row, d.col, s)) return;
  }
  if (!d.isForward) {
    r->hasBody = true;
    bodies.push_back({&d, r});
  }
}

// Parameters that two routines of one name cannot both have: the same count, modes and
// types (names and results do not tell overloads apart).
bool Checker::Impl::sameParameters(const Routine& a, const Routine& b) const {
  if (a.params.size() != b.params.size()) return false;
  for (std::size_t i = 0; i < a.params.size(); ++i) {
    const Param& x = a.params[i];
    const Param& y = b.params[i];
    if (x.mode != y.mode || !(x.type == y.type || sameType(x.type, y.type))) return false;
  }
  return true;
}

// Adds r to the routines of a name: every one of them says "overload", and no two take the
// same parameters. False, reported, when r cannot join them.
bool Checker::Impl::addOverload(Symbol& s, Routine* r) {
  std::vector<Routine*> set = s.overloads.empty() ? std::vector<Routine*>{s.routine} : s.overloads;
  for (const Routine* o : set) {
    if (!o->isOverload) {
      error(r->row, r->col, "Previous declaration of '" + r->name + "' was not marked with the 'overload' directive");
      return false;
    }
    if (!r->isOverload) {
      error(r->row, r->col, "Overloaded routine '" + r->name + "' must be marked with the 'overload' directive");
      return false;
    }
    if (sameParameters(*o, *r)) {
      error(r->row, r->col, "Overloaded routine '" + r->name + "' takes the same parameters as the one at line " +
                                std::to_string(o->row));
      return false;
    }
  }
  set.push_back(r);
  s.overloads = std::move(set);
  return true;
}

// An expression that reaches `hops` routines out of the one being checked (a nested
// routine's access to an enclosing frame, or its call of a routine nested there): it starts
// from the Scope that the running routine keeps in its frame.
void Checker::Impl::reachOut(Expr& e, int hops) {
  e.hops = hops;
  e.link = routine->scopeSlot;
}

// Forward declarations of a scope whose body never came.
void Checker::Impl::unsatisfiedForwards(const std::unordered_map<std::string, Symbol>& scope) {
  std::vector<const Routine*> missing;  // in source order, not the map's
  for (const auto& [key, s] : scope) {
    if (s.kind != Symbol::RoutineName || s.row == 0) continue;
    for (const Routine* r : s.overloads.empty() ? std::vector<Routine*>{s.routine} : s.overloads)
      if (!r->hasBody && !r->isNative) missing.push_back(r);
  }
  std::sort(missing.begin(), missing.end(), [](const Routine* a, const Routine* b) {
    return a->row != b->row ? a->row < b->row : a->col < b->col;
  });
  for (const Routine* r : missing) error(r->row, r->col, "Unsatisfied forward declaration: '" + r->name + "'");
}

// block = {declaration} compound, of a routine. Its nested routines are checked after its
// declarations and before its statements, each in a scope inside this one.
void Checker::Impl::routineBody(RoutineDecl& d, Routine* r) {
  RoutineScope scope;
  scope.routine = r;
  scope.outer = routineScope;
  auto* savedLocals = locals;
  Routine* savedRoutine = routine;
  RoutineScope* savedScope = routineScope;
  routineScope = &scope;
  locals = &scope.names;
  routine = r;
  r->frameSize = 0;
  if (r->result != nullptr) {
    Symbol res;
    res.kind = Symbol::Variable;
    res.type = r->result;
    res.slot = r->frameSize++;
    res.used = true;
    scope.names["result"] = res;
    if (r->result->kind == TypeKind::Array || r->result->kind == TypeKind::Record)
      r->slotTypes.emplace_back(res.slot, r->result);
  }
  for (const Param& prm : r->params) {
    Symbol s;
    s.used = true;
    s.type = prm.type;
    if (prm.mode == ParamMode::Var) {
      s.kind = Symbol::RefParam;
      s.slot = r->refCount++;
    } else {
      s.kind = Symbol::Variable;
      s.readOnly = prm.mode == ParamMode::Const;
      s.slot = r->frameSize++;
    }
    r->paramSlot.push_back(s.slot);
    declareName(scope.names, prm.name, r->row, r->col, s);
  }
  if (r->needsScope) r->scopeSlot = r->frameSize++;  // a nested routine
  Block& b = *d.block;
  std::vector<PendingBody> nested;
  for (auto& decl : b.decls) {
    switch (decl.kind) {
      case Decl::Var: variables(*decl.var, false); break;
      case Decl::Const: constant(*decl.constant, scope.names); break;
      case Decl::Type: typeDeclaration(*decl.type, scope.names); break;
      case Decl::Routine: routineHeading(*decl.routine, nested); break;
    }
  }
  unsatisfiedForwards(scope.names);
  for (auto& n : nested) routineBody(*n.decl, n.routine);
  statement(b.body);
  r->body = std::move(b.body);
  std::vector<const Symbol*> unused;  // in source order, not the map's
  for (const auto& [key, s] : scope.names)
    if (s.isLocalVariable && !s.used) unused.push_back(&s);
  std::sort(unused.begin(), unused.end(), [](const Symbol* a, const Symbol* b) {
    return a->row != b->row ? a->row < b->row : a->col < b->col;
  });
  for (const Symbol* s : unused) hint(s->row, s->col, "Variable '" + s->name + "' is declared but never used");
  if (r->result != nullptr && !r->resultAssigned)
    warning(d.row, d.col, "Return value of function '" + r->name + "' might be undefined");
  r->setsUpFrame = !r->slotTypes.empty() || r->needsScope;
  locals = savedLocals;
  routine = savedRoutine;
  routineScope = savedScope;
}

}  // namespace kelmo::script
