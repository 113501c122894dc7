// Files: the file-name and file-system routines of SysUtils, as they behave on Windows.
// Relative names resolve against the current folder, as the settings file does. A name is
// Windows-1251 in the script; one the file system gives back holds '?' for what the code
// page lacks. Routines on OS file handles (FileOpen, FileRead...) and changing the current
// folder are refused with a compile error that says why.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/cp1251.h"
#include "platform/date_time.h"
#include "platform/file_path.h"
#include "script_library/import_table.h"
#include "script_library/single_byte_case.h"
#include "script_library/standard_library.h"

namespace kelmo::script_library {

namespace {

namespace fs = std::filesystem;
using script::NativeCall;
using script::Value;

#ifdef _WIN32
constexpr char kPathDelimiter = '\\';
#else
constexpr char kPathDelimiter = '/';
#endif

// Scripts moved from Windows write '\'; both delimiters split a name everywhere.
bool isDelimiter(char c) { return c == '/' || c == '\\'; }

// The index after the last delimiter (or drive colon): where the bare name begins.
std::size_t nameStart(std::string_view s) {
  std::size_t i = s.size();
  while (i > 0 && !isDelimiter(s[i - 1]) && s[i - 1] != ':') --i;
  return i;
}

// The index of the extension's dot, or npos.
std::size_t extensionStart(std::string_view s) {
  const std::size_t dot = s.rfind('.');
  return dot != std::string_view::npos && dot >= nameStart(s) ? dot : std::string_view::npos;
}

std::string withTrailingDelimiter(std::string s) {
  if (s.empty() || !isDelimiter(s.back())) s += kPathDelimiter;
  return s;
}

// "C:" of "C:\data", "\\server\share" of a UNC name, else nothing.
std::string_view driveOf(std::string_view s) {
  if (s.size() >= 2 && s[1] == ':') return s.substr(0, 2);
  if (s.size() < 2 || !isDelimiter(s[0]) || !isDelimiter(s[1])) return {};
  std::size_t i = 2;
  int delimiters = 0;
  while (i < s.size() && !(isDelimiter(s[i]) && ++delimiters == 2)) ++i;
  return s.substr(0, i);
}

bool sameText(std::string_view a, std::string_view b) { return ansiUpperCase(a) == ansiUpperCase(b); }

std::vector<std::string_view> pathParts(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && !isDelimiter(s[i])) continue;
    if (i > start) parts.push_back(s.substr(start, i - start));
    start = i + 1;
  }
  return parts;
}

// Dest as seen from Base's folder; folders compare without regard to case, as on Windows.
std::string relativePath(std::string_view base, std::string_view dest) {
  const std::string_view basePath = base.substr(0, nameStart(base)), destPath = dest.substr(0, nameStart(dest));
  if (!sameText(driveOf(basePath), driveOf(destPath))) return std::string(dest);
  const auto from = pathParts(basePath), to = pathParts(destPath);
  std::size_t common = 0;
  while (common < from.size() && common < to.size() && sameText(from[common], to[common])) ++common;
  std::string result;
  for (std::size_t i = common; i < from.size(); ++i) result += std::string("..") + kPathDelimiter;
  for (std::size_t i = common; i < to.size(); ++i) (result += to[i]) += kPathDelimiter;
  return result += dest.substr(nameStart(dest));
}

// ---- attributes and times --------------------------------------------------------------

// Windows' attribute bits, as FindFirst and FileGetAttr report them.
constexpr std::int64_t faReadOnly = 0x01, faHidden = 0x02, faSysFile = 0x04, faVolumeID = 0x08, faDirectory = 0x10,
                       faArchive = 0x20, faNormal = 0x80, faSymLink = 0x400, faAnyFile = 0x1FF;
// Windows' error codes, which the search and attribute routines return.
constexpr std::int64_t kFileNotFound = 2, kPathNotFound = 3, kAccessDenied = 5, kInvalidHandle = 6, kNoMoreFiles = 18,
                       kInvalidParameter = 87;

// A file's local modification time as a date-time, to the millisecond.
double localDateTime(fs::file_time_type t) {
  using namespace std::chrono;
  const auto ms = floor<milliseconds>(file_clock::to_sys(t)).time_since_epoch().count();
  const std::int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  const auto tt = static_cast<std::time_t>(seconds);
  std::tm local{};
#ifdef _WIN32
  if (localtime_s(&local, &tt) != 0) return 0;
#else
  if (localtime_r(&tt, &local) == nullptr) return 0;
#endif
  return encodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                         static_cast<int>(ms - seconds * 1000)});
}

// The file-system time of a local date-time (whole seconds).
bool fileTimeOf(const CivilDateTime& c, fs::file_time_type& out) {
  std::tm local{};
  local.tm_year = c.year - 1900, local.tm_mon = c.month - 1, local.tm_mday = c.day;
  local.tm_hour = c.hour, local.tm_min = c.minute, local.tm_sec = c.second;
  local.tm_isdst = -1;
  const std::time_t tt = std::mktime(&local);
  if (tt == static_cast<std::time_t>(-1)) return false;
  out = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(tt));
  return true;
}

int daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

// DOS date-times: the years 1980..2107 packed in 32 bits (seconds in twos), an Integer
// that is negative from 2044 on, as on Windows. Moments outside those years give 0.
std::int64_t dosDateTime(double dt) {
  static const double first = encodeDateTime({1980, 1, 1, 0, 0, 0, 0}), end = encodeDateTime({2108, 1, 1, 0, 0, 0, 0});
  if (!(dt >= first && dt < end)) return 0;
  const CivilDateTime c = decodeDateTime(dt);
  if (c.year > 2107) return 0;  // rounded up into 2108
  const std::uint32_t v = static_cast<std::uint32_t>(c.year - 1980) << 25 | static_cast<std::uint32_t>(c.month) << 21 |
                          static_cast<std::uint32_t>(c.day) << 16 | static_cast<std::uint32_t>(c.hour) << 11 |
                          static_cast<std::uint32_t>(c.minute) << 5 | static_cast<std::uint32_t>(c.second / 2);
  return static_cast<std::int32_t>(v);
}

bool fromDosDateTime(std::int64_t dos, CivilDateTime& c) {
  const auto v = static_cast<std::uint32_t>(dos);
  c = {static_cast<int>(v >> 25) + 1980, static_cast<int>(v >> 21 & 15), static_cast<int>(v >> 16 & 31),
       static_cast<int>(v >> 11 & 31), static_cast<int>(v >> 5 & 63), static_cast<int>(v & 31) * 2, 0};
  return c.month >= 1 && c.month <= 12 && c.day >= 1 && c.day <= daysInMonth(c.year, c.month) && c.hour < 24 &&
         c.minute < 60 && c.second < 60;
}

struct FileFacts {
  bool exists = false;
  std::int64_t attr = 0;
  std::int64_t size = 0;
  double modified = 0;  // local date-time
};

// What Windows would report of a file or folder. Linux has no archive, hidden or system
// bits: a file counts as archived (as every new file on Windows is), a name that starts
// with a dot as hidden, and read-only is the owner's missing write permission.
FileFacts factsOf(const fs::path& path, [[maybe_unused]] std::string_view name) {
  std::error_code error;
  const fs::file_status link = fs::symlink_status(path, error);
  if (error || !fs::exists(link)) return {};
  fs::file_status status = fs::status(path, error);
  if (error) status = link;  // a link to nothing: the link itself
  FileFacts f;
  f.exists = true;
  if (fs::is_directory(status)) {
    f.attr |= faDirectory;
  } else {
    f.attr |= faArchive;
    const std::uintmax_t size = fs::file_size(path, error);
    f.size = error ? 0 : static_cast<std::int64_t>(size);
  }
  if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) f.attr |= faReadOnly;
  if (fs::is_symlink(link)) f.attr |= faSymLink;
#ifndef _WIN32
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") f.attr |= faHidden;
#endif
  const fs::file_time_type t = fs::last_write_time(path, error);
  if (!error) f.modified = localDateTime(t);
  return f;
}

FileFacts factsOf(const fs::path& path) { return factsOf(path, fileNameText(path.filename())); }

// Sets or clears read-only: every write permission off, or the owner's back on. A folder
// stays as it is: on Windows its read-only bit keeps nobody from changing what it holds,
// while here the missing permission would.
bool setReadOnly(const fs::path& path, bool readOnly) {
  std::error_code error;
  if (fs::is_directory(path, error)) return true;
  if (readOnly) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove,
                    error);
  } else {
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, error);
  }
  return !error;
}

// ---- masks and searches ----------------------------------------------------------------

// Windows turns a mask's wildcards into DOS ones before it matches names: a '?' matches one
// character, but none at a dot or the name's end ("a?" finds "a" too); a '.' before a
// wildcard or at the mask's end matches a dot or the name's end ("*." finds the names
// without an extension, "*.*" every name); a '*' before a dot stops at the name's last
// dot. Names match without regard to case on Linux too, so that scripts written on Windows
// find the same files.
enum class MaskKind : char { Literal, Star, Question, DosStar, DosDot };
struct MaskToken {
  MaskKind kind;
  char c;
};

std::vector<MaskToken> maskTokens(std::string_view mask) {
  const std::string upper = ansiUpperCase(mask);
  std::vector<MaskToken> tokens;
  for (std::size_t i = 0; i < upper.size(); ++i) {
    const char c = upper[i], next = i + 1 < upper.size() ? upper[i + 1] : '\0';
    if (c == '?') {
      tokens.push_back({MaskKind::Question, c});
    } else if (c == '*') {
      if (next == '.') {
        tokens.push_back({MaskKind::DosStar, c});
      } else if (tokens.empty() || tokens.back().kind != MaskKind::Star) {
        tokens.push_back({MaskKind::Star, c});
      }
    } else if (c == '.' && (next == '?' || next == '*' || next == '\0')) {
      tokens.push_back({MaskKind::DosDot, c});
    } else {
      tokens.push_back({MaskKind::Literal, c});
    }
  }
  return tokens;
}

// Matches by rows of a table (the tokens from the end), so that many stars cost no more
// than one.
bool maskMatches(const std::vector<MaskToken>& tokens, std::string_view name) {
  const std::string upper = ansiUpperCase(name);
  const std::size_t n = upper.size(), lastDot = upper.rfind('.');
  std::vector<char> next(n + 1, 0), row(n + 1, 0);
  next[n] = 1;
  for (std::size_t t = tokens.size(); t-- > 0;) {
    const MaskToken& token = tokens[t];
    for (std::size_t j = n + 1; j-- > 0;) {
      const bool more = j < n;
      switch (token.kind) {
        case MaskKind::Literal: row[j] = more && upper[j] == token.c && next[j + 1]; break;
        case MaskKind::Star: row[j] = next[j] || (more && row[j + 1]); break;
        case MaskKind::Question: row[j] = more && upper[j] != '.' ? next[j + 1] : next[j]; break;
        case MaskKind::DosDot: row[j] = more ? upper[j] == '.' && next[j + 1] : next[j]; break;
        case MaskKind::DosStar: row[j] = next[j] || (more && j != lastDot && row[j + 1]); break;
      }
    }
    std::swap(next, row);
  }
  return next[0] != 0;
}

struct Found {
  std::string name;  // Windows-1251
  FileFacts facts;
};

// A search's results, taken whole when it starts; the record's FindHandle holds it, so it
// goes with the record's last copy (at the latest when the script ends) if FindClose never
// comes.
struct Search {
  std::vector<Found> found;
  std::size_t next = 0;
};
constexpr const char* kSearchClass = "TSearchHandle";

// TSearchRec's fields, in their declared order.
enum SearchField : std::size_t { fTime, fSize, fAttr, fName, fExcludeAttr, fFindHandle, fTimeStamp, kSearchFields };

Value::ArrayRep& searchRecord(const NativeCall& c, std::size_t i) {
  if (c.arg(i).arrayRep() == nullptr || c.arg(i).length() != kSearchFields) c.argError(i, "not a TSearchRec");
  return c.arg(i).mutableArray();
}

// The search a record holds; null when it holds none (never opened, closed, or a handle a
// script put there itself).
Search* searchOf(const Value::ArrayRep& record) {
  const Value& handle = record.items[fFindHandle];
  if (handle.isNil() || handle.isEngineObject() || handle.className() != kSearchClass) return nullptr;
  return handle.objectAs<Search>();
}

void fillRecord(Value::ArrayRep& record, const Found& f) {
  record.items[fTime] = Value(dosDateTime(f.facts.modified));
  record.items[fSize] = Value(f.facts.size);
  record.items[fAttr] = Value(f.facts.attr);
  record.items[fName] = Value(f.name);
  record.items[fTimeStamp] = Value(f.facts.modified);
}

bool searchOrder(const Found& a, const Found& b) {
  const auto rank = [](const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; };
  if (rank(a.name) != rank(b.name)) return rank(a.name) < rank(b.name);
  return ansiUpperCase(a.name) < ansiUpperCase(b.name);
}

// FindFirst: 0 with the first match, or Windows' error: 3 when the folder does not exist,
// 2 when no name matches, 18 when names match but the attributes exclude them all (a
// folder's '.' and '..' match "*" yet need faDirectory). Names come in the order NTFS
// gives them: '.' and '..' first, then by name without regard to case.
std::int64_t findFirst(NativeCall& c, const ScriptFileNames& names) {
  Value::ArrayRep& record = searchRecord(c, 2);
  record.items[fFindHandle] = Value();
  const std::int64_t exclude = ~c.integer(1) & (faHidden | faSysFile | faVolumeID | faDirectory);
  record.items[fExcludeAttr] = Value(exclude);
  const std::string_view pattern = c.text(0);
  std::string folderName(pattern.substr(0, nameStart(pattern)));
#ifndef _WIN32
  // The folder part splits at '\' as the mask does, so that Dir + '\*.txt' from Windows
  // searches Dir.
  std::replace(folderName.begin(), folderName.end(), '\\', '/');
#endif
  const fs::path folder = names.resolve(folderName.empty() ? std::string_view(".") : std::string_view(folderName));
  std::error_code error;
  if (!fs::is_directory(folder, error)) return kPathNotFound;
  const std::vector<MaskToken> mask = maskTokens(pattern.substr(nameStart(pattern)));
  if (mask.empty() || mask.size() > 255) return kFileNotFound;  // no name is empty or that long
  std::vector<Found> found;
  bool anyName = false;
  auto consider = [&](std::string name, const fs::path& path) {
    if (!maskMatches(mask, name)) return;
    anyName = true;
    FileFacts facts = factsOf(path, name);
    if (facts.exists && (facts.attr & exclude) == 0) found.push_back({std::move(name), facts});
  };
  consider(".", folder);
  consider("..", folder / "..");
  fs::directory_iterator it(folder, error);
  if (error) return kAccessDenied;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) break;
    consider(utf8ToCp1251(fileNameText(it->path().filename())), it->path());
  }
  if (!anyName) return kFileNotFound;
  if (found.empty()) return kNoMoreFiles;
  std::sort(found.begin(), found.end(), searchOrder);
  auto search = std::make_shared<Search>();
  search->found = std::move(found);
  search->next = 1;
  fillRecord(record, search->found[0]);
  record.items[fFindHandle] = Value::object(std::move(search), kSearchClass);
  return 0;
}

std::int64_t findNext(NativeCall& c) {
  Value::ArrayRep& record = searchRecord(c, 0);
  Search* search = searchOf(record);
  if (search == nullptr) return kInvalidHandle;
  if (search->next >= search->found.size()) return kNoMoreFiles;
  fillRecord(record, search->found[search->next++]);
  return 0;
}

class FilesImport final : public TableImport {
 public:
  explicit FilesImport(const ScriptFileNames& names) : TableImport("Files") {
    // The script's name of argument i, in the file system's form.
    auto pathOf = [names](const NativeCall& c, std::size_t i) { return names.resolve(c.arg(i).text()); };
    // FindHandle holds the search (see Search); Windows' FindData has nothing to offer here.
    declarations =
        "type TFileName = string;"
        "  TSearchRec = record Time: Integer; Size: Int64; Attr: Integer; Name: TFileName; ExcludeAttr: Integer;"
        "    FindHandle: TObject; TimeStamp: TDateTime; end;";
    constants = {
        {"faReadOnly", Value(faReadOnly)}, {"faHidden", Value(faHidden)},   {"faSysFile", Value(faSysFile)},
        {"faVolumeID", Value(faVolumeID)}, {"faDirectory", Value(faDirectory)}, {"faArchive", Value(faArchive)},
        {"faNormal", Value(faNormal)},     {"faSymLink", Value(faSymLink)}, {"faAnyFile", Value(faAnyFile)},
    };
    routines = {
        {"function FindFirst(const Path: string; Attr: Integer; var F: TSearchRec): Integer",
         [names](NativeCall& c) { return Value(findFirst(c, names)); }},
        {"function FindNext(var F: TSearchRec): Integer", [](NativeCall& c) { return Value(findNext(c)); }},
        {"procedure FindClose(var F: TSearchRec)", [](NativeCall& c) {
           searchRecord(c, 0).items[fFindHandle] = Value();
           return Value();
         }},
        // The old form: the DOS date-time, or -1 for a folder or a missing file.
        {"function FileAge(const FileName: string): Integer; overload", [pathOf](NativeCall& c) {
           const FileFacts f = factsOf(pathOf(c, 0));
           return Value(f.exists && (f.attr & faDirectory) == 0 ? dosDateTime(f.modified) : std::int64_t{-1});
         }},
        {"function FileAge(const FileName: string; out FileDateTime: TDateTime): Boolean; overload",
         [pathOf](NativeCall& c) {
           const FileFacts f = factsOf(pathOf(c, 0));
           if (!f.exists || (f.attr & faDirectory) != 0) return Value(false);
           c.arg(1) = Value(f.modified);
           return Value(true);
         }},
        {"function FileDateToDateTime(FileDate: Integer): TDateTime", [](NativeCall& c) {
           CivilDateTime civil;
           if (!fromDosDateTime(c.integer(0), civil))
             c.argError(0, std::to_string(c.integer(0)) + " is not a DOS date and time", "EConvertError");
           return Value(encodeDateTime(civil));
         }},
        {"function DateTimeToFileDate(DateTime: TDateTime): Integer",
         [](NativeCall& c) { return Value(dosDateTime(c.real(0))); }},
        // 0, or Windows' error: 2 for a missing file, 87 for a date that is no DOS one.
        {"function FileSetDate(const FileName: string; Age: Integer): Integer", [pathOf](NativeCall& c) {
           const fs::path path = pathOf(c, 0);
           const FileFacts f = factsOf(path);
           if (!f.exists) return Value(kFileNotFound);
           if ((f.attr & faDirectory) != 0) return Value(kAccessDenied);
           CivilDateTime civil;
           fs::file_time_type t;
           if (!fromDosDateTime(c.integer(1), civil) || !fileTimeOf(civil, t)) return Value(kInvalidParameter);
           std::error_code error;
           fs::last_write_time(path, t, error);
           return Value(error ? kAccessDenied : std::int64_t{0});
         }},
        // True for a missing file too: Windows' attributes of one are all bits set.
        {"function FileIsReadOnly(const FileName: string): Boolean", [pathOf](NativeCall& c) {
           const FileFacts f = factsOf(pathOf(c, 0));
           return Value(!f.exists || (f.attr & faReadOnly) != 0);
         }},
        {"function FileSetReadOnly(const FileName: string; ReadOnly: Boolean): Boolean", [pathOf](NativeCall& c) {
           const fs::path path = pathOf(c, 0);
           return Value(factsOf(path).exists && setReadOnly(path, c.boolean(1)));
         }},
        {"function FileGetAttr(const FileName: string): Integer", [pathOf](NativeCall& c) {
           const FileFacts f = factsOf(pathOf(c, 0));
           return Value(f.exists ? f.attr : std::int64_t{-1});
         }},
        // Only read-only can change here; 0, or 2 for a missing file.
        {"function FileSetAttr(const FileName: string; Attr: Integer): Integer", [pathOf](NativeCall& c) {
           const fs::path path = pathOf(c, 0);
           if (!factsOf(path).exists) return Value(kFileNotFound);
           return Value(setReadOnly(path, (c.integer(1) & faReadOnly) != 0) ? std::int64_t{0} : kAccessDenied);
         }},
        {"function CreateDir(const Dir: string): Boolean", [pathOf](NativeCall& c) {
           std::error_code error;
           return Value(!c.text(0).empty() && fs::create_directory(pathOf(c, 0), error) && !error);
         }},
        // Only an empty folder goes.
        {"function RemoveDir(const Dir: string): Boolean", [pathOf](NativeCall& c) {
           const fs::path path = pathOf(c, 0);
           std::error_code error;
           return Value(!c.text(0).empty() && fs::is_directory(path, error) && fs::remove(path, error) && !error);
         }},
        {"function FileSearch(const Name, DirList: string): string", [names](NativeCall& c) {
           // DirList is separated by ';' as on Windows; the first folder holding Name wins.
           const std::string name = c.arg(0).asString();
           const auto exists = [&names](std::string_view n) {
             std::error_code error;
             return !n.empty() && fs::is_regular_file(names.resolve(n), error);
           };
           if (exists(name)) return Value(name);
           const std::string_view list = c.text(1);
           std::size_t start = 0;
           while (start <= list.size()) {
             std::size_t end = list.find(';', start);
             if (end == std::string_view::npos) end = list.size();
             if (end > start) {
               std::string candidate(list.substr(start, end - start));
               if (!isDelimiter(candidate.back()) && candidate.back() != ':') candidate += kPathDelimiter;
               candidate += name;
               if (exists(candidate)) return Value(candidate);
             }
             start = end + 1;
           }
           return Value("");
         }},
        {"function GetEnvironmentVariable(const Name: string): string", [](NativeCall& c) {
           const char* value = std::getenv(cp1251ToUtf8(c.text(0)).c_str());
           return Value(value == nullptr ? std::string() : utf8ToCp1251(value));
         }},
        // Linux has no drives: 0 (the current one) is the current folder's file system, any
        // other drive is invalid (-1).
        {"function DiskFree(Drive: Byte): Int64", [names](NativeCall& c) {
           std::error_code error;
           const fs::space_info space = fs::space(names.resolve("."), error);
           return Value(c.integer(0) != 0 || error ? std::int64_t{-1} : static_cast<std::int64_t>(space.available));
         }},
        {"function DiskSize(Drive: Byte): Int64", [names](NativeCall& c) {
           std::error_code error;
           const fs::space_info space = fs::space(names.resolve("."), error);
           return Value(c.integer(0) != 0 || error ? std::int64_t{-1} : static_cast<std::int64_t>(space.capacity));
         }},
        {"function ExtractFileDrive(const FileName: string): string",
         [](NativeCall& c) { return Value(driveOf(c.text(0))); }},
        {"function ExtractRelativePath(const BaseName, DestName: string): string",
         [](NativeCall& c) { return Value(relativePath(c.text(0), c.text(1))); }},
        // Names have no short form here; like Windows, a missing file has none at all.
        {"function ExtractShortPathName(const FileName: string): string", [pathOf](NativeCall& c) {
           std::error_code error;
           return Value(!c.text(0).empty() && fs::exists(pathOf(c, 0), error) ? c.arg(0).asString() : std::string());
         }},
        {"function ChangeFilePath(const FileName, Path: string): string", [](NativeCall& c) {
           return Value(withTrailingDelimiter(c.arg(1).asString()) + std::string(c.text(0).substr(nameStart(c.text(0)))));
         }},
        {"function ExpandUNCFileName(const FileName: string): string", [](NativeCall& c) {
           std::error_code error;
           const fs::path path = filePath(cp1251ToUtf8(c.arg(0).text()));
           return Value(utf8ToCp1251(fileNameText(fs::absolute(path, error).lexically_normal())));
         }},
        {"function IncludeTrailingBackslash(const S: string): string",
         [](NativeCall& c) { return Value(withTrailingDelimiter(c.arg(0).asString())); }},
        {"function ExcludeTrailingBackslash(const S: string): string", [](NativeCall& c) {
           std::string s = c.arg(0).asString();
           if (!s.empty() && isDelimiter(s.back())) s.pop_back();
           return Value(s);
         }},
        {"function FileExists(const FileName: string): Boolean", [pathOf](NativeCall& c) {
           std::error_code error;
           return Value(fs::is_regular_file(pathOf(c, 0), error));
         }},
        {"function DirectoryExists(const Directory: string): Boolean", [pathOf](NativeCall& c) {
           std::error_code error;
           return Value(fs::is_directory(pathOf(c, 0), error));
         }},
        {"function ForceDirectories(const Dir: string): Boolean", [pathOf](NativeCall& c) {
           if (c.arg(0).text().empty()) throw script::PascalException("EInOutError", "Unable to create directory");
           std::error_code error;
           fs::create_directories(pathOf(c, 0), error);
           return Value(!error && fs::is_directory(pathOf(c, 0), error));
         }},
        {"function DeleteFile(const FileName: string): Boolean", [pathOf](NativeCall& c) {
           std::error_code error;
           return Value(fs::is_regular_file(pathOf(c, 0), error) && fs::remove(pathOf(c, 0), error));
         }},
        {"function RenameFile(const OldName, NewName: string): Boolean", [pathOf](NativeCall& c) {
           // Refuses to replace an existing file, as the system's rename does there.
           std::error_code error;
           if (fs::exists(pathOf(c, 1), error)) return Value(false);
           fs::rename(pathOf(c, 0), pathOf(c, 1), error);
           return Value(!error);
         }},
        {"function GetCurrentDir: string", [](NativeCall&) {
           return Value(utf8ToCp1251(fileNameText(fs::current_path())));
         }},
        {"function ExpandFileName(const FileName: string): string", [](NativeCall& c) {
           std::error_code error;
           const fs::path path = filePath(cp1251ToUtf8(c.arg(0).text()));
           return Value(utf8ToCp1251(fileNameText(fs::absolute(path, error).lexically_normal())));
         }},
        {"function ExtractFileName(const FileName: string): string",
         [](NativeCall& c) { return Value(c.arg(0).text().substr(nameStart(c.arg(0).text()))); }},
        {"function ExtractFilePath(const FileName: string): string",
         [](NativeCall& c) { return Value(c.arg(0).text().substr(0, nameStart(c.arg(0).text()))); }},
        {"function ExtractFileDir(const FileName: string): string", [](NativeCall& c) {
           const std::string_view s = c.arg(0).text();
           std::size_t end = nameStart(s);
           if (end > 1 && isDelimiter(s[end - 1]) && s[end - 2] != ':') --end;
           return Value(s.substr(0, end));
         }},
        {"function ExtractFileExt(const FileName: string): string", [](NativeCall& c) {
           const std::string_view s = c.arg(0).text();
           const std::size_t dot = extensionStart(s);
           return Value(dot == std::string_view::npos ? std::string_view() : s.substr(dot));
         }},
        {"function ChangeFileExt(const FileName, Extension: string): string", [](NativeCall& c) {
           const std::string_view s = c.arg(0).text();
           return Value(std::string(s.substr(0, std::min(extensionStart(s), s.size()))) + c.arg(1).asString());
         }},
        {"function IncludeTrailingPathDelimiter(const S: string): string",
         [](NativeCall& c) { return Value(withTrailingDelimiter(c.arg(0).asString())); }},
        {"function ExcludeTrailingPathDelimiter(const S: string): string", [](NativeCall& c) {
           std::string s = c.arg(0).asString();
           if (!s.empty() && isDelimiter(s.back())) s.pop_back();
           return Value(s);
         }},
    };
  }

  // Routines on OS file handles and changing the current folder are refused by name.
  void compileImport(script::CompileContext& context) override {
    TableImport::compileImport(context);
    for (const char* name : {"FileOpen", "FileCreate", "FileRead", "FileWrite", "FileSeek", "FileClose",
                             "FileGetDate"})
      context.declareUnavailable(name, std::string("File handles are not offered to scripts (TFileStream and text files "
                                                   "read and write files): '") + name + "' cannot be used");
    for (const char* name : {"SetCurrentDir", "ChDir"})
      context.declareUnavailable(name, std::string("Changing the current folder is not offered to scripts (kelmo finds its "
                                                   "own files there): '") + name + "' cannot be used");
  }
};

}  // namespace

std::shared_ptr<script::ImportPlugin> makeFilesImport(const ScriptFileNames& names) {
  return std::make_shared<FilesImport>(names);
}

}  // namespace kelmo::script_library
