// Streams of the Classes unit: TStream with TFileStream, TMemoryStream and TStringStream,
// and TStrings' LoadFromStream and SaveToStream. Read, Write, ReadBuffer and WriteBuffer
// take their buffer as an untyped parameter: a script variable lent as its bytes
// ("s.Read(b, SizeOf(b))", "s.WriteBuffer(a[0], n)"), which the engine hands over as a
// string of those bytes (script/memory_layout.h) and stores back after Read.
#include <algorithm>

#include "script_library/import_table.h"
#include "script_library/script_stream.h"
#include "script_library/standard_library.h"
#include "script_library/string_list.h"

namespace kelmo::script_library {

namespace {

using script::NativeCall;
using script::Value;

// Turns a script value into a live stream, or throws the exception a script would see: nil gives
// EAccessViolation, an engine object or an object that is not a ScriptStream gives EInvalidCast,
// and a stream whose Free already ran gives EAccessViolation. `role` only shapes the message, so
// the same check serves the receiver and stream arguments such as "source stream".
ScriptStream& streamIn(const Value& v, const char* role) {
  if (v.isNil()) throw script::PascalException("EAccessViolation", std::string("Access to a nil object: the ") + role + " is nil");
  auto* s = v.isEngineObject() ? nullptr : v.objectAs<ScriptStream>();
  if (s == nullptr) throw script::PascalException("EInvalidCast", "Invalid class typecast: the object is not a stream");
  if (s->released) throw script::PascalException("EAccessViolation", std::string("Access to a freed object: the ") + role + " was freed");
  return *s;
}

// The receiver of a method or property, checked as streamIn checks it.
ScriptStream& stream(const NativeCall& c) { return streamIn(c.self(), "stream"); }

// Members that only memory streams have (DataString, Clear, SaveToFile, LoadFromFile...) go
// through here, so calling one on a TFileStream raises EInvalidCast instead of reaching the
// member.
MemoryStream& memory(const NativeCall& c) {
  auto* m = dynamic_cast<MemoryStream*>(&stream(c));
  if (m == nullptr) throw script::PascalException("EInvalidCast", "Invalid class typecast: the object is not a memory stream");
  return *m;
}

// The script class comes from `className`, not from the C++ type: TMemoryStream and TStringStream
// both hold a MemoryStream.
template <class S>
Value made(std::shared_ptr<S> s, const char* className) {
  std::shared_ptr<ScriptStream> base = std::move(s);  // objectAs<ScriptStream> reads this pointer
  return Value::object(std::move(base), className);
}

// The count of a buffer argument: what the buffer (argument 0) holds at most.
std::int64_t bufferCount(const NativeCall& c) {
  // The count is checked against the bytes the lent variable occupies, so the stream never reads
  // or writes past that string; e.g. a 4-byte Integer with Count 8 is reported as ERangeError on
  // argument 1, while a zero or negative count passes on unchanged.
  const std::int64_t count = c.integer(1);
  const std::size_t room = c.text(0).size();
  if (count > 0 && static_cast<std::uint64_t>(count) > room)
    c.argError(1, std::to_string(count) + " bytes do not fit in the buffer, which holds " + std::to_string(room), "ERangeError");
  return count;
}

// Every write and resize is bounded by the engine's heap limit, which a memory stream takes as its
// largest size.
std::size_t limit(const NativeCall& c) { return c.limits().maxHeapBytes; }

// The result of a procedure: an empty Value.
Value done() { return Value(); }

class StreamsImport final : public TableImport {
 public:
  // The lambdas capture `names` by value, so each keeps its own ScriptFileNames. The constants
  // have the same values as SeekOrigin and FileMode in script_stream.h, and the share-mode bits
  // are declared so that scripts can combine them with a mode.
  explicit StreamsImport(const ScriptFileNames& names) : TableImport("Streams") {
    // Seek's origins as the constants of both forms of Seek; TSeekOrigin is their range.
    declarations =
        "type TSeekOrigin = 0..2;"
        "const soFromBeginning = 0; soFromCurrent = 1; soFromEnd = 2;"
        "  soBeginning = 0; soCurrent = 1; soEnd = 2;"
        "  fmCreate = $FF00; fmOpenRead = 0; fmOpenWrite = 1; fmOpenReadWrite = 2; fmExclusive = 4;"
        "  fmShareCompat = 0; fmShareExclusive = $10; fmShareDenyWrite = $20; fmShareDenyRead = $30;"
        "  fmShareDenyNone = $40;";
    // THandleStream and TCustomMemoryStream get no constructor here, so scripts can only create
    // TFileStream, TMemoryStream and TStringStream objects.
    classes = {{"TStream", "TObject"},
               {"THandleStream", "TStream"},
               {"TFileStream", "THandleStream"},
               {"TCustomMemoryStream", "TStream"},
               {"TMemoryStream", "TCustomMemoryStream"},
               {"TStringStream", "TMemoryStream"}};
    // Setting Position is a seek from the beginning, and setting Size is setSize under the heap
    // limit; DataString has no setter, so scripts can only read it.
    properties = {
        {"TStream", "Position", "Int64", [](NativeCall& c) { return Value(stream(c).position()); },
         [](NativeCall& c) { return stream(c).seek(c.integer(0), kFromBeginning), done(); }},
        {"TStream", "Size", "Int64", [](NativeCall& c) { return Value(stream(c).size()); },
         [](NativeCall& c) { return stream(c).setSize(c.integer(0), limit(c)), done(); }},
        {"TStringStream", "DataString", "string", [](NativeCall& c) {
           // The length is checked before the bytes are copied into a script string.
           c.checkLength(memory(c).bytes().size());
           return Value(memory(c).bytes());
         }, {}},
    };
    methods = {
        // Free closes a file stream at once, so that the file can be opened again.
        {"TStream", "procedure Free", [](NativeCall& c) {
           // Free does not go through stream(c): a nil receiver, a receiver that is not a stream,
           // or a second Free does nothing rather than raising. `released` is set only after
           // release(), and later calls that go through streamIn then fail with "was freed".
           auto* s = c.self().isEngineObject() ? nullptr : c.self().objectAs<ScriptStream>();
           if (s != nullptr && !s->released) {
             s->release();
             s->released = true;
           }
           return done();
         }},
        {"TStream", "function Read(var Buffer; Count: Longint): Longint", [](NativeCall& c) {
           // The count is checked first. The variable's bytes are then copied, filled from the
           // stream and stored back into argument 0, so the script variable sees them. Bytes past
           // the n actually read keep their old values, and n may be less than the count near the
           // end.
           const std::int64_t count = bufferCount(c);
           std::string bytes = c.arg(0).asString();
           const std::int64_t n = stream(c).read(bytes.data(), count);
           c.arg(0) = Value(bytes);
           return Value(n);
         }},
        {"TStream", "function Write(const Buffer; Count: Longint): Longint",
         [](NativeCall& c) { return Value(stream(c).write(c.text(0).data(), bufferCount(c), limit(c))); }},
        {"TStream", "procedure ReadBuffer(var Buffer; Count: Longint)", [](NativeCall& c) {
           // Same lending as in Read, but readAll throws when fewer than `count` bytes are there,
           // and that throw skips the store-back, so the variable stays unchanged.
           const std::int64_t count = bufferCount(c);
           std::string bytes = c.arg(0).asString();
           stream(c).readAll(bytes.data(), count);
           c.arg(0) = Value(bytes);
           return done();
         }},
        {"TStream", "procedure WriteBuffer(const Buffer; Count: Longint)",
         [](NativeCall& c) { return stream(c).writeAll(c.text(0).data(), bufferCount(c), limit(c)), done(); }},
        {"TStream", "function Seek(Offset: Int64; Origin: Integer): Int64", [](NativeCall& c) {
           // Only 0..2 reach the stream; any other origin is reported against argument 1. After
           // this check the cast to int keeps the value.
           const std::int64_t origin = c.integer(1);
           if (origin < kFromBeginning || origin > kFromEnd)
             c.argError(1, "origin " + std::to_string(origin) + " is none of soFromBeginning, soFromCurrent, soFromEnd");
           return Value(stream(c).seek(c.integer(0), static_cast<int>(origin)));
         }},
        {"TStream", "function CopyFrom(Source: TStream; Count: Int64): Int64",
         [](NativeCall& c) { return Value(stream(c).copyFrom(streamIn(c.arg(0), "source stream"), c.integer(1), limit(c))); }},
        {"TFileStream", "constructor Create(const AFileName: string; Mode: Word; Rights: Cardinal = 0)",
         [names](NativeCall& c) {
           // The Mode word is passed on whole, share bits included, and the Rights argument is
           // never read. FileStream's constructor opens only names that `names` allows and raises
           // the open or create error itself.
           return made(std::make_shared<FileStream>(c.arg(0).asString(), static_cast<unsigned>(c.integer(1)), names), "TFileStream");
         }},
        {"TCustomMemoryStream", "procedure SaveToStream(Stream: TStream)", [](NativeCall& c) {
           // All bytes of this stream are written at the target's position. This stream's own
           // position does not move, because only bytes() is read.
           const std::string& bytes = memory(c).bytes();
           streamIn(c.arg(0), "stream to save to").writeAll(bytes.data(), static_cast<std::int64_t>(bytes.size()), limit(c));
           return done();
         }},
        {"TCustomMemoryStream", "procedure SaveToFile(const FileName: string)",
         [names](NativeCall& c) { return memory(c).saveToFile(c.arg(0).asString(), names), done(); }},
        {"TMemoryStream", "constructor Create", [](NativeCall&) { return made(std::make_shared<MemoryStream>(), "TMemoryStream"); }},
        {"TMemoryStream", "procedure Clear", [](NativeCall& c) { return memory(c).clear(), done(); }},
        {"TMemoryStream", "procedure SetSize(NewSize: Int64)",
         [](NativeCall& c) { return memory(c).setSize(c.integer(0), limit(c)), done(); }},
        {"TMemoryStream", "procedure LoadFromStream(Stream: TStream)",
         [](NativeCall& c) { return memory(c).loadFromStream(streamIn(c.arg(0), "stream to load from"), limit(c)), done(); }},
        {"TMemoryStream", "procedure LoadFromFile(const FileName: string)",
         [names](NativeCall& c) { return memory(c).loadFromFile(c.arg(0).asString(), names, limit(c)), done(); }},
        {"TStringStream", "constructor Create(const AString: string = '')", [](NativeCall& c) {
           // The stream starts out holding AString, with the position at its start.
           return made(std::make_shared<MemoryStream>(c.arg(0).asString()), "TStringStream");
         }},
        {"TStringStream", "function ReadString(Count: Longint): string", [](NativeCall& c) {
           // The count is clamped to 0..bytes left, so a negative count gives '' and a count past
           // the end gives the rest. For example, with size 10, position 7 and Count 5, it reads
           // 3. The string is then cut to what read returned. Any stream is accepted as the
           // receiver, not only a memory stream.
           ScriptStream& s = stream(c);
           const std::int64_t count = std::clamp<std::int64_t>(c.integer(0), 0, std::max<std::int64_t>(s.size() - s.position(), 0));
           c.checkLength(static_cast<std::size_t>(count));
           std::string bytes(static_cast<std::size_t>(count), '\0');
           bytes.resize(static_cast<std::size_t>(s.read(bytes.data(), count)));
           return Value(bytes);
         }},
        {"TStringStream", "procedure WriteString(const AString: string)", [](NativeCall& c) {
           // writeAll writes at the position and raises when the whole string cannot be written.
           stream(c).writeAll(c.text(0).data(), static_cast<std::int64_t>(c.text(0).size()), limit(c));
           return done();
         }},
        // TStrings reads the rest of a stream from its position, and writes its Text there.
        {"TStrings", "procedure LoadFromStream(Stream: TStream)", [](NativeCall& c) {
           // A receiver that is not a StringList is left untouched, but the stream is still read
           // to its end, so its position moves there all the same.
           auto* list = c.self().isEngineObject() ? nullptr : c.self().objectAs<StringList>();
           ScriptStream& s = streamIn(c.arg(0), "stream to load from");
           // The position can lie past the end of a memory stream; the max keeps the count at 0
           // then.
           const std::int64_t count = std::max<std::int64_t>(s.size() - s.position(), 0);
           c.checkLength(static_cast<std::size_t>(count));
           std::string bytes(static_cast<std::size_t>(count), '\0');
           bytes.resize(static_cast<std::size_t>(s.read(bytes.data(), count)));
           // setText replaces every item, splitting by the list's line break.
           if (list != nullptr) list->setText(bytes);
           return done();
         }},
        {"TStrings", "procedure SaveToStream(Stream: TStream)", [](NativeCall& c) {
           // A receiver that is not a StringList writes nothing. Otherwise text() puts the line
           // break after every item, the last one included.
           auto* list = c.self().isEngineObject() ? nullptr : c.self().objectAs<StringList>();
           const std::string text = list != nullptr ? list->text() : std::string();
           streamIn(c.arg(0), "stream to save to").writeAll(text.data(), static_cast<std::int64_t>(text.size()), limit(c));
           return done();
         }},
    };
  }
};

}  // namespace

// Each call builds a separate plug-in that keeps `names` as its file routines reach them.
std::shared_ptr<script::ImportPlugin> makeStreamsImport(const ScriptFileNames& names) {
  return std::make_shared<StreamsImport>(names);
}

}  // namespace kelmo::script_library
