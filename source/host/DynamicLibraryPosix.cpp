// Loading a shared library and finding its symbols, on Linux.
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <utility>

#include "DynamicLibrary.h"

namespace kestav::host {
namespace {

// The callback is a free function that cannot reach image_, so it gathers plain address pairs here
// and load() copies them over.
struct ImageSearch {
  const link_map* library;
  std::vector<std::pair<std::uintptr_t, std::uintptr_t> > readable;
};

// Collects the readable loaded segments of the library being searched for.
int collectSegments(dl_phdr_info* info, std::size_t /*size*/, void* data) {
  auto* search = static_cast<ImageSearch*>(data);
  // l_addr is an offset from the file's own addresses, which two objects can share, so the name
  // has to match too.
  if (info->dlpi_addr != search->library->l_addr || info->dlpi_name == nullptr ||
      std::strcmp(info->dlpi_name, search->library->l_name) != 0) {
    return 0;
  }
  for (ElfW(Half) index = 0; index < info->dlpi_phnum; ++index) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[index];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_R) == 0) continue;
    // With dlpi_addr 0x7000, p_vaddr 0x1000 and p_memsz 0x300 the part is [0x8000, 0x8300);
    // p_memsz also covers zero-filled data that the file does not store.
    const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
    search->readable.emplace_back(begin, begin + segment.p_memsz);
  }
  // Nonzero ends dl_iterate_phdr's walk; the 0 above moves it on to the next object.
  return 1;
}
}  // namespace

Result DynamicLibrary::load(const std::filesystem::path& path) {
  close();
  // RTLD_LOCAL keeps one module's symbols from resolving another's.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    // dlerror clears its message when read, so it is called once and kept.
    const char* reason = dlerror();
    return Result::failed(reason != nullptr ? reason : "unknown reason");
  }
  link_map* library = nullptr;
  // If this lookup fails the load still succeeds, but image_ stays empty and contains() is false
  // for every address.
  if (dlinfo(handle_, RTLD_DI_LINKMAP, &library) == 0 && library != nullptr) {
    ImageSearch search{library, {}};
    dl_iterate_phdr(collectSegments, &search);
    for (const auto& [begin, end] : search.readable) image_.add(begin, end);
  }
  return {};
}

void* DynamicLibrary::symbol(const char* name) const noexcept {
  if (handle_ == nullptr) return nullptr;
  return dlsym(handle_, name);
}

void DynamicLibrary::close() noexcept {
  // After keepMapped() the handle is null, so nothing is unloaded, yet the ranges are still
  // dropped.
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  image_.clear();
}

}  // namespace kestav::host
