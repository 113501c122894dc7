// Write, WriteLn, Read, ReadLn, and Str with write parameters: statements of their own
// syntax, turned here into calls of natives and assignments (text_io.h shows the shapes),
// which the interpreter runs as any others. A name the script declared itself keeps its
// own meaning; these are the system's.
//   Write and WriteLn, to a text file or, without one, to the output pane: numbers,
//   characters, strings and booleans, each optionally "x:width" and a float "x:width:decimals".
//   The output pane takes whole lines through the host's writeLn; what Write begins there
//   waits in a hidden global until WriteLn ends the line (or the script ends).
//   Read and ReadLn, from a text file only (scripts have no console to read): into
//   variables of integer, float, Char and string types.
#include <cstdint>
#include <string>
#include <string_view>

#include "script/checker_impl.h"
#include "script/memory_layout.h"
#include "script/text_io.h"

namespace kelmo::script {

namespace {

// The routine name a heading declares: "function _WriteReal(...)" gives "_writereal".
std::string headingName(std::string_view heading) {
  const std::size_t start = heading.find(' ') + 1;
  const std::size_t end = heading.find('(', start);
  return lowerName(heading.substr(start, end - start));
}

enum class TextRoutine { None, Write, WriteLn, Read, ReadLn, Str };

TextRoutine textRoutine(const std::string& lower) {
  if (lower == "write") return TextRoutine::Write;
  if (lower == "writeln") return TextRoutine::WriteLn;
  if (lower == "read") return TextRoutine::Read;
  if (lower == "readln") return TextRoutine::ReadLn;
  if (lower == "str") return TextRoutine::Str;
  return TextRoutine::None;
}

bool isVariable(const Expr& e) {
  return e.op == Op::Local || e.op == Op::Global || e.op == Op::RefParam || e.op == Op::Outer || e.op == Op::OuterRef;
}

ExprPtr node(Op op, const Type* t, int row, int col) {
  auto e = std::make_unique<Expr>();
  e->op = op;
  e->type = t;
  e->row = row;
  e->col = col;
  return e;
}

StmtPtr statementAt(StmtKind kind, int row, int col) {
  auto s = std::make_unique<Stmt>();
  s->kind = kind;
  s->row = row;
  s->col = col;
  return s;
}

// Whether a statement list (at any depth) calls Write: the output pane then needs the
// global that holds a line Write has begun.
bool callsWrite(const Stmt* s) {
  if (s == nullptr) return false;
  if (s->kind == StmtKind::Call && !s->exprs.empty()) {
    const Expr* e = s->expr(0);
    if (e->op == Op::Apply) e = e->kid(0);
    if (e->op == Op::Name && sameName(e->text, "write")) return true;
  }
  auto any = [](const std::vector<StmtPtr>& list) {
    for (const auto& k : list)
      if (callsWrite(k.get())) return true;
    return false;
  };
  if (any(s->body) || any(s->elseList) || any(s->plainHandler) || any(s->finallyPart)) return true;
  if (callsWrite(s->thenPart.get()) || callsWrite(s->elsePart.get()) || callsWrite(s->doPart.get())) return true;
  for (const auto& b : s->branches)
    if (callsWrite(b.body.get())) return true;
  for (const auto& h : s->handlers)
    if (callsWrite(h.body.get())) return true;
  return false;
}

}  // namespace

// Write(...), WriteLn(...), Read(...), ReadLn(...), Str(x:w[:d], s): false when the
// statement is none of them (or names the script's own routine of that name).
bool Checker::Impl::textStatement(Stmt& s) {
  ExprPtr& e = s.exprs[0];
  const Expr* callee = e->op == Op::Apply ? e->kid(0) : e.get();
  if (callee->op != Op::Name) return false;
  const std::string lower = lowerName(callee->text);
  const TextRoutine which = textRoutine(lower);
  if (which == TextRoutine::None || withMember(lower) != nullptr) return false;
  if (const Symbol* own = lookup(lower); own != nullptr && own->row != 0) return false;
  if (which == TextRoutine::Str && (e->op != Op::Apply || e->kids.size() != 3 || e->kid(1)->op != Op::Formatted))
    return false;  // Str(X, S): the system unit's overloads
  const std::string shown = callee->text;
  std::vector<ExprPtr> args;
  if (e->op == Op::Apply)
    for (std::size_t i = 1; i < e->kids.size(); ++i) args.push_back(std::move(e->kids[i]));
  const int row = e->row, col = e->col;
  s.exprs.clear();
  s.kind = StmtKind::Compound;

  if (which == TextRoutine::Str) {
    // Str(x:w:d, s): s := the text Write would give
    ExprPtr text = writeParameter(std::move(args[0]));
    if (text == nullptr) return true;
    auto assign = statementAt(StmtKind::Assign, row, col);
    assign->exprs.push_back(std::move(args[1]));
    assign->exprs.push_back(std::move(text));
    assignment(*assign);
    s.body.push_back(std::move(assign));
    return true;
  }

  // An optional text file first: a variable, read once into a temporary unless it is one.
  ExprPtr file;
  if (!args.empty() && args[0]->op != Op::Formatted) {
    expectValue(args[0]);
    if (failed(args[0])) return true;
    if (isTypedFile(args[0]->type)) {
      typedFileStatement(s, args, which == TextRoutine::Read || which == TextRoutine::ReadLn,
                         which == TextRoutine::ReadLn || which == TextRoutine::WriteLn, shown);
      return true;
    }
    if (args[0]->type == p.tTextFile) {
      file = std::move(args[0]);
      if (!isLvalue(*file)) {
        error(*file, "Variable required for the text file of '" + shown + "'");
        return true;
      }
      if (!isVariable(*file)) {
        auto held = node(routine == nullptr ? Op::Global : Op::Local, p.tTextFile, file->row, file->col);
        held->slot = newSlot();
        auto keep = statementAt(StmtKind::AssignValue, row, col);
        keep->type = p.tTextFile;
        keep->exprs.push_back(cloneExpr(*held));
        keep->exprs.push_back(std::move(file));
        s.body.push_back(std::move(keep));
        file = std::move(held);
      }
    }
  }
  const std::size_t first = file ? 1 : 0;

  if (which == TextRoutine::Read || which == TextRoutine::ReadLn) {
    if (!file) {
      error(row, col, "'" + shown + "' reads a text file: 'ReadLn(F, S)'; scripts have no console to read from");
      return true;
    }
    readItems(s, *file, args, which == TextRoutine::ReadLn, shown);
    return true;
  }

  ExprPtr text = writtenText(args, first);
  if (text == nullptr) return true;
  if (file) {
    std::vector<ExprPtr> call;
    call.push_back(std::move(file));
    call.push_back(std::move(text));
    textCall(s, which == TextRoutine::WriteLn ? text_io::kTextWriteLn : text_io::kTextWrite, std::move(call));
    return true;
  }

  // The output pane: whole lines through the host's writeLn.
  const Symbol* pane = lookup("writeln");
  if (pane == nullptr || pane->kind != Symbol::RoutineName) {
    error(row, col, unknownName(shown));
    return true;
  }
  auto pending = [&] {
    auto held = node(Op::Global, p.tString, row, col);
    held->slot = pendingSlot;
    return held;
  };
  if (which == TextRoutine::Write) {
    auto append = statementAt(StmtKind::AppendString, row, col);
    append->type = p.tString;
    append->exprs.push_back(pending());
    append->exprs.push_back(std::move(text));
    s.body.push_back(std::move(append));
    return true;
  }
  if (pendingSlot >= 0) {
    auto line = node(Op::Concat, p.tString, row, col);
    line->kids.push_back(pending());
    line->kids.push_back(std::move(text));
    text = std::move(line);
  }
  auto call = statementAt(StmtKind::Call, row, col);
  call->exprs.push_back(node(Op::Name, nullptr, row, col));
  std::vector<ExprPtr> line;
  line.push_back(std::move(text));
  callRoutine(call->exprs[0], pane->routine, std::move(line), true);
  s.body.push_back(std::move(call));
  if (pendingSlot >= 0) {
    auto clear = statementAt(StmtKind::AssignValue, row, col);
    clear->type = p.tString;
    clear->exprs.push_back(pending());
    clear->exprs.push_back(constantNode(Value(std::string_view()), p.tString, row, col));
    s.body.push_back(std::move(clear));
  }
  return true;
}

// Read(F, v1, ...) and Write(F, x1, ...) on a typed file: each item one record of the
// file's type, its bytes as memory_layout.h lays them out (hidden natives turn a record
// into its bytes and back; the plug-in's natives read and write the bytes).
void Checker::Impl::typedFileStatement(Stmt& s, std::vector<ExprPtr>& args, bool reading, bool line,
                                       const std::string& shown) {
  const Expr& file = *args[0];
  if (line) return error(file, "'" + shown + "' is for text files: a typed file is read and written with Read and Write");
  if (!isVariable(file)) return error(file, "Variable required for the typed file of '" + shown + "'");
  if (args.size() == 1) return error(file, "Not enough actual parameters for '" + shown + "'");
  const Symbol* io = lookup(reading ? "_typedread" : "_typedwrite");
  if (io == nullptr || io->kind != Symbol::RoutineName)
    return error(file, "Typed files are not offered here: no plug-in declares their routines");
  const Type* element = file.type->element;
  const std::string key = "(" + element->name + " #" + std::to_string(reinterpret_cast<std::uintptr_t>(element)) + ")";
  for (std::size_t i = 1; i < args.size(); ++i) {
    ExprPtr& item = args[i];
    const int row = item->row, col = item->col;
    if (item->op == Op::Formatted) return error(*item, "Write parameters ('X:8:3') are allowed only in Write, WriteLn and Str");
    std::vector<ExprPtr> callArgs;
    callArgs.push_back(cloneExpr(file));
    if (reading) {
      if (!resultTarget(*item)) expectValue(item);
      if (failed(item)) return;
      if (!isLvalue(*item) || isReadOnly(*item)) return error(*item, "Variable required for '" + shown + "'");
      if (!assignable(item->type, element))
        return error(*item, "Incompatible types: '" + item->type->name + "' and '" + element->name + "'");
      ExprPtr bytes = node(Op::Name, nullptr, row, col);
      callRoutine(bytes, io->routine, std::move(callArgs), false);
      if (failed(bytes)) return;
      Routine* decode = variantRoutine("Record" + key, {p.tString}, element,
                                       [element](NativeCall& c) { return valueOfBytes(c.text(0), element); });
      std::vector<ExprPtr> decodeArgs;
      decodeArgs.push_back(std::move(bytes));
      auto assign = statementAt(StmtKind::Assign, row, col);
      assign->exprs.push_back(std::move(item));
      assign->exprs.push_back(variantCall(decode, std::move(decodeArgs)));
      assignment(*assign);
      s.body.push_back(std::move(assign));
      continue;
    }
    expectValue(item);
    if (failed(item) || !coerce(item, element)) return;
    Routine* encode = variantRoutine("Bytes" + key, {element}, p.tString, [element](NativeCall& c) {
      std::string out;
      appendRecordBytes(out, c.arg(0), element);
      return Value(std::move(out));
    });
    std::vector<ExprPtr> encodeArgs;
    encodeArgs.push_back(std::move(item));
    callArgs.push_back(variantCall(encode, std::move(encodeArgs)));
    auto call = statementAt(StmtKind::Call, row, col);
    call->exprs.push_back(node(Op::Name, nullptr, row, col));
    callRoutine(call->exprs[0], io->routine, std::move(callArgs), true);
    s.body.push_back(std::move(call));
  }
}

// A call statement of a text file native (text_io.h); its plug-in may be missing.
void Checker::Impl::textCall(Stmt& s, std::string_view heading, std::vector<ExprPtr> args) {
  const int row = args[0]->row, col = args[0]->col;
  const Symbol* sym = lookup(headingName(heading));
  if (sym == nullptr || sym->kind != Symbol::RoutineName)
    return error(row, col, "Text files are not offered here: no plug-in declares their routines");
  auto call = statementAt(StmtKind::Call, row, col);
  call->exprs.push_back(node(Op::Name, nullptr, row, col));
  callRoutine(call->exprs[0], sym->routine, std::move(args), true);
  s.body.push_back(std::move(call));
}

// The items from `first` on as one text, concatenated in order; null after an error.
ExprPtr Checker::Impl::writtenText(std::vector<ExprPtr>& items, std::size_t first) {
  ExprPtr text;
  for (std::size_t i = first; i < items.size(); ++i) {
    const int row = items[i]->row, col = items[i]->col;
    ExprPtr piece = writeParameter(std::move(items[i]));
    if (piece == nullptr) return nullptr;
    if (!text) {
      text = std::move(piece);
      continue;
    }
    auto both = node(Op::Concat, p.tString, row, col);
    both->kids.push_back(std::move(text));
    both->kids.push_back(std::move(piece));
    text = std::move(both);
  }
  if (!text) text = constantNode(Value(std::string_view()), p.tString, 0, 0);
  return text;
}

// write parameter = value [":" width [":" decimals]]: the text Write gives it (a string
// without a width is itself)
ExprPtr Checker::Impl::writeParameter(ExprPtr item) {
  ExprPtr value = std::move(item), width, decimals;
  if (value->op == Op::Formatted) {
    width = std::move(value->kids[1]);
    if (value->kids.size() > 2) decimals = std::move(value->kids[2]);
    ExprPtr inner = std::move(value->kids[0]);
    value = std::move(inner);
  }
  expectValue(value);
  callIfProcedural(value);
  if (failed(value)) return nullptr;
  const int row = value->row, col = value->col;
  for (ExprPtr* n : {&width, &decimals}) {
    if (!*n) continue;
    expectValue(*n);
    if (failed(*n)) return nullptr;
    if ((*n)->type->kind != TypeKind::Ordinal) {
      error(**n, "Integer expected for a write parameter's width or decimals, not '" + (*n)->type->name + "'");
      return nullptr;
    }
  }
  // A variant writes its text, as VarToStr gives it (a Null cannot be written).
  if (value->type->kind == TypeKind::Variant) {
    coerce(value, p.tString);
    if (failed(value)) return nullptr;
  }
  const Type* t = value->type;
  if (decimals && t->kind != TypeKind::Real) {
    error(*decimals, "Only a float takes decimals (':width:decimals'), not '" + t->name + "'");
    return nullptr;
  }
  std::string_view heading;
  switch (t->kind) {
    case TypeKind::String:
    case TypeKind::Char:
      if (!width) {
        coerce(value, p.tString);
        return value;
      }
      heading = text_io::kWriteString;
      break;
    case TypeKind::Ordinal: heading = text_io::kWriteInteger; break;
    case TypeKind::Real: heading = text_io::kWriteReal; break;
    case TypeKind::Boolean: heading = text_io::kWriteBoolean; break;
    default:
      error(*value, "Write and WriteLn write numbers, characters, strings, booleans and variants, not '" + t->name + "'");
      return nullptr;
  }
  const Symbol* sym = lookup(headingName(heading));
  std::vector<ExprPtr> args;
  args.push_back(std::move(value));
  args.push_back(width ? std::move(width) : constantNode(Value(-1), p.tInteger, row, col));
  if (t->kind == TypeKind::Real) args.push_back(decimals ? std::move(decimals) : constantNode(Value(-1), p.tInteger, row, col));
  ExprPtr call = node(Op::Name, nullptr, row, col);
  callRoutine(call, sym->routine, std::move(args), false);
  return failed(call) ? nullptr : std::move(call);
}

// Read(F, v1, v2, ...), ReadLn(F, ...): each variable takes the next item of its type
// (text_io.h); ReadLn then goes past the line end.
void Checker::Impl::readItems(Stmt& s, const Expr& file, std::vector<ExprPtr>& items, bool line, const std::string& shown) {
  if (items.size() == 1 && !line) return error(file, "Not enough actual parameters for '" + shown + "'");
  for (std::size_t i = 1; i < items.size(); ++i) {
    ExprPtr& target = items[i];
    if (target->op == Op::Formatted) return error(*target, "Write parameters ('X:8:3') are allowed only in Write, WriteLn and Str");
    if (!resultTarget(*target)) expectValue(target);
    if (failed(target)) return;
    if (!isLvalue(*target) || isReadOnly(*target)) return error(*target, "Variable required for '" + shown + "'");
    std::string_view heading;
    switch (target->type->kind) {
      case TypeKind::Ordinal: heading = text_io::kTextReadInteger; break;
      case TypeKind::Real: heading = text_io::kTextReadReal; break;
      case TypeKind::String: heading = text_io::kTextReadString; break;
      case TypeKind::Char: heading = text_io::kTextReadChar; break;
      default:
        return error(*target, "Read and ReadLn read numbers, characters and strings, not '" + target->type->name + "'");
    }
    const Symbol* sym = lookup(headingName(heading));
    if (sym == nullptr || sym->kind != Symbol::RoutineName)
      return error(file, "Text files are not offered here: no plug-in declares their routines");
    const int row = target->row, col = target->col;
    std::vector<ExprPtr> args;
    args.push_back(cloneExpr(file));
    ExprPtr value = node(Op::Name, nullptr, row, col);
    callRoutine(value, sym->routine, std::move(args), false);
    if (failed(value)) return;
    auto assign = statementAt(StmtKind::Assign, row, col);
    assign->exprs.push_back(std::move(target));
    assign->exprs.push_back(std::move(value));
    assignment(*assign);
    s.body.push_back(std::move(assign));
  }
  if (!line) return;
  std::vector<ExprPtr> args;
  args.push_back(cloneExpr(file));
  textCall(s, text_io::kTextReadLn, std::move(args));
}

// Before the script is checked: the output pane's pending line, when a Write may need it.
void Checker::Impl::prepareOutputPane(ProgramSyntax& syntax) {
  bool writes = false;
  for (const auto& b : syntax.blocks) writes = writes || callsWrite(b->body.get());
  if (!writes) return;
  pendingSlot = p.globalCount++;
  p.globalInits.emplace_back(pendingSlot, Value(std::string_view()));
}

// After it: a line Write began and no WriteLn ended comes out when the script ends, however
// it ends: the main block becomes "try main finally if pending <> '' then writeLn(pending) end".
void Checker::Impl::finishOutputPane() {
  const Symbol* pane = lookup("writeln");
  if (pendingSlot < 0 || pane == nullptr || pane->kind != Symbol::RoutineName || !p.mainBlock) return;
  const int row = p.mainBlock->row, col = p.mainBlock->col;
  auto pending = [&] {
    auto held = node(Op::Global, p.tString, row, col);
    held->slot = pendingSlot;
    return held;
  };
  auto flush = statementAt(StmtKind::If, row, col);
  auto begun = node(Op::NeS, p.tBoolean, row, col);
  begun->kids.push_back(pending());
  begun->kids.push_back(constantNode(Value(std::string_view()), p.tString, row, col));
  flush->exprs.push_back(std::move(begun));
  flush->thenPart = statementAt(StmtKind::Call, row, col);
  flush->thenPart->exprs.push_back(node(Op::Name, nullptr, row, col));
  std::vector<ExprPtr> line;
  line.push_back(pending());
  callRoutine(flush->thenPart->exprs[0], pane->routine, std::move(line), true);
  auto wrapped = statementAt(StmtKind::TryFinally, row, col);
  wrapped->body.push_back(std::move(p.mainBlock));
  wrapped->finallyPart.push_back(std::move(flush));
  p.mainBlock = std::move(wrapped);
}

}  // namespace kelmo::script
