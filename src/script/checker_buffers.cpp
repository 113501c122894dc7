// Untyped parameters of natives ("function Read(var Buffer; Count: Longint): Longint",
// "const Buffer" for what is only read): the argument is a script variable lent as the
// bytes it holds (memory_layout.h says how they lie). The checker wraps it in a BufferOf
// node; interpreter_buffers.cpp hands the bytes to the native and stores them back.
//   b        a variable of an integer, Char or float type, or a static array of them: all of it
//   b[i]     an element of an array of such scalars: from it to the array's end
//   s[i]     a string's character: from it to the string's end
#include "script/checker_impl.h"
#include "script/memory_layout.h"

namespace kelmo::script {

bool Checker::Impl::bufferArgument(ExprPtr& a, const Param& prm) {
  expectValue(a);
  if (failed(a)) return false;
  const std::string named = "untyped parameter '" + prm.name + "'";
  ExprPtr whole, start;
  const bool fromElement = a->op == Op::Element && a->kid(0)->type->kind == TypeKind::Array &&
                           a->type->kind != TypeKind::Array && plainBytes(a->type);
  if (a->op == Op::StrChar || fromElement) {
    whole = std::move(a->kids[0]);
    start = std::move(a->kids[1]);
  } else {
    whole = std::move(a);
  }
  if (!isLvalue(*whole) || (prm.mode == ParamMode::Var && isReadOnly(*whole))) {
    error(*whole, "Variable required for " + named);
    return false;
  }
  const Type* t = whole->type;
  if (start == nullptr) {
    if (t->kind == TypeKind::String) {
      error(*whole, "A string is lent by its characters: pass 'S[1]' to " + named);
      return false;
    }
    if (t->kind == TypeKind::Array && t->dynamic) {
      error(*whole, "A dynamic array is lent by its elements: pass 'A[0]' to " + named);
      return false;
    }
    if (!plainBytes(t)) {
      error(*whole, "The " + named + " takes a variable of integers, characters or floats, or a static array of them, not '" +
                        t->name + "'");
      return false;
    }
  }
  auto b = std::make_unique<Expr>();
  b->op = Op::BufferOf;
  b->type = t;
  b->row = whole->row;
  b->col = whole->col;
  b->kids.push_back(std::move(whole));
  if (start) b->kids.push_back(std::move(start));
  a = std::move(b);
  return true;
}

}  // namespace kelmo::script
