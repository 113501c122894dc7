#pragma once
// How script variables lie in memory in Object Pascal on Windows: SizeOf, and the bytes
// a native's untyped parameter sees ("function Read(var Buffer; Count: Longint): Longint",
// called as "s.Read(b, SizeOf(b))"). Integers are little-endian in the bytes of their
// range (Byte 1, Word 2, Integer 4, Int64 8, a subrange 0..100 1), a Char one byte, a float
// the 8 bytes of a Double (Single, Extended and Currency are Double in scripts), a static
// array its elements one after the other.
//
// A buffer is what is sound to lend as bytes: a variable of an integer, Char or float
// type, a static array of them (of any dimensions), the elements of an array from one
// element to the array's end ("b[0]" of a dynamic array), or a string's characters from
// one to its end ("s[1]"). Records, booleans, enumerations, sets, strings and dynamic
// arrays as a whole are refused by the checker (checker_buffers.cpp); the interpreter
// hands the bytes over and stores them back (interpreter_buffers.cpp).
#include <cstdint>
#include <string>
#include <string_view>

#include "script/program.h"

namespace kelmo::script {

// SizeOf: a variable's bytes with Object Pascal's default alignment of record fields ({$A8}:
// each at a multiple of its own size up to 8; a packed record has no gaps); a string,
// object, dynamic array or procedural value is one pointer of the program's build.
std::int64_t byteSize(const Type* t);

// Whether values of the type may be lent as bytes: an integer, Char or float type, or a
// static array of such.
bool plainBytes(const Type* t);

// Whether a typed file ("file of T") may hold the type: an ordinal, Boolean, Char,
// enumeration or float type, or a static array or record (packed or not) of such.
bool fileBytes(const Type* t);
// A record or array of them as a typed file stores it, padded as it lies in memory.
void appendRecordBytes(std::string& out, const Value& v, const Type* t);
// The value of a type fileBytes() takes from the front of `bytes` (byteSize(t) of them).
Value valueOfBytes(std::string_view bytes, const Type* t);

// The bytes of a value of a plain type, appended to `out`.
void appendBytes(std::string& out, const Value& v, const Type* t);
// Sets a value of a plain type from the front of `bytes`, which it consumes; a value whose
// bytes ran out keeps what it had.
void takeBytes(std::string_view& bytes, Value& v, const Type* t);

}  // namespace kelmo::script
