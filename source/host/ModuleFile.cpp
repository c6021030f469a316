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

// True when [address, address + size) lies within [begin, begin + length).
bool inside(std::uint64_t address, std::uint64_t size, std::uint64_t begin, std::uint64_t length) {
  return address >= begin && address - begin <= length && size <= length - (address - begin);
}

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
constexpr std::uint32_t kRelroSegment = 0x6474E552;
constexpr std::uint32_t kNoBitsSection = 8;
constexpr std::int64_t kNeeded = 1;
constexpr std::int64_t kStringTable = 5;
constexpr std::int64_t kStringTableSize = 10;
// The dynamic entries whose value is a name in the string table.
constexpr std::int64_t kNameTags[] = {
    kNeeded,   14 /* soname */, 15 /* rpath */, 29 /* runpath */, 0x7FFFFFFD /* auxiliary */,
    0x7FFFFFFF /* filter */};

struct Segment {
  std::uint32_t type;
  std::uint64_t offset;
  std::uint64_t address;
  std::uint64_t fileSize;
  std::uint64_t memorySize;
};

// What the system's loader would read of the library once mapped: the
// dynamic section and the string table it names are found by address, in
// the loadable segments, and a damaged one sends it reading anywhere.
class LoadedView {
 public:
  explicit LoadedView(std::vector<Segment> loads) : loads_(std::move(loads)) {}

  // The file offset of [address, address + size) when it lies in the file's
  // part of one loadable segment.
  [[nodiscard]] std::optional<std::uint64_t> fileOffset(std::uint64_t address,
                                                        std::uint64_t size) const {
    for (const Segment& segment : loads_) {
      if (inside(address, size, segment.address, segment.fileSize)) {
        return segment.offset + (address - segment.address);
      }
    }
    return std::nullopt;
  }
  // True when [address, address + size) lies in the memory of one loadable
  // segment.
  [[nodiscard]] bool mapped(std::uint64_t address, std::uint64_t size) const {
    return std::any_of(loads_.begin(), loads_.end(), [&](const Segment& segment) {
      return inside(address, size, segment.address, segment.memorySize);
    });
  }

 private:
  std::vector<Segment> loads_;
};

// Why the loadable segments cannot be mapped as they say, or nothing.
std::optional<std::string> loadProblem(std::vector<Segment> loads) {
  if (loads.empty()) return "it has no loadable segment";
  for (const Segment& segment : loads) {
    if (segment.memorySize < segment.fileSize) {
      return "a loadable segment is smaller in memory than in the file";
    }
    if (segment.address > UINT64_MAX - segment.memorySize) {
      return "a loadable segment runs past the end of memory";
    }
  }
  std::sort(loads.begin(), loads.end(),
            [](const Segment& a, const Segment& b) { return a.address < b.address; });
  for (std::size_t index = 1; index < loads.size(); ++index) {
    const Segment& before = loads[index - 1];
    if (loads[index].address < before.address + before.memorySize) {
      return "two loadable segments overlap";
    }
  }
  return std::nullopt;
}

// Why the dynamic section at `dynamic` cannot be read as the system's
// loader reads it, or nothing; the libraries it needs go to `needed`.
std::optional<std::string> dynamicProblem(FileBytes& file, const LoadedView& view,
                                          const Segment& dynamic,
                                          std::vector<std::string>& needed) {
  const std::optional<std::uint64_t> at = view.fileOffset(dynamic.address, dynamic.fileSize);
  if (!at) return "its dynamic section lies in no loadable segment";
  std::vector<std::pair<std::int64_t, std::uint64_t>> names;
  std::optional<std::uint64_t> strings;
  std::optional<std::uint64_t> stringsSize;
  for (std::uint64_t entry = *at; entry + 16 <= *at + dynamic.fileSize; entry += 16) {
    const std::int64_t tag = file.read<std::int64_t>(entry).value_or(0);
    const std::uint64_t value = file.read<std::uint64_t>(entry + 8).value_or(0);
    if (tag == 0) break;
    if (std::find(std::begin(kNameTags), std::end(kNameTags), tag) != std::end(kNameTags)) {
      names.emplace_back(tag, value);
    }
    if (tag == kStringTable) strings = value;
    if (tag == kStringTableSize) stringsSize = value;
  }
  if (!strings || !stringsSize) return "its dynamic section names no string table";
  const std::optional<std::uint64_t> table = view.fileOffset(*strings, *stringsSize);
  if (!table) return "its dynamic string table lies outside its loadable segments";
  for (const auto& [tag, offset] : names) {
    if (offset >= *stringsSize) return "a library name lies past the end of its string table";
    const std::string text = file.text(*table + offset, *stringsSize - offset);
    if (text.size() == *stringsSize - offset) {
      return "a library name runs past the end of its string table";
    }
    if (tag == kNeeded) needed.push_back(text);
  }
  return std::nullopt;
}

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
  std::vector<Segment> loads;
  for (std::uint16_t index = 0; index < headerCount; ++index) {
    const std::uint64_t at = headerTable + 56ULL * index;
    Segment segment{file.read<std::uint32_t>(at).value_or(0),
                    file.read<std::uint64_t>(at + 8).value_or(0),
                    file.read<std::uint64_t>(at + 16).value_or(0),
                    file.read<std::uint64_t>(at + 32).value_or(0),
                    file.read<std::uint64_t>(at + 40).value_or(0)};
    if (segment.type == kLoadSegment || segment.type == kDynamicSegment) {
      if (!file.within(segment.offset, segment.fileSize)) {
        return damaged + "a segment lies past the end of the file (is it cut short?)";
      }
    }
    if (segment.type == kLoadSegment) loads.push_back(segment);
    segments.push_back(segment);
  }
  if (std::optional<std::string> problem = loadProblem(loads)) return damaged + *problem;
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

  const LoadedView view(loads);
  std::vector<std::string> needed;
  for (const Segment& segment : segments) {
    if (segment.type == kRelroSegment && !view.mapped(segment.address, segment.memorySize)) {
      return damaged + "its read-only-after-relocation region lies outside its loadable segments";
    }
    if (segment.type != kDynamicSegment) continue;
    if (std::optional<std::string> problem = dynamicProblem(file, view, segment, needed)) {
      return damaged + *problem;
    }
  }
  // One of the sanitizers' runtimes ends a host without them as soon as it
  // is loaded.
  for (const std::string& library : needed) {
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
  // The image as the system maps it: sections in ascending order, apart,
  // within the image's size, and the export and import tables inside it.
  const std::uint64_t optionalHeader = std::uint64_t{peHeader} + 24;
  if (optionalSize < 112 || file.read<std::uint16_t>(optionalHeader) != 0x20B) {
    return damaged + "its optional header is not a 64-bit one";
  }
  const std::uint64_t imageSize = file.read<std::uint32_t>(optionalHeader + 56).value_or(0);
  std::uint64_t sectionsEnd = 0;
  for (std::uint16_t index = 0; index < sectionCount; ++index) {
    const std::uint64_t at = sectionTable + 40ULL * index;
    const std::uint32_t virtualSize = file.read<std::uint32_t>(at + 8).value_or(0);
    const std::uint32_t address = file.read<std::uint32_t>(at + 12).value_or(0);
    const std::uint32_t size = file.read<std::uint32_t>(at + 16).value_or(0);
    const std::uint32_t offset = file.read<std::uint32_t>(at + 20).value_or(0);
    if (size != 0 && !file.within(offset, size)) {
      return damaged + "a section lies past the end of the file (is it cut short?)";
    }
    if (address < sectionsEnd) return damaged + "two sections overlap in memory";
    sectionsEnd = std::uint64_t{address} + (virtualSize != 0 ? virtualSize : size);
    if (sectionsEnd > imageSize) return damaged + "a section lies past the end of its image";
  }
  const std::uint32_t directories = file.read<std::uint32_t>(optionalHeader + 108).value_or(0);
  const char* const kTables[] = {"export", "import"};
  for (std::uint32_t index = 0; index < std::min<std::uint32_t>(directories, 2); ++index) {
    const std::uint64_t at = optionalHeader + 112 + 8ULL * index;
    if (!file.within(at, 8)) return damaged + "its data directories lie outside the file";
    const std::uint32_t address = file.read<std::uint32_t>(at).value_or(0);
    const std::uint32_t size = file.read<std::uint32_t>(at + 4).value_or(0);
    if (address != 0 && !inside(address, size, 0, imageSize)) {
      return damaged + "its " + kTables[index] + " table lies outside its image";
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

// The folders of the copies that exist now, for a process that ends before
// their owners can remove them. Never destroyed: the process's exit handlers
// read it after static objects made later are gone.
std::vector<std::filesystem::path>& liveCopyFolders() {
  static auto* folders = new std::vector<std::filesystem::path>;  // NOLINT: kept to the end
  return *folders;
}

}  // namespace

void removeModuleCopies() noexcept {
  for (const std::filesystem::path& folder : liveCopyFolders()) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
}

ModuleCopy::ModuleCopy(const std::filesystem::path& original, LoadFrom from) {
  if (from == LoadFrom::file) {
    // A bare name would send the system's loader searching its path.
    path_ = std::filesystem::absolute(original);
    return;
  }
  folder_ = std::filesystem::absolute(newPrivateFolder());
  liveCopyFolders().push_back(folder_);
  path_ = folder_ / original.filename();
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
  std::erase(liveCopyFolders(), folder_);
  folder_.clear();
}

}  // namespace kestav::host
