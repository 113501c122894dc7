// Untyped parameters of natives at run time (checker_buffers.cpp checks them): the
// variable is lent as the bytes it holds (memory_layout.h), read before the call and, for a
// var parameter, stored back after it, so that the native sees memory as Object Pascal's
// would and the script its variable changed.
#include "script/interpreter_impl.h"
#include "script/memory_layout.h"

namespace kelmo::script {

// The bytes of a BufferOf argument `a`: all of the variable `whole`, or its elements or
// characters from `start` on.
std::string Interpreter::Impl::bufferBytes(const Expr* a, const Value& whole, std::int64_t start) {
  const Type* t = a->type;
  std::string out;
  if (a->kids.size() < 2) {
    appendBytes(out, whole, t);
    return out;
  }
  if (t->kind == TypeKind::String) {
    const std::string_view s = whole.text();
    if (start < 1 || start > static_cast<std::int64_t>(s.size()))
      fault(a->kid(1), "Range check error: index " + std::to_string(start) + " is outside 1.." + std::to_string(s.size()),
            FaultClass::RangeError);
    return std::string(s.substr(static_cast<std::size_t>(start - 1)));
  }
  const Value::ArrayRep* items = whole.arrayRep();
  for (std::size_t i = elementIndex(a->kid(1), items, start); i < items->items.size(); ++i)
    appendBytes(out, items->items[i], t->element);
  return out;
}

// Stores what the native left in the bytes back into the variable (the same places).
void Interpreter::Impl::storeBuffer(const Expr* a, Value& whole, std::int64_t start, std::string_view bytes) {
  const Type* t = a->type;
  if (a->kids.size() < 2) return takeBytes(bytes, whole, t);
  if (t->kind == TypeKind::String) {
    std::string& s = whole.mutableText();
    const std::size_t at = static_cast<std::size_t>(start - 1);
    if (at < s.size()) s.replace(at, std::min(bytes.size(), s.size() - at), bytes.substr(0, s.size() - at));
    return;
  }
  // A dynamic array is written in place, seen by every reference to it; a static one is the
  // variable's own.
  Value::ArrayRep* items = t->dynamic ? whole.arrayRep() : &whole.mutableArray();
  if (items == nullptr) return;
  for (std::size_t i = elementIndex(a->kid(1), items, start); i < items->items.size() && !bytes.empty(); ++i)
    takeBytes(bytes, items->items[i], t->element);
}

}  // namespace kelmo::script
