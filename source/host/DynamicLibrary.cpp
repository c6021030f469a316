// What the host reads of a loaded library's image, on every platform.
#include "DynamicLibrary.h"

#include <algorithm>
#include <cstring>

namespace kestav::host {

// An address equal to a part's end lies past it (in the next part, if one
// begins there).
const ImageParts::Part* ImageParts::partOf(std::uintptr_t address) const noexcept {
  const auto found = std::find_if(parts_.begin(), parts_.end(), [address](const Part& part) {
    return address >= part.begin && address < part.end;
  });
  return found == parts_.end() ? nullptr : &*found;
}

bool ImageParts::contains(const void* address, std::size_t length) const noexcept {
  const auto begin = reinterpret_cast<std::uintptr_t>(address);
  const Part* part = partOf(begin);
  return part != nullptr && length <= part->end - begin;
}

std::optional<std::string> ImageParts::text(const char* address, std::size_t limit) const {
  const auto begin = reinterpret_cast<std::uintptr_t>(address);
  const Part* part = partOf(begin);
  if (part == nullptr) return std::nullopt;
  const std::size_t readable = std::min<std::uintptr_t>(limit, part->end - begin);
  const void* end = std::memchr(address, '\0', readable);
  if (end == nullptr) return std::nullopt;
  return std::string(address, static_cast<const char*>(end));
}

DynamicLibrary::~DynamicLibrary() { close(); }

}  // namespace kestav::host
