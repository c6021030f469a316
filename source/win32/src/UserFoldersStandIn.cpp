// The Win32 stand-in's user folders: the known folders as shell32 answers
// them and Steam's folder as the registry holds it, both from a home folder
// that the host sets, as Windows answers them from the user's profile.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "StandInNames.h"
#include "win32/Controls.h"
#include "win32/Win32.h"

namespace {

// The home folder set, as a full machine name; empty for $HOME. The plug-in
// asks on a thread of its own.
struct Home {
  std::mutex mutex;
  std::string folder;
};

Home& home() {
  static Home instance;
  return instance;
}

// Each known folder's place under the home folder, in Windows' own layout.
struct KnownFolder {
  const GUID* id;
  std::string_view below;
};
constexpr KnownFolder kKnownFolders[] = {
    {&FOLDERID_Documents, "Documents"},
    {&FOLDERID_Pictures, "Pictures"},
    {&FOLDERID_Screenshots, "Pictures\\Screenshots"},
    {&FOLDERID_Videos, "Videos"},
};

// Registry names are the same in any case; these are ASCII.
bool sameRegistryName(const WCHAR* name, std::wstring_view wanted) {
  if (name == nullptr) return false;
  const auto lower = [](WCHAR c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; };
  std::size_t at = 0;
  for (; name[at] != 0; ++at) {
    if (at >= wanted.size() || lower(name[at]) != lower(wanted[at])) return false;
  }
  return at == wanted.size();
}

}  // namespace

namespace kestav::win32 {

void setHomeFolder(const std::string& utf8Path) {
  std::string full = utf8Path.empty() ? std::string() : fullMachineName(utf8Path);
  const std::lock_guard<std::mutex> lock(home().mutex);
  home().folder = std::move(full);
}

std::string homeFolder() {
  {
    const std::lock_guard<std::mutex> lock(home().mutex);
    if (!home().folder.empty()) return home().folder;
  }
  const char* machineHome = std::getenv("HOME");
  if (machineHome == nullptr || *machineHome == '\0') return {};
  return fullMachineName(machineHome);
}

}  // namespace kestav::win32

extern "C" {

HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID rfid, DWORD /*dwFlags*/, HANDLE /*hToken*/,
                             PWSTR* ppszPath) {
  if (ppszPath == nullptr) return E_INVALIDARG;
  *ppszPath = nullptr;
  const KnownFolder* known = nullptr;
  for (const KnownFolder& folder : kKnownFolders) {
    if (*folder.id == rfid) known = &folder;
  }
  const std::string folder = kestav::win32::homeFolder();
  if (known == nullptr || folder.empty()) return E_FAIL;
  // With Windows' separators throughout, as Windows names a known folder.
  std::string name = (folder == "/" ? std::string() : folder) + "\\" + std::string(known->below);
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  const std::wstring wide = kestav::win32::wideName(name);
  // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): CoTaskMemFree frees it.
  auto* path = static_cast<PWSTR>(std::malloc((wide.size() + 1) * sizeof(WCHAR)));
  if (path == nullptr) return E_OUTOFMEMORY;
  std::memcpy(path, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
  *ppszPath = path;
  return S_OK;
}

// NOLINTNEXTLINE(cppcoreguidelines-no-malloc): what SHGetKnownFolderPath gave.
void CoTaskMemFree(void* pv) { std::free(pv); }

LONG RegGetValueW(HKEY hkey, const WCHAR* lpSubKey, const WCHAR* lpValue, DWORD dwFlags,
                  DWORD* pdwType, void* pvData, DWORD* pcbData) {
  // The types asked for are the flags' low half; a size must come with data.
  constexpr DWORD kTypeFlags = 0xFFFF;
  if ((dwFlags & kTypeFlags) == 0 || (pvData != nullptr && pcbData == nullptr)) {
    return ERROR_INVALID_PARAMETER;
  }
  if (hkey != HKEY_CURRENT_USER || !sameRegistryName(lpSubKey, L"Software\\Valve\\Steam") ||
      !sameRegistryName(lpValue, L"SteamPath")) {
    return ERROR_FILE_NOT_FOUND;
  }
  const std::string folder = kestav::win32::homeFolder();
  const std::string steam = (folder == "/" ? std::string() : folder) + "/Steam";
  struct stat status {};
  if (folder.empty() || ::stat(steam.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    return ERROR_FILE_NOT_FOUND;
  }
  if ((dwFlags & RRF_RT_REG_SZ) == 0) return ERROR_UNSUPPORTED_TYPE;
  const std::wstring value = kestav::win32::wideName(steam);
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR));
  if (pdwType != nullptr) *pdwType = REG_SZ;
  if (pvData == nullptr) {
    if (pcbData != nullptr) *pcbData = bytes;
    return ERROR_SUCCESS;
  }
  const DWORD room = *pcbData;
  *pcbData = bytes;
  if (room < bytes) return ERROR_MORE_DATA;
  std::memcpy(pvData, value.c_str(), bytes);
  return ERROR_SUCCESS;
}

}  // extern "C"
