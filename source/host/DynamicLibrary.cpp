// Loading a shared library and finding its symbols, on Linux and Windows.
#include "DynamicLibrary.h"

#include <stdexcept>

#if defined(_WIN32)
#include "Platform.h"
#else
#include <dlfcn.h>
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
}  // namespace

DynamicLibrary::DynamicLibrary(const std::filesystem::path& path) {
  HMODULE module = LoadLibraryW(path.c_str());
  if (module == nullptr) throw std::runtime_error(lastErrorText(path));
  handle_ = reinterpret_cast<void*>(module);
}

void* DynamicLibrary::symbol(const char* name) const noexcept {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

void DynamicLibrary::close() noexcept {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
}

#else

DynamicLibrary::DynamicLibrary(const std::filesystem::path& path) {
  // RTLD_LOCAL keeps one module's symbols from resolving another's.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    throw std::runtime_error(reason != nullptr ? reason : "unknown reason");
  }
}

void* DynamicLibrary::symbol(const char* name) const noexcept {
  if (handle_ == nullptr) return nullptr;
  return dlsym(handle_, name);
}

void DynamicLibrary::close() noexcept {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

#endif

DynamicLibrary::~DynamicLibrary() { close(); }

}  // namespace kestav::host
