// Loading a shared library and finding its symbols: one file per platform
// does the loading, and what is read of the loaded image is shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Result.h"

namespace kestav::host {

// The readable parts of a loaded image, each [begin, end) in the process's
// memory. One part may begin where another ends (a section that fills its
// pages exactly, then the next).
class ImageParts {
 public:
  void add(std::uintptr_t begin, std::uintptr_t end) { parts_.push_back({begin, end}); }
  void clear() noexcept { parts_.clear(); }

  // True when the `length` bytes at `address` lie in one part.
  [[nodiscard]] bool contains(const void* address, std::size_t length) const noexcept;
  // The NUL-terminated text at `address`, read only inside its part: nothing
  // when it starts outside every part or has no end within `limit` bytes
  // there.
  [[nodiscard]] std::optional<std::string> text(const char* address, std::size_t limit) const;

 private:
  struct Part {
    std::uintptr_t begin;
    std::uintptr_t end;
  };
  // The part holding `address`, or null.
  [[nodiscard]] const Part* partOf(std::uintptr_t address) const noexcept;

  std::vector<Part> parts_;
};

class DynamicLibrary {
 public:
  // Nothing loaded yet.
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Loads the library, unloading any this one held; the system's reason
  // when it cannot.
  [[nodiscard]] Result load(const std::filesystem::path& path);

  // The address of an exported symbol, or null.
  [[nodiscard]] void* symbol(const char* name) const noexcept;

  // True when the `length` bytes at `address` lie in one readable part of
  // the library's image, so that reading them cannot fault.
  [[nodiscard]] bool contains(const void* address, std::size_t length) const noexcept {
    return image_.contains(address, length);
  }
  // The NUL-terminated text at `address`, read only inside the image: nothing
  // when it starts outside it or has no end within `limit` bytes there.
  [[nodiscard]] std::optional<std::string> text(const char* address, std::size_t limit) const {
    return image_.text(address, limit);
  }

  // Unloads now; the destructor then does nothing.
  void close() noexcept;
  // Leaves the library mapped for the rest of the process: code of it may
  // still run on a thread the host cannot stop.
  void keepMapped() noexcept { handle_ = nullptr; }

 private:
  void* handle_ = nullptr;
  ImageParts image_;
};

}  // namespace kestav::host
