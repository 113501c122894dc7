// Variants in the checker: which types a Variant takes and gives, and the calls that do it.
// A store into or out of a Variant, and every operator with a Variant operand, becomes a
// call of a hidden native (one per conversion or operator, made once per program) around
// the semantics of variant.cpp, so the interpreter runs them as any native call and a
// failed conversion raises EVariantTypeCastError at the expression that needed it.
#include <algorithm>
#include <iterator>

#include "script/checker_impl.h"
#include "script/variant.h"

namespace kelmo::script {

namespace {

// The VarType code a value of an ordinary type gets when it is stored into a Variant.
std::int64_t codeOf(const Type* t, const Type* dateTime) {
  if (t == dateTime) return varDate;
  switch (t->kind) {
    case TypeKind::Boolean: return varBoolean;
    case TypeKind::Char:
    case TypeKind::String: return varString;
    case TypeKind::Real: return varDouble;
    case TypeKind::Ordinal:
      switch (t->bits) {
        case 8: return t->isSigned ? varShortInt : varByte;
        case 16: return t->isSigned ? varSmallint : varWord;
        case 32: return t->isSigned ? varInteger : varLongWord;
        default: return t->low >= INT32_MIN && t->high <= INT32_MAX ? varInteger : varInt64;
      }
    default: return varVariant;
  }
}

// The VarType code that names an ordinary type in a conversion's message.
std::int64_t targetCode(const Type* t, const Type* dateTime) {
  return t->kind == TypeKind::Ordinal && t->bits == 64 ? varInt64 : codeOf(t, dateTime);
}

}  // namespace

// Types a Variant converts with: numbers, booleans and texts (a char goes in as a text).
bool Checker::Impl::variantAssignable(const Type* to, const Type* from) const {
  auto simple = [](const Type* t) {
    return t->kind == TypeKind::Ordinal || t->kind == TypeKind::Boolean || t->kind == TypeKind::Real ||
           t->kind == TypeKind::String || t->kind == TypeKind::Variant;
  };
  if (to->kind == TypeKind::Variant) return simple(from) || from->kind == TypeKind::Char;
  return from->kind == TypeKind::Variant && simple(to);
}

// The hidden native `key` stands for, declared on first use.
Routine* Checker::Impl::variantRoutine(const std::string& key, std::vector<const Type*> params, const Type* result,
                                       NativeFn native) {
  auto it = variantRoutines.find(key);
  if (it != variantRoutines.end()) return it->second;
  p.routines.emplace_back();
  Routine* r = &p.routines.back();
  r->name = key;
  r->kind = RoutineKind::Function;
  r->module = "System";
  r->result = result;
  r->isNative = true;
  r->native = std::move(native);
  for (const Type* t : params) {
    Param prm;
    prm.name = "V";
    prm.type = t;
    prm.mode = ParamMode::Const;
    r->params.push_back(std::move(prm));
  }
  variantRoutines[key] = r;
  return r;
}

// A call of a hidden native over checked arguments, at the place of the first.
ExprPtr Checker::Impl::variantCall(Routine* r, std::vector<ExprPtr> args) {
  auto call = std::make_unique<Expr>();
  call->op = Op::CallNative;
  call->routine = r;
  call->type = r->result;
  call->row = args[0]->row;
  call->col = args[0]->col;
  call->isVarArg.assign(args.size(), false);
  call->kids = std::move(args);
  return call;
}

// e, of a type variantAssignable() accepts, converted to or from Variant.
ExprPtr Checker::Impl::variantConversion(ExprPtr e, const Type* to) {
  const Type* from = e->type;
  std::vector<ExprPtr> args;
  args.push_back(std::move(e));
  if (to->kind == TypeKind::Variant) {
    const std::int64_t code = codeOf(from, p.tDateTime);
    const Type* param = from->kind == TypeKind::Ordinal ? p.tInt64 : from;
    const std::string shown = from->kind == TypeKind::Ordinal ? varTypeText(code) : from->name;
    Routine* r = variantRoutine("Variant(" + shown + ")", {param}, p.tVariant, [code](NativeCall& c) {
      // A char goes in as a one-letter text.
      Value payload = c.arg(0).kind() == Value::Kind::Ordinal && code == varString ? Value(c.arg(0).asString()) : c.arg(0);
      return makeVariant(code, std::move(payload));
    });
    return variantCall(r, std::move(args));
  }
  const std::int64_t code = targetCode(to, p.tDateTime);
  NativeFn native;
  switch (to->kind) {
    case TypeKind::Boolean: native = [](NativeCall& c) { return Value(variantToBoolean(c.arg(0))); }; break;
    case TypeKind::Real:
      if (to == p.tDateTime) {
        native = [](NativeCall& c) { return Value(variantToDateTime(c.arg(0))); };
        break;
      }
      native = [](NativeCall& c) { return Value(variantToDouble(c.arg(0))); };
      break;
    case TypeKind::String:
      native = [](NativeCall& c) {
        std::string s = variantToString(c.arg(0));
        c.checkLength(s.size());
        return Value(s);
      };
      break;
    default: native = [code](NativeCall& c) { return Value(variantToInteger(c.arg(0), code)); }; break;
  }
  return variantCall(variantRoutine(to->name + "/" + varTypeText(code) + "(Variant)", {p.tVariant}, to, std::move(native)), std::move(args));
}

// expr op expr with a Variant on either side: both sides as variants, a comparison giving a
// Boolean and every other operator a Variant.
void Checker::Impl::variantOperator(ExprPtr& e, Tok opTok) {
  static const std::pair<Tok, VariantOp> kOps[] = {
      {Tok::Plus, VariantOp::Add},          {Tok::Minus, VariantOp::Subtract},    {Tok::Star, VariantOp::Multiply},
      {Tok::Slash, VariantOp::Divide},      {Tok::Div, VariantOp::IntDivide},     {Tok::Mod, VariantOp::Modulus},
      {Tok::And, VariantOp::And},           {Tok::Or, VariantOp::Or},             {Tok::Xor, VariantOp::Xor},
      {Tok::Shl, VariantOp::Shl},           {Tok::Shr, VariantOp::Shr},           {Tok::Equal, VariantOp::Equal},
      {Tok::NotEqual, VariantOp::NotEqual}, {Tok::Less, VariantOp::Less},         {Tok::LessEqual, VariantOp::LessEqual},
      {Tok::Greater, VariantOp::Greater},   {Tok::GreaterEqual, VariantOp::GreaterEqual},
  };
  const auto* row = std::find_if(std::begin(kOps), std::end(kOps), [&](const auto& r) { return r.first == opTok; });
  const Type* a = e->kids[0]->type;
  const Type* b = e->kids[1]->type;
  if (row == std::end(kOps) || !variantAssignable(p.tVariant, a) || !variantAssignable(p.tVariant, b))
    return binaryMismatch(*e, a, b);
  coerce(e->kids[0], p.tVariant);
  coerce(e->kids[1], p.tVariant);
  const VariantOp op = row->second;
  const bool compares = op >= VariantOp::Equal;
  const std::string key = "Variant " + spelling(opTok) + " Variant";
  Routine* r = compares ? variantRoutine(key, {p.tVariant, p.tVariant}, p.tBoolean,
                                         [op](NativeCall& c) { return Value(variantComparison(op, c.arg(0), c.arg(1))); })
                        : variantRoutine(key, {p.tVariant, p.tVariant}, p.tVariant, [op](NativeCall& c) {
                            Value v = variantOperation(op, c.arg(0), c.arg(1));
                            if (variantType(v) == varString) c.checkLength(v.item(1).text().size());
                            return v;
                          });
  const int rowAt = e->row, colAt = e->col;
  e = variantCall(r, std::move(e->kids));
  e->row = rowAt;
  e->col = colAt;
}

// "not", "-" and "+" before a Variant.
void Checker::Impl::variantPrefix(ExprPtr& e, Tok opTok) {
  if (opTok == Tok::Plus) {
    auto k = std::move(e->kids[0]);
    e = std::move(k);
    return;
  }
  const VariantOp op = opTok == Tok::Not ? VariantOp::Not : VariantOp::Negate;
  Routine* r = variantRoutine(spelling(opTok) + " Variant", {p.tVariant}, p.tVariant,
                              [op](NativeCall& c) { return variantUnary(op, c.arg(0)); });
  const int rowAt = e->row, colAt = e->col;
  e = variantCall(r, std::move(e->kids));
  e->row = rowAt;
  e->col = colAt;
}

// A constant for a Variant (a typed constant, a parameter's default): e stays the constant
// of its own type, `plain` its value, `out` the variant made of it.
bool Checker::Impl::variantConstant(ExprPtr& e, Value& plain, Value& out) {
  expectValue(e);
  if (failed(e)) return false;
  if (!variantAssignable(p.tVariant, e->type)) {
    error(*e, "Incompatible types: 'Variant' and '" + e->type->name + "'");
    return false;
  }
  std::string err;
  if (!evaluateConstant(*e, plain, err)) {
    error(*e, err.empty() ? "Constant expression expected" : err);
    return false;
  }
  const std::int64_t code = codeOf(e->type, p.tDateTime);
  out = makeVariant(code, e->type->kind == TypeKind::Char ? Value(plain.asString()) : plain);
  return true;
}

// A parameter's default for a Variant, kept as the constant of its own type: converted at
// each call that leaves it out.
ExprPtr Checker::Impl::variantDefault(const Expr& plain) {
  return variantConversion(cloneExpr(plain), p.tVariant);
}

}  // namespace kelmo::script
