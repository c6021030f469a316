// What the host checks of a module file before the system's loader sees it.
#include "ModuleFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include "Platform.h"
#else
#include <stdlib.h>
#endif

namespace kestav::host {
namespace {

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

#if !defined(_WIN32)

// Whether this host runs with the sanitizers' runtime, which a module built
// with them needs to find already loaded.
constexpr bool hostHasSanitizers() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

bool isSanitizerRuntime(const std::string& library) {
  for (const char* runtime : {"libasan", "libubsan", "libtsan", "liblsan", "libclang_rt"}) {
    if (library.rfind(runtime, 0) == 0) return true;
  }
  return false;
}

constexpr std::uint16_t kSharedObject = 3;
#if defined(__aarch64__)
constexpr std::uint16_t kHostMachine = 183;
#else
constexpr std::uint16_t kHostMachine = 62;  // x86-64
#endif
constexpr std::uint32_t kLoadSegment = 1;
constexpr std::uint32_t kDynamicSegment = 2;
constexpr std::uint32_t kNoBitsSection = 8;
constexpr std::int64_t kNeeded = 1;
constexpr std::int64_t kStringTable = 5;

struct Segment {
  std::uint32_t type;
  std::uint64_t offset;
  std::uint64_t address;
  std::uint64_t fileSize;
};

std::optional<std::string> checkElf(FileBytes& file, const std::string& name) {
  const std::string damaged = name + " is damaged: ";
  if (file.size() < 64) return name + " is not a shared library: it is too short";
  const std::optional<std::uint32_t> magic = file.read<std::uint32_t>(0);
  if (!magic || *magic != 0x464C457FU) return name + " is not a shared library (no ELF header)";
  if (file.read<std::uint8_t>(4) != 2) return name + " is a 32-bit library; the host is 64-bit";
  if (file.read<std::uint8_t>(5) != 1) return name + " is not a little-endian library";
  if (file.read<std::uint16_t>(16) != kSharedObject) return name + " is not a shared library";
  if (file.read<std::uint16_t>(18) != kHostMachine) {
    return name + " is built for another processor than the host's";
  }

  const std::uint64_t headerTable = file.read<std::uint64_t>(32).value_or(0);
  const std::uint64_t sectionTable = file.read<std::uint64_t>(40).value_or(0);
  const std::uint16_t headerSize = file.read<std::uint16_t>(54).value_or(0);
  const std::uint16_t headerCount = file.read<std::uint16_t>(56).value_or(0);
  const std::uint16_t sectionSize = file.read<std::uint16_t>(58).value_or(0);
  const std::uint16_t sectionCount = file.read<std::uint16_t>(60).value_or(0);
  if (headerSize != 56 || headerCount == 0 || !file.within(headerTable, 56ULL * headerCount)) {
    return damaged + "its program headers lie outside the file";
  }
  std::vector<Segment> segments;
  for (std::uint16_t index = 0; index < headerCount; ++index) {
    const std::uint64_t at = headerTable + 56ULL * index;
    Segment segment{file.read<std::uint32_t>(at).value_or(0),
                    file.read<std::uint64_t>(at + 8).value_or(0),
                    file.read<std::uint64_t>(at + 16).value_or(0),
                    file.read<std::uint64_t>(at + 32).value_or(0)};
    if (segment.type == kLoadSegment || segment.type == kDynamicSegment) {
      if (!file.within(segment.offset, segment.fileSize)) {
        return damaged + "a segment lies past the end of the file (is it cut short?)";
      }
    }
    segments.push_back(segment);
  }
  if (sectionTable != 0) {
    if (sectionSize != 64 || !file.within(sectionTable, 64ULL * sectionCount)) {
      return damaged + "its section headers lie outside the file (is it cut short?)";
    }
    for (std::uint16_t index = 0; index < sectionCount; ++index) {
      const std::uint64_t at = sectionTable + 64ULL * index;
      if (file.read<std::uint32_t>(at + 4) == kNoBitsSection) continue;
      const std::uint64_t offset = file.read<std::uint64_t>(at + 24).value_or(0);
      const std::uint64_t size = file.read<std::uint64_t>(at + 32).value_or(0);
      if (!file.within(offset, size)) return damaged + "a section lies past the end of the file";
    }
  }

  // The libraries it needs: one of the sanitizers' runtimes ends a host
  // without them as soon as it is loaded.
  const auto fileOffset = [&segments](std::uint64_t address) -> std::optional<std::uint64_t> {
    for (const Segment& segment : segments) {
      if (segment.type == kLoadSegment && address >= segment.address &&
          address - segment.address < segment.fileSize) {
        return segment.offset + (address - segment.address);
      }
    }
    return std::nullopt;
  };
  for (const Segment& dynamic : segments) {
    if (dynamic.type != kDynamicSegment) continue;
    std::vector<std::uint64_t> needed;
    std::optional<std::uint64_t> strings;
    for (std::uint64_t at = dynamic.offset; at + 16 <= dynamic.offset + dynamic.fileSize;
         at += 16) {
      const std::int64_t tag = file.read<std::int64_t>(at).value_or(0);
      const std::uint64_t value = file.read<std::uint64_t>(at + 8).value_or(0);
      if (tag == 0) break;
      if (tag == kNeeded) needed.push_back(value);
      if (tag == kStringTable) strings = fileOffset(value);
    }
    if (!strings) return damaged + "its dynamic section has no string table in the file";
    for (const std::uint64_t entry : needed) {
      const std::string library = file.text(*strings + entry, 256);
      if (isSanitizerRuntime(library) && !hostHasSanitizers()) {
        std::string reason = name;
        reason += " was built with the sanitizers (it needs ";
        reason += library;
        reason +=
            "), and this host was not: load it into a host built the same way (cmake --preset "
            "sanitize)";
        return reason;
      }
    }
  }
  return std::nullopt;
}

#else

std::optional<std::string> checkPe(FileBytes& file, const std::string& name) {
  const std::string damaged = name + " is damaged: ";
  if (file.read<std::uint16_t>(0) != 0x5A4D) return name + " is not a DLL (no MZ header)";
  const std::uint32_t peHeader = file.read<std::uint32_t>(0x3C).value_or(0);
  if (file.read<std::uint32_t>(peHeader) != 0x00004550U)
    return name + " is not a DLL (no PE header)";
  if (file.read<std::uint16_t>(peHeader + 4) != 0x8664) {
    return name + " is not a 64-bit x86 DLL; the host is";
  }
  const std::uint16_t sectionCount = file.read<std::uint16_t>(peHeader + 6).value_or(0);
  const std::uint16_t optionalSize = file.read<std::uint16_t>(peHeader + 20).value_or(0);
  const std::uint16_t characteristics = file.read<std::uint16_t>(peHeader + 22).value_or(0);
  if ((characteristics & 0x2000U) == 0) return name + " is a program, not a DLL";
  const std::uint64_t sectionTable = std::uint64_t{peHeader} + 24 + optionalSize;
  // A symbol table (mingw-w64 keeps one) ends with its string table, which
  // states its own length: the file's last bytes.
  const std::uint32_t symbolTable = file.read<std::uint32_t>(peHeader + 12).value_or(0);
  const std::uint32_t symbolCount = file.read<std::uint32_t>(peHeader + 16).value_or(0);
  if (symbolTable != 0) {
    const std::uint64_t strings = std::uint64_t{symbolTable} + 18ULL * symbolCount;
    const std::optional<std::uint32_t> stringsSize = file.read<std::uint32_t>(strings);
    if (!stringsSize || !file.within(strings, *stringsSize)) {
      return damaged + "its symbol table runs past the end of the file (is it cut short?)";
    }
  }
  if (!file.within(sectionTable, 40ULL * sectionCount)) {
    return damaged + "its section table lies outside the file (is it cut short?)";
  }
  for (std::uint16_t index = 0; index < sectionCount; ++index) {
    const std::uint64_t at = sectionTable + 40ULL * index;
    const std::uint32_t size = file.read<std::uint32_t>(at + 16).value_or(0);
    const std::uint32_t offset = file.read<std::uint32_t>(at + 20).value_or(0);
    if (size != 0 && !file.within(offset, size)) {
      return damaged + "a section lies past the end of the file (is it cut short?)";
    }
  }
  return std::nullopt;
}

#endif

}  // namespace

std::optional<std::string> moduleFileProblem(const std::filesystem::path& path,
                                             const std::string& givenName) {
  const std::string name = givenName.empty() ? path.string() : givenName;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return "no plug-in module at " + name;
  if (std::filesystem::is_directory(status)) return name + " is a folder, not a plug-in module";
  if (!std::filesystem::is_regular_file(status)) {
    return name + " is not a regular file (a pipe, device or socket), so not a plug-in module";
  }
  const std::uint64_t size = std::filesystem::file_size(path, error);
  if (error) return "cannot read " + name + ": " + error.message();
  if (size > kLargestModule) return name + " is too large to be a plug-in module";
  FileBytes file(path, size);
  if (!file.open()) return "cannot read " + name;
#if defined(_WIN32)
  return checkPe(file, name);
#else
  return checkElf(file, name);
#endif
}

namespace {

// A new folder that only this user may write, under the system's temporary
// folder.
std::filesystem::path newPrivateFolder() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
#if defined(_WIN32)
  // The user's own temporary folder is private already.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder =
        base / ("kestav-module-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount64()) + "-" + std::to_string(attempt));
    std::error_code error;
    if (std::filesystem::create_directory(folder, error)) return folder;
  }
  throw LoadError("cannot make a folder for a private copy in " + base.string());
#else
  std::string pattern = (base / "kestav-module-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw LoadError("cannot make a folder for a private copy in " + base.string());
  }
  return pattern;
#endif
}

}  // namespace

ModuleCopy::ModuleCopy(const std::filesystem::path& original)
    : folder_(std::filesystem::absolute(newPrivateFolder())), path_(folder_ / original.filename()) {
  std::ifstream in(original, std::ios::binary);
  std::ofstream out(path_, std::ios::binary);
  std::string block(std::size_t{1} << 16, '\0');
  std::uint64_t copied = 0;
  while (in && out) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    copied += static_cast<std::uint64_t>(in.gcount());
    if (copied > kLargestModule) break;
    out.write(block.data(), in.gcount());
  }
  const bool read = in.eof() && !in.bad();
  out.close();
  if (!read || !out || copied > kLargestModule) {
    remove();
    throw LoadError(copied > kLargestModule
                                 ? original.string() + " is too large to be a plug-in module"
                                 : "cannot copy " + original.string());
  }
}

ModuleCopy::~ModuleCopy() { remove(); }

void ModuleCopy::remove() noexcept {
  if (folder_.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(folder_, error);
  folder_.clear();
}

}  // namespace kestav::host
