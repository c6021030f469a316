// Loading a shared library and finding its symbols, on Linux and Windows.
#include "DynamicLibrary.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#if defined(_WIN32)
#include "Platform.h"
#else
#include <dlfcn.h>
#include <link.h>
#endif

namespace kestav::host {

#if defined(_WIN32)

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

DynamicLibrary::DynamicLibrary(const std::filesystem::path& path) {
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
  if (module == nullptr) throw std::runtime_error(lastErrorText(path));
  handle_ = reinterpret_cast<void*>(module);
  // The loaded image's headers, as the system mapped them: the headers
  // themselves, then each readable section.
  const auto base = reinterpret_cast<std::uintptr_t>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
  image_.push_back({base, base + nt->OptionalHeader.SizeOfHeaders});
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (WORD index = 0; index < nt->FileHeader.NumberOfSections; ++index, ++section) {
    if ((section->Characteristics & IMAGE_SCN_MEM_READ) == 0) continue;
    const std::uintptr_t begin = base + section->VirtualAddress;
    image_.push_back({begin, begin + section->Misc.VirtualSize});
  }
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

#else

namespace {
struct ImageSearch {
  const link_map* library;
  std::vector<std::pair<std::uintptr_t, std::uintptr_t> > readable;
};

// Collects the readable loaded segments of the library being searched for.
int collectSegments(dl_phdr_info* info, std::size_t /*size*/, void* data) {
  auto* search = static_cast<ImageSearch*>(data);
  if (info->dlpi_addr != search->library->l_addr || info->dlpi_name == nullptr ||
      std::strcmp(info->dlpi_name, search->library->l_name) != 0) {
    return 0;
  }
  for (ElfW(Half) index = 0; index < info->dlpi_phnum; ++index) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[index];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_R) == 0) continue;
    const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
    search->readable.emplace_back(begin, begin + segment.p_memsz);
  }
  return 1;
}
}  // namespace

DynamicLibrary::DynamicLibrary(const std::filesystem::path& path) {
  // RTLD_LOCAL keeps one module's symbols from resolving another's.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    throw std::runtime_error(reason != nullptr ? reason : "unknown reason");
  }
  link_map* library = nullptr;
  if (dlinfo(handle_, RTLD_DI_LINKMAP, &library) == 0 && library != nullptr) {
    ImageSearch search{library, {}};
    dl_iterate_phdr(collectSegments, &search);
    for (const auto& [begin, end] : search.readable) image_.push_back({begin, end});
  }
}

void* DynamicLibrary::symbol(const char* name) const noexcept {
  if (handle_ == nullptr) return nullptr;
  return dlsym(handle_, name);
}

void DynamicLibrary::close() noexcept {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  image_.clear();
}

#endif

const DynamicLibrary::Range* DynamicLibrary::rangeOf(std::uintptr_t address) const noexcept {
  const auto found = std::find_if(image_.begin(), image_.end(), [address](const Range& range) {
    return address >= range.begin && address < range.end;
  });
  return found == image_.end() ? nullptr : &*found;
}

bool DynamicLibrary::contains(const void* address, std::size_t length) const noexcept {
  const auto begin = reinterpret_cast<std::uintptr_t>(address);
  const Range* range = rangeOf(begin);
  return range != nullptr && length <= range->end - begin;
}

std::optional<std::string> DynamicLibrary::text(const char* address, std::size_t limit) const {
  const auto begin = reinterpret_cast<std::uintptr_t>(address);
  const Range* range = rangeOf(begin);
  if (range == nullptr) return std::nullopt;
  const std::size_t readable = std::min<std::uintptr_t>(limit, range->end - begin);
  const void* end = std::memchr(address, '\0', readable);
  if (end == nullptr) return std::nullopt;
  return std::string(address, static_cast<const char*>(end));
}

DynamicLibrary::~DynamicLibrary() { close(); }

}  // namespace kestav::host
