// What the host reads of a loaded library's image, on every platform.
#include "DynamicLibrary.h"

#include <algorithm>
#include <cstring>

namespace kestav::host {

// Answers what may be read of a loaded library, from the ranges in `image_` that `load` fills and
// `close` empties. Both public checks find the one range holding the start address and stay inside
// it, so with nothing loaded they refuse every address.
const DynamicLibrary::Range* DynamicLibrary::rangeOf(std::uintptr_t address) const noexcept {
  const auto found = std::find_if(image_.begin(), image_.end(), [address](const Range& range) {
    return address >= range.begin && address < range.end;
  });
  return found == image_.end() ? nullptr : &*found;
}

bool DynamicLibrary::contains(const void* address, std::size_t length) const noexcept {
  const auto begin = reinterpret_cast<std::uintptr_t>(address);
  const Range* range = rangeOf(begin);
  // Subtracting avoids the overflow that `begin + length` could have: 16 bytes from the end, 16
  // fit and 17 do not.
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
