// A module file's bytes as the format checks read them, and what each
// platform's check must say of them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace kestav::host {

// Far beyond any plug-in (ours is well under a megabyte, a few with the
// sanitizers).
constexpr std::uint64_t kLargestModule = 256ULL << 20;

// A module file's bytes, read a page at a time as the checks need them (a
// few pages, not the whole file); every read is checked against its size.
class FileBytes {
 public:
  FileBytes(const std::filesystem::path& path, std::uint64_t size)
      : in_(path, std::ios::binary), size_(size) {}

  [[nodiscard]] bool open() const { return static_cast<bool>(in_); }
  [[nodiscard]] std::uint64_t size() const { return size_; }

  // True when [offset, offset + length) lies within the file.
  [[nodiscard]] bool within(std::uint64_t offset, std::uint64_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }

  // A little-endian value at `offset`, or nothing past the end.
  template <typename T>
  std::optional<T> read(std::uint64_t offset) {
    if (!within(offset, sizeof(T))) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t index = sizeof(T); index-- > 0;) {
      const std::optional<unsigned char> byte = at(offset + index);
      if (!byte) return std::nullopt;
      value = (value << 8) | *byte;
    }
    return static_cast<T>(value);
  }

  // The NUL-terminated text at `offset`, up to `limit` bytes.
  std::string text(std::uint64_t offset, std::size_t limit) {
    std::string result;
    while (result.size() < limit) {
      const std::optional<unsigned char> byte = at(offset + result.size());
      if (!byte || *byte == 0) break;
      result.push_back(static_cast<char>(*byte));
    }
    return result;
  }

 private:
  static constexpr std::uint64_t kPage = 4096;

  std::optional<unsigned char> at(std::uint64_t offset) {
    if (offset >= size_) return std::nullopt;
    const std::uint64_t page = offset / kPage;
    auto found = pages_.find(page);
    if (found == pages_.end()) {
      std::string bytes(static_cast<std::size_t>(std::min(kPage, size_ - page * kPage)), '\0');
      in_.clear();
      in_.seekg(static_cast<std::streamoff>(page * kPage));
      if (!in_.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        return std::nullopt;
      }
      found = pages_.emplace(page, std::move(bytes)).first;
    }
    return static_cast<unsigned char>(found->second[offset % kPage]);
  }

  std::ifstream in_;
  std::uint64_t size_;
  std::map<std::uint64_t, std::string> pages_;
};

// True when [address, address + size) lies within [begin, begin + length).
inline bool inside(std::uint64_t address, std::uint64_t size, std::uint64_t begin,
                   std::uint64_t length) {
  return address >= begin && address - begin <= length && size <= length - (address - begin);
}

// Why `file` is no module this platform's loader may be given (the ELF
// check on Linux, the PE check on Windows), or nothing; `name` is how the
// reasons call it.
std::optional<std::string> moduleFormatProblem(FileBytes& file, const std::string& name);

}  // namespace kestav::host
