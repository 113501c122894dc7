// Statements at run time: assignments, control flow and the statement built-ins
// (SetLength, Include, Inc); try, raise and Assert are in interpreter_exceptions.cpp.
#include "script/interpreter_impl.h"

namespace kelmo::script {

// The count is evaluated before the target's slot is taken, and a negative count becomes 0. For a
// string, the new length is checked against the string limit, and any added bytes are '\0'.
void Interpreter::Impl::setLength(const Stmt* s) {
  std::int64_t n = evalInt(s->expr(1));
  Value* v = slotRef(s->expr(0));
  if (n < 0) n = 0;
  if (s->type->kind == TypeKind::String) {
    checkLength(s->expr(1), static_cast<std::size_t>(n));
    std::string& t = v->mutableText();
    t.resize(static_cast<std::size_t>(n), '\0');
    v->recount();
    return;
  }
  // The whole new length in Value slots is counted on top of the live heap, not just the growth
  // over the old length. The message gives the limit in whole MB: a limit of 64 << 20 bytes reads
  // "64 MB".
  if (static_cast<std::uint64_t>(n) * sizeof(Value) + liveHeapBytes() > limits.maxHeapBytes)
    fault(s->expr(1), "Out of memory: the script holds more than " + std::to_string(limits.maxHeapBytes >> 20) + " MB",
          FaultClass::OutOfMemory);
  // The prefix kept, the rest zero; other variables sharing the array keep the old one.
  v->resizeList(static_cast<std::size_t>(n), defaultValue(s->type->element));
}

// Include and Exclude share this code: a positive s->step sets the bit and any other clears it.
// The set is rebuilt as a new value rather than changed in place.
void Interpreter::Impl::include(const Stmt* s) {
  std::int64_t x = evalInt(s->expr(1));
  Value* v = slotRef(s->expr(0));
  std::string bits = setBits(*v);
  // This check must come before the byte lookup below, since x selects the byte x >> 3.
  if (x < 0 || x > 255)
    fault(s->expr(1), "Range check error: " + std::to_string(x) + " is outside the set range 0..255", FaultClass::RangeError);
  // Member x is bit x & 7 of byte x >> 3. For example, 10 is bit 2 (mask 4) of byte 1.
  char bit = static_cast<char>(1 << (x & 7));
  char& byte = bits[static_cast<std::size_t>(x >> 3)];
  byte = static_cast<char>(s->step > 0 ? byte | bit : byte & ~bit);
  *v = Value(bits);
}

// The first statement that does not end normally stops the list, and its Flow is passed up. Break,
// Continue and Exit thus cross compound statements until a loop or routine takes them.
Flow Interpreter::Impl::execList(const std::vector<StmtPtr>& list) {
  for (const auto& s : list) {
    Flow f = exec(s.get());
    if (f != Flow::Normal) return f;
  }
  return Flow::Normal;
}

// Every statement counts one step, nested ones included, which drives the periodic budget and stop
// check.
Flow Interpreter::Impl::exec(const Stmt* s) {
  step();
  switch (s->kind) {
    case StmtKind::Empty: return Flow::Normal;
    case StmtKind::Compound: return execList(s->body);
    case StmtKind::AssignInt: {
      // The value is computed before the destination is resolved, then wrapped to the target's
      // type.
      std::int64_t v = arith(s->expr(1));
      varRef(s->expr(0))->setInt(s->type->wrap(v));
      return Flow::Normal;
    }
    case StmtKind::AssignReal: {
      double v = evalReal(s->expr(1));
      varRef(s->expr(0))->setDouble(v);
      return Flow::Normal;
    }
    case StmtKind::Call: {
      const Expr* e = s->expr(0);
      // Script procedures take their own call path. Any other call is evaluated and its result
      // dropped.
      if (e->op == Op::CallScript) callProcedure(e);
      else eval(e);
      return Flow::Normal;
    }
    case StmtKind::If:
      if (test(s->expr(0))) return exec(s->thenPart.get());
      if (s->elsePart) return exec(s->elsePart.get());
      return Flow::Normal;
    // Only this loop consumes Break, which ends it normally. Continue just goes on to the next
    // test, and Exit is passed to the routine.
    case StmtKind::While:
      while (test(s->expr(0))) {
        Flow f = exec(s->doPart.get());
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
      }
      return Flow::Normal;
    case StmtKind::Break: return Flow::Break;
    case StmtKind::Continue: return Flow::Continue;
    default: return execRare(s);
  }
}

Flow Interpreter::Impl::execRare(const Stmt* s) {
  switch (s->kind) {
    case StmtKind::AssignValue: {
      Value v;
      store(&v, s->type, s->expr(1));
      *slotRef(s->expr(0)) = std::move(v);
      return Flow::Normal;
    }
    case StmtKind::AppendString: {
      Value tail = eval(s->expr(1));
      Value* dst = slotRef(s->expr(0));
      // The combined length is checked before anything is appended, so a failing append leaves the
      // target unchanged.
      checkLength(s->expr(1), dst->text().size() + tail.text().size());
      dst->append(tail.text());
      return Flow::Normal;
    }
    case StmtKind::AssignStrChar: {
      // The order is: the character, then the index, then the string's slot.
      std::int64_t c = evalInt(s->expr(1));
      const Expr* t = s->expr(0);
      std::int64_t i = evalInt(t->kid(1));
      Value* str = slotRef(t->kid(0));
      std::int64_t n = static_cast<std::int64_t>(str->text().size());
      if (i < 1 || i > n)
        fault(t, "Range check error: index " + std::to_string(i) + " is outside 1.." + std::to_string(n), FaultClass::RangeError);
      // Indexes are 1-based: index 3 of "abc" writes byte 2.
      str->mutableText()[static_cast<std::size_t>(i - 1)] = static_cast<char>(c);
      return Flow::Normal;
    }
    case StmtKind::AssignProperty: writeProperty(s); return Flow::Normal;
    // The body always runs at least once, and a nonzero condition ends the loop. Continue falls
    // through to the condition test. Each turn also counts its own step.
    case StmtKind::Repeat:
      for (;;) {
        Flow f = execList(s->body);
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
        if (evalInt(s->expr(0)) != 0) break;
        step();
      }
      return Flow::Normal;
    case StmtKind::For: return execFor(s);
    case StmtKind::ForIn: return execForIn(s);
    case StmtKind::Case: {
      std::int64_t v = evalInt(s->expr(0));
      // Branches and their ranges are tried in source order, with inclusive bounds, and the first
      // match wins.
      for (const auto& b : s->branches)
        for (const auto& [low, high] : b.ranges)
          if (v >= low && v <= high) return exec(b.body.get());
      if (s->hasElse) return execList(s->elseList);
      return Flow::Normal;
    }
    case StmtKind::With: {
      // Objects, record values and the indexes of record designators, once, in order.
      for (std::size_t i = 0; i < s->exprs.size(); ++i) {
        const Expr* x = s->expr(i);
        // A record designator with no slot is evaluated only for its index checks, and its value
        // is discarded.
        if (s->withSlots[i] < 0) {  // a record designator's own checks (its indexes' range)
          eval(x);
          continue;
        }
        Value& slot = s->withGlobal[i] ? globals[static_cast<std::size_t>(s->withSlots[i])] : locals[s->withSlots[i]];
        store(&slot, x->type, x);
        // A nil object faults here on entering the with, not at a later member access.
        if (x->type->kind == TypeKind::Class && slot.isNil())
          fault(x, "Access to a nil object in 'with'", FaultClass::AccessViolation);
      }
      return exec(s->doPart.get());
    }
    case StmtKind::TryFinally: return execTryFinally(s);
    case StmtKind::TryExcept: return execTryExcept(s);
    case StmtKind::Raise: return execRaise(s);
    case StmtKind::Assert: execAssert(s); return Flow::Normal;
    case StmtKind::Exit:
      // The result goes to slot 0 of the frame, which invoke hands to its caller once the body
      // returns.
      if (!s->exprs.empty()) store(&locals[0], s->expr(0)->type, s->expr(0));
      return Flow::Exit;
    case StmtKind::SetLength: setLength(s); return Flow::Normal;
    case StmtKind::Include: include(s); return Flow::Normal;
    case StmtKind::Inc: {
      std::int64_t by = s->exprs.size() > 1 ? evalInt(s->expr(1)) : 1;
      Value* v = slotRef(s->expr(0));
      // s->step scales the amount (its sign tells increment from decrement). Unsigned arithmetic
      // makes overflow wrap rather than trap.
      std::int64_t r = static_cast<std::int64_t>(static_cast<std::uint64_t>(v->rawInt()) +
                                                 static_cast<std::uint64_t>(s->step) * static_cast<std::uint64_t>(by));
      // For a Char, 255 plus 1 becomes 0. A Boolean keeps only its low bit.
      if (s->type->kind == TypeKind::Char) r &= 0xFF;
      else if (s->type->kind == TypeKind::Boolean) r &= 1;
      else r = s->type->wrap(r);
      v->setInt(r);
      return Flow::Normal;
    }
    default: fault(nullptr, "Internal error: statement not resolved");
  }
}

Flow Interpreter::Impl::execFor(const Stmt* s) {
  // Both bounds are evaluated once, before the first turn.
  std::int64_t from = evalInt(s->expr(1));
  std::int64_t to = evalInt(s->expr(2));
  Value& var = s->global ? globals[static_cast<std::size_t>(s->slot)] : locals[s->slot];
  const Stmt* body = s->doPart.get();
  if (!s->downto) {
    if (from > to) return Flow::Normal;
    // The loop stops on i == to before stepping, so a bound at the integer limit never steps i
    // past it. The variable is set from i each turn, so the body's writes to it do not change the
    // count.
    for (std::int64_t i = from;; ++i) {
      var.setInt(i);
      Flow f = exec(body);
      if (f == Flow::Break) break;
      if (f == Flow::Exit) return f;
      if (i == to) break;
    }
  } else {
    if (from < to) return Flow::Normal;
    for (std::int64_t i = from;; --i) {
      var.setInt(i);
      Flow f = exec(body);
      if (f == Flow::Break) break;
      if (f == Flow::Exit) return f;
      if (i == to) break;
    }
  }
  return Flow::Normal;
}

// for x in collection: the collection is evaluated once, and the loop goes over that value
// (what the body does to the variable it came from does not change the turns).
Flow Interpreter::Impl::execForIn(const Stmt* s) {
  // The collection is a copy, taken once.
  const Value collection = eval(s->expr(1));
  Value& var = s->global ? globals[static_cast<std::size_t>(s->slot)] : locals[s->slot];
  const Type* t = s->type;
  const Stmt* body = s->doPart.get();
  auto turn = [&](auto&& set) {
    set();
    return exec(body);
  };
  switch (s->expr(1)->type->kind) {
    case TypeKind::String: {
      const std::string_view text = collection.text();
      for (const char c : text) {
        // Characters are handed over as unsigned byte values, 0..255.
        const Flow f = turn([&] { var.setInt(static_cast<unsigned char>(c)); });
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
      }
      return Flow::Normal;
    }
    case TypeKind::Set:
      // Set members are visited in ascending order.
      for (std::int64_t member = 0; member < 256; ++member) {
        if (!collection.hasElement(member)) continue;
        const Flow f = turn([&] { var.setInt(member); });
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
      }
      return Flow::Normal;
    default: {
      const Value::ArrayRep* a = collection.arrayRep();
      // A value without an array representation gives no turns.
      for (std::size_t i = 0; a != nullptr && i < a->items.size(); ++i) {
        const Value& item = a->items[i];
        const Flow f = turn([&] {
          // Each item is converted to the loop variable's type: a real, a wrapped ordinal, or a
          // plain copy.
          if (t->kind == TypeKind::Real) var.setDouble(item.asDouble());
          else if (t->isOrdinal()) var.setInt(t->wrap(item.asInt()));
          else var = item;
        });
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
      }
      return Flow::Normal;
    }
  }
}

}  // namespace kelmo::script
