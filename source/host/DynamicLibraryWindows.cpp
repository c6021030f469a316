// Loading a DLL and finding its exports, on Windows.
#include <fstream>

#include "DynamicLibrary.h"
#include "WindowsApi.h"

namespace kestav::host {

namespace {
// The system's reason for the last failure, with the file's name where the
// message has a place for it ("Bad EXE format for %1").
std::string lastErrorText(const std::filesystem::path& path) {
  const DWORD code = GetLastError();
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  for (auto at = message.find("%1"); at != std::string::npos; at = message.find("%1", at)) {
    const std::string name = path.string();
    message.replace(at, 2, name);
    at += name.size();
  }
  return message;
}

// The address a DLL asks to be loaded at and the size of its image, from
// its file's headers; nothing when the file does not say.
struct PreferredPlace {
  std::uintptr_t base = 0;
  std::size_t size = 0;
};
PreferredPlace preferredPlace(const std::filesystem::path& path) {
  PreferredPlace place;
  std::ifstream file(path, std::ios::binary);
  IMAGE_DOS_HEADER dos{};
  IMAGE_NT_HEADERS64 nt{};
  if (!file.read(reinterpret_cast<char*>(&dos), sizeof dos) || dos.e_magic != IMAGE_DOS_SIGNATURE ||
      !file.seekg(dos.e_lfanew) || !file.read(reinterpret_cast<char*>(&nt), sizeof nt) ||
      nt.Signature != IMAGE_NT_SIGNATURE ||
      nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
    return place;
  }
  place.base = static_cast<std::uintptr_t>(nt.OptionalHeader.ImageBase);
  place.size = nt.OptionalHeader.SizeOfImage;
  return place;
}
}  // namespace

Result DynamicLibrary::load(const std::filesystem::path& path) {
  close();
  // Windows' ASLR loads every DLL away from the base it asks for, so every
  // absolute address in it is patched from its relocations. The host does
  // the same on purpose, by holding that place while the DLL loads: a
  // module whose relocations are wrong or missing fails here as in the
  // game, and a loader that would leave it in place cannot hide that.
  const PreferredPlace place = preferredPlace(path);
  void* const held = place.size == 0 ? nullptr
                                     : VirtualAlloc(reinterpret_cast<void*>(place.base), place.size,
                                                    MEM_RESERVE, PAGE_NOACCESS);
  HMODULE module = LoadLibraryW(path.c_str());
  const DWORD loadError = GetLastError();
  if (held != nullptr) VirtualFree(held, 0, MEM_RELEASE);
  SetLastError(loadError);
  if (module == nullptr) return Result::failed(lastErrorText(path));
  handle_ = reinterpret_cast<void*>(module);
  // The loaded image's headers, as the system mapped them: the headers
  // themselves, then each readable section.
  const auto base = reinterpret_cast<std::uintptr_t>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
  image_.add(base, base + nt->OptionalHeader.SizeOfHeaders);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (WORD index = 0; index < nt->FileHeader.NumberOfSections; ++index, ++section) {
    if ((section->Characteristics & IMAGE_SCN_MEM_READ) == 0) continue;
    const std::uintptr_t begin = base + section->VirtualAddress;
    image_.add(begin, begin + section->Misc.VirtualSize);
  }
  return {};
}

void* DynamicLibrary::symbol(const char* name) const noexcept {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

void DynamicLibrary::close() noexcept {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
  image_.clear();
}

}  // namespace kestav::host
