#include "platform/documents_folder.h"

#include <windows.h>
// The known folder's identifier is defined here rather than taken from a library.
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <memory>

#include "platform/utf16.h"

namespace kelmo {

namespace {

struct CoTaskMemFreeDeleter {
  void operator()(wchar_t* p) const { CoTaskMemFree(p); }
};

}  // namespace

std::optional<std::string> documentsFolder(std::string& error) {
  wchar_t* raw = nullptr;
  // KF_FLAG_CREATE: a profile whose Documents was never made gets it, as Explorer would.
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &raw);
  const std::unique_ptr<wchar_t, CoTaskMemFreeDeleter> path(raw);
  if (FAILED(result) || !path) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    error = std::string("Windows gives no Documents folder for this user (error ") + code + ")";
    return std::nullopt;
  }
  return utf16ToUtf8(path.get());
}

}  // namespace kelmo
