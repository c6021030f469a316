// The checks of a module file on Linux: a 64-bit ELF shared object for the
// host's processor, whose headers, segments and dynamic entries lie within
// the file, and built with the sanitizers only if the host is.
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "ModuleBytes.h"

namespace kestav::host {
namespace {
// Whether this host runs with the sanitizers' runtime, which a module built
// with them needs to find already loaded.
constexpr bool hostHasSanitizers() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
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

}  // namespace

std::optional<std::string> moduleFormatProblem(FileBytes& file, const std::string& name) {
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

}  // namespace kestav::host
