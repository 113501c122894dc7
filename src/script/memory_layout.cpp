/*
 * Computes the size and alignment of script types in memory, and converts values to and from the
 * bytes a native or a typed file sees. byteSize() and alignment() place record fields.
 * recordBytes() and takeRecordBytes() repeat the same placement when writing and reading padded
 * records, so the three must agree. Plain values go through appendBytes() and takeBytes(), which
 * write ordinals little-endian in ordinalSize() bytes and reals as the 8 bytes of a double.
 * Reading always starts from a value that already holds something, either the type's default or
 * the variable's current value, so bytes that are missing leave it unchanged.
 */
#include "script/memory_layout.h"

#include <algorithm>
#include <cstring>

namespace kelmo::script {

namespace {

// The pointer size of the build running the script, used for strings, objects, dynamic arrays and
// procedural values.
constexpr std::int64_t kPointer = static_cast<std::int64_t>(sizeof(void*));

// An ordinal takes the fewest of 1, 2, 4 or 8 bytes its range fits in, as Object Pascal
// sizes subranges and enumerations.
std::int64_t ordinalSize(const Type* t) {
  if (t->kind == TypeKind::Boolean || t->kind == TypeKind::Char) return 1;
  const std::int64_t low = t->low, high = t->high;
  // With a non-negative low bound only the high bound matters, so 0..100 takes 1 byte and 0..300
  // takes 2.
  if (low >= 0) return high <= 0xFF ? 1 : high <= 0xFFFF ? 2 : high <= 0xFFFFFFFFll ? 4 : 8;
  // A negative low bound needs a signed fit on both ends, so -1..200 takes 2 bytes because 200
  // exceeds 127.
  if (low >= -128 && high <= 127) return 1;
  if (low >= -32768 && high <= 32767) return 2;
  return low >= INT32_MIN && high <= INT32_MAX ? 4 : 8;
}

// A set holds the bytes of its base type's range: set of 0..7 one, of Char 32 (three are four).
std::int64_t setSize(const Type* t) {
  if (t->element == nullptr) return 0;
  // Counts the bytes from the one holding the low bound to the one holding the high bound. Set of
  // 0..7 gives 0-0+1 = 1, Char (0..255) gives 32, and 0..20 gives 3, which is stored as 4.
  const std::int64_t n = t->element->high / 8 - t->element->low / 8 + 1;
  return n == 3 ? 4 : n;
}

std::int64_t alignment(const Type* t) {
  switch (t->kind) {
    case TypeKind::Ordinal:
    case TypeKind::Boolean:
    case TypeKind::Char:
    case TypeKind::Enum: return ordinalSize(t);
    case TypeKind::Real: return 8;
    case TypeKind::Set: {
      const std::int64_t n = setSize(t);
      // A set of 2 or 4 bytes aligns to its size; every other size, such as the 32 bytes of a set
      // of Char, aligns to 1.
      return n == 2 || n == 4 ? n : 1;
    }
    case TypeKind::Array: return t->dynamic ? kPointer : alignment(t->element);
    case TypeKind::Record: {
      std::int64_t a = 1;
      if (t->packed) return a;
      // An unpacked record aligns to its most demanding field, capped at 8. A record with no
      // fields aligns to 1.
      for (const Field& f : t->fields) a = std::max(a, std::min<std::int64_t>(alignment(f.type), 8));
      return a;
    }
    default: return kPointer;
  }
}

}  // namespace

std::int64_t byteSize(const Type* t) {
  switch (t->kind) {
    case TypeKind::Ordinal:
    case TypeKind::Boolean:
    case TypeKind::Char:
    case TypeKind::Enum: return ordinalSize(t);
    case TypeKind::Real: return 8;
    case TypeKind::Set: return setSize(t);
    // A static array is count() elements back to back with no padding between them. A dynamic one
    // is only its pointer.
    case TypeKind::Array: return t->dynamic ? kPointer : t->count() * byteSize(t->element);
    case TypeKind::Record: {
      // Each field at a multiple of its alignment (at most 8), the whole a multiple of the
      // largest; a packed record's fields follow one another without gaps.
      std::int64_t offset = 0;
      for (const Field& f : t->fields) {
        const std::int64_t a = t->packed ? 1 : std::min<std::int64_t>(alignment(f.type), 8);
        // Rounds the offset up to the field's alignment, then adds the field's size. For record b:
        // Byte; i: a 4-byte ordinal end, b sits at 0, i at 4, and the offset ends at 8.
        offset = (offset + a - 1) / a * a + byteSize(f.type);
      }
      const std::int64_t a = alignment(t);
      // Rounds the total up to the record's alignment. A Double followed by a Byte ends at offset
      // 9 and becomes 16; the packed form stays 9.
      return (offset + a - 1) / a * a;
    }
    default: return kPointer;
  }
}

// Booleans, enumerations and sets are excluded here even though fileBytes() accepts the first two.
bool plainBytes(const Type* t) {
  if (t->kind == TypeKind::Array) return !t->dynamic && plainBytes(t->element);
  return t->kind == TypeKind::Ordinal || t->kind == TypeKind::Char || t->kind == TypeKind::Real;
}

bool fileBytes(const Type* t) {
  switch (t->kind) {
    case TypeKind::Ordinal:
    case TypeKind::Boolean:
    case TypeKind::Char:
    case TypeKind::Enum:
    case TypeKind::Real: return true;
    // Open-array parameters are refused along with dynamic arrays, because neither has a size
    // fixed by the type.
    case TypeKind::Array: return !t->dynamic && !t->openParam && fileBytes(t->element);
    case TypeKind::Record:
      for (const Field& f : t->fields)
        if (!fileBytes(f.type)) return false;
      return true;
    default: return false;
  }
}

namespace {

// Each field at its offset as byteSize() places it: the gap before it is zero bytes.
void recordBytes(std::string& out, const Value& v, const Type* t) {
  // Offsets are measured from where this record starts in `out`, so a record nested at any depth
  // pads relative to its own start.
  const std::size_t start = out.size();
  const Value::ArrayRep* a = v.arrayRep();
  for (std::size_t i = 0; i < t->fields.size(); ++i) {
    const Type* ft = t->fields[i].type;
    const std::size_t align = t->packed ? 1 : static_cast<std::size_t>(std::min<std::int64_t>(alignment(ft), 8));
    // Each field's offset comes from the bytes already written, which matches byteSize() only
    // because every field writes exactly byteSize(field) bytes.
    const std::size_t at = (out.size() - start + align - 1) / align * align;
    out.resize(start + at, '\0');
    // A value with no array representation, or with fewer items than fields, writes the default of
    // each missing field.
    appendRecordBytes(out, a != nullptr && i < a->items.size() ? a->items[i] : defaultValue(ft), ft);
  }
  // Trailing padding up to byteSize(t), filled with zeros.
  out.resize(start + static_cast<std::size_t>(byteSize(t)), '\0');
}

void takeRecordBytes(std::string_view bytes, Value& v, const Type* t) {
  Value::ArrayRep& a = v.mutableArray();
  std::size_t offset = 0;
  // v comes from defaultValue(), so the loop stops at whichever runs out first, the fields or the
  // items.
  for (std::size_t i = 0; i < t->fields.size() && i < a.items.size(); ++i) {
    const Type* ft = t->fields[i].type;
    const std::size_t align = t->packed ? 1 : static_cast<std::size_t>(std::min<std::int64_t>(alignment(ft), 8));
    offset = (offset + align - 1) / align * align;
    // Each field reads from its own offset, so bytes that belong to padding are skipped.
    a.items[i] = valueOfBytes(bytes.substr(offset), ft);
    offset += static_cast<std::size_t>(byteSize(ft));
  }
}

}  // namespace

void appendRecordBytes(std::string& out, const Value& v, const Type* t) {
  if (t->kind == TypeKind::Record) return recordBytes(out, v, t);
  if (t->kind == TypeKind::Array) {
    const Value::ArrayRep* a = v.arrayRep();
    for (std::int64_t i = 0; i < t->count(); ++i) {
      const auto at = static_cast<std::size_t>(i);
      // Always writes count() elements and fills missing items with defaults, so the output length
      // matches byteSize(t).
      appendRecordBytes(out, a != nullptr && at < a->items.size() ? a->items[at] : defaultValue(t->element), t->element);
    }
    return;
  }
  appendBytes(out, v, t);
}

Value valueOfBytes(std::string_view bytes, const Type* t) {
  // The default value is the starting point, so any part the bytes do not reach keeps its default.
  Value v = defaultValue(t);
  if (t->kind == TypeKind::Record) {
    takeRecordBytes(bytes, v, t);
  } else if (t->kind == TypeKind::Array) {
    Value::ArrayRep& a = v.mutableArray();
    // Elements are read at a stride of the element's byteSize(), which keeps padded record
    // elements aligned.
    const auto size = static_cast<std::size_t>(byteSize(t->element));
    for (std::size_t i = 0; i < a.items.size() && i * size < bytes.size(); ++i)
      a.items[i] = valueOfBytes(bytes.substr(i * size), t->element);
  } else {
    takeBytes(bytes, v, t);
  }
  return v;
}

void appendBytes(std::string& out, const Value& v, const Type* t) {
  if (t->kind == TypeKind::Array) {
    const Value::ArrayRep* a = v.arrayRep();
    // Writes the items the value holds, not count() of them. The result is as long as the value's
    // array.
    for (std::size_t i = 0; a != nullptr && i < a->items.size(); ++i) appendBytes(out, a->items[i], t->element);
    return;
  }
  if (t->kind == TypeKind::Real) {
    const double d = v.asDouble();
    char raw[sizeof d];
    // The double's bytes are copied in the machine's own byte order.
    std::memcpy(raw, &d, sizeof d);
    out.append(raw, sizeof d);
    return;
  }
  const std::uint64_t bits = static_cast<std::uint64_t>(v.asInt());
  const std::int64_t n = ordinalSize(t);
  // The lowest n bytes of the value, least significant first, so -2 in a 2-byte type gives FE FF.
  for (std::int64_t i = 0; i < n; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

void takeBytes(std::string_view& bytes, Value& v, const Type* t) {
  if (t->kind == TypeKind::Array) {
    Value::ArrayRep& a = v.mutableArray();
    // Stops when the bytes run out, so later elements keep their current values.
    for (std::size_t i = 0; i < a.items.size() && !bytes.empty(); ++i) takeBytes(bytes, a.items[i], t->element);
    return;
  }
  // The byte count here must equal the one appendBytes() writes for the same type.
  const std::size_t n = t->kind == TypeKind::Real ? 8 : static_cast<std::size_t>(ordinalSize(t));
  if (bytes.size() < n) {
    // Only the front of the value came: its other bytes stay as they were.
    std::string whole = bytes.size() == 0 ? std::string() : std::string(bytes);
    std::string old;
    appendBytes(old, v, t);
    // The given bytes replace the front of the value's current bytes. For example, a 4-byte value
    // 0x11223344 given AA BB becomes 0x1122BBAA.
    whole += old.substr(whole.size());
    std::string_view rest(whole);
    // The short input is fully consumed before decoding the merged copy, which has exactly n bytes
    // and so cannot take this branch again.
    bytes = {};
    return takeBytes(rest, v, t);
  }
  if (t->kind == TypeKind::Real) {
    double d = 0;
    std::memcpy(&d, bytes.data(), sizeof d);
    v.setDouble(d);
  } else {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < n; ++i) bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    // Sign extension applies only to types whose range goes below zero. Byte FF is therefore -1 in
    // -128..127 but 255 in 0..255.
    if (t->low < 0 && n < 8 && (bits >> (8 * n - 1)) != 0) bits |= ~std::uint64_t{0} << (8 * n);  // sign
    v.setInt(static_cast<std::int64_t>(bits));
  }
  bytes.remove_prefix(n);
}

}  // namespace kelmo::script
