// Loading a shared library and finding its symbols, on Linux and Windows.
#pragma once

#include <filesystem>
#include <string>

namespace kestav::host {

class DynamicLibrary {
 public:
  // Loads the library; throws std::runtime_error with the system's reason.
  explicit DynamicLibrary(const std::filesystem::path& path);
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // The address of an exported symbol, or null.
  [[nodiscard]] void* symbol(const char* name) const noexcept;

  // Unloads now; the destructor then does nothing.
  void close() noexcept;

 private:
  void* handle_ = nullptr;
};

}  // namespace kestav::host
