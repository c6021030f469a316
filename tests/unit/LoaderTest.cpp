// Loading the real module: what onLoad registers, and how the loader turns
// away files that are not plug-in modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "KestavAutoScreenshot.h"
#include "ModuleSupport.h"
#include "Platform.h"
#include "Settings.h"
#include "Version.h"
#if defined(_WIN32)
#include <winver.h>
#endif
#include "PluginLoader.h"

namespace kestav::test {
namespace {

// Every row of the table of facts, as the module registers it: compared
// with the rows the build made from the table, not with a copy of them.
TEST(Loader, OnLoadRegistersEveryVariableOfTheTableInOrder) {
  sdk::HostSession session;
  RecordingObserver observer;
  session.setObserver(&observer);
  host::LoadedPlugin plugin(session);
  ASSERT_TRUE(plugin.load(KESTAV_MODULE_PATH).ok());

  ASSERT_EQ(observer.registered.size(), std::size(kAllSettings));
  ASSERT_EQ(session.variables().size(), std::size(kAllSettings));
  std::vector<std::string> steps;
  for (std::size_t index = 0; index < std::size(kAllSettings); ++index) {
    const AnySetting& expected = kAllSettings[index];
    const sdk::ConsoleVariable& variable = observer.registered[index];
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(variable.name, expected.name);
    EXPECT_EQ(variable.defaultText, expected.defaultText);
    EXPECT_EQ(variable.description, expected.description);
    EXPECT_TRUE(variable.searchable);
    EXPECT_TRUE(variable.saveToConfig);
    // A number runs from 0 to its largest value; text has no bounds, and
    // the console tells the two apart by the default alone.
    EXPECT_EQ(variable.holdsText, !expected.bounded);
    EXPECT_EQ(variable.hasMin, expected.bounded);
    EXPECT_EQ(variable.min, 0.0F);
    EXPECT_EQ(variable.hasMax, expected.bounded);
    EXPECT_EQ(variable.max, expected.max);
    // The console holds the default as the table writes it.
    EXPECT_EQ(session.variables()[index]->text, expected.defaultText);
    steps.push_back(std::string("register ") + expected.name);
  }
  EXPECT_EQ(session.hookCount(kMatchWinnerEvent), 1U);
  // The subscription comes last: no match end can reach a plug-in whose
  // settings are not all there.
  steps.push_back(std::string("hook ") + kMatchWinnerEvent);
  EXPECT_EQ(observer.steps, steps);
}

// As the platform does, an unloaded plug-in's variables leave with it, and
// it registers them anew, with their defaults, when it is loaded again.
TEST(Loader, UnloadEndsTheSubscriptionAndRemovesTheSettings) {
  sdk::HostSession session;
  host::LoadedPlugin plugin(session);
  ASSERT_TRUE(plugin.load(KESTAV_MODULE_PATH).ok());
  session.setVariable(kDelay.name, "30");
  session.setVariable(kFolder.name, "/tmp");
  plugin.unload();
  EXPECT_FALSE(plugin.loaded());
  EXPECT_EQ(session.hookCount(kMatchWinnerEvent), 0U);
  EXPECT_EQ(session.findVariable(kDelay.name), nullptr);
  EXPECT_TRUE(session.variables().empty());

  host::LoadedPlugin again(session);
  ASSERT_TRUE(again.load(KESTAV_MODULE_PATH).ok());
  EXPECT_EQ(session.findVariable(kDelay.name)->value, static_cast<float>(kDelay.defaultValue));
  EXPECT_EQ(session.findVariable(kFolder.name)->text, kFolder.defaultText);
  EXPECT_EQ(session.variables().size(), std::size(kAllSettings));
  // The folder's change callback is the new plug-in's own.
  EXPECT_EQ(session.setVariable(kFolder.name, "/tmp").outcome, sdk::SetOutcome::set);
}

// The real module's bytes, changed by `change`, written to `path`.
void writeChangedModule(const std::filesystem::path& path,
                        const std::function<void(std::string&)>& change) {
  std::ifstream in(KESTAV_MODULE_PATH, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 10000U);
  change(bytes);
  std::ofstream(path, std::ios::binary) << bytes;
}

// A little-endian field of a module's bytes.
template <typename T>
T field(const std::string& bytes, std::size_t at) {
  T value{};
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

template <typename T>
void setField(std::string& bytes, std::size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

#if defined(_WIN32)
// The offset of the section header `index` of a DLL, and of its optional
// header.
std::size_t optionalHeader(const std::string& bytes) {
  return field<std::uint32_t>(bytes, 0x3C) + std::size_t{24};
}
std::size_t sectionHeader(const std::string& bytes, std::size_t index) {
  const std::size_t optionalSize = field<std::uint16_t>(bytes, optionalHeader(bytes) - 4);
  return optionalHeader(bytes) + optionalSize + 40 * index;
}

// The host holds the module's preferred place only while the module loads,
// so that it loads elsewhere as Windows' ASLR puts it: after each load that
// place is free again, not reserved for nothing, load after load.
TEST(Loader, ThePreferredPlaceIsFreeAgainAfterEachLoad) {
  std::ifstream in(KESTAV_MODULE_PATH, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto preferred = field<std::uint64_t>(bytes, optionalHeader(bytes) + 24);
  for (int load = 0; load < 3; ++load) {
    SCOPED_TRACE(load);
    sdk::HostSession session;
    host::LoadedPlugin plugin(session);
    ASSERT_TRUE(plugin.load(KESTAV_MODULE_PATH).ok());
    MEMORY_BASIC_INFORMATION place{};
    ASSERT_NE(VirtualQuery(reinterpret_cast<const void*>(preferred), &place, sizeof place), 0U);
    EXPECT_EQ(place.State, static_cast<DWORD>(MEM_FREE));
    EXPECT_TRUE(plugin.unload().faults.ok());
  }
}
#else
// The offsets of a library's program headers of `type`, in order.
std::vector<std::size_t> programHeaders(const std::string& bytes, std::uint32_t type) {
  std::vector<std::size_t> found;
  const auto table = field<std::uint64_t>(bytes, 32);
  for (std::size_t index = 0; index < field<std::uint16_t>(bytes, 56); ++index) {
    const std::size_t at = table + 56 * index;
    if (field<std::uint32_t>(bytes, at) == type) found.push_back(at);
  }
  return found;
}

// The offset of a library's first dynamic entry tagged `tag`.
std::size_t dynamicEntry(const std::string& bytes, std::int64_t tag) {
  const auto dynamic = field<std::uint64_t>(bytes, programHeaders(bytes, 2).at(0) + 8);
  for (std::size_t at = dynamic; field<std::int64_t>(bytes, at) != 0; at += 16) {
    if (field<std::int64_t>(bytes, at) == tag) return at;
  }
  throw std::runtime_error("no dynamic entry " + std::to_string(tag));
}
#endif

TEST(Loader, RefusesFilesThatAreNotPlugInModules) {
  const ScratchFolder scratch("kestav-loader");
  const std::filesystem::path& folder = scratch.path();
  const std::filesystem::path text = folder / "notes.so";
  std::ofstream(text) << "not a library\n";
  std::ofstream(folder / "empty.so").flush();

  struct Case {
    std::string path;
    std::string message;
  };
  std::vector<Case> cases = {
      {(folder / "missing.so").string(), "no plug-in module at"},
      {folder.string(), "is a folder"},
      {text.string(), "is not a"},
      {(folder / "empty.so").string(), "is not a"},
      {KESTAV_LIBRARY_WITHOUT_RECORD, "exports no 'exports' record"},
  };
  // Damaged copies of the real module: the system's loader would crash on
  // some of them, so the host must turn them away first.
  const auto damaged = [&](const char* name, const std::function<void(std::string&)>& change,
                           const char* message) {
    writeChangedModule(folder / name, change);
    cases.push_back({(folder / name).string(), message});
  };
  damaged(
      "first-5000-bytes.so", [](std::string& bytes) { bytes.resize(5000); }, "is damaged");
  damaged(
      "last-100-bytes-cut.so", [](std::string& bytes) { bytes.resize(bytes.size() - 100); },
      "is damaged");
  damaged(
      "header-cut.so", [](std::string& bytes) { bytes.resize(40); }, "is not a");
#if defined(_WIN32)
  damaged(
      "32-bit.dll",
      [](std::string& bytes) {
        const auto peHeader = static_cast<unsigned char>(bytes[0x3C]) |
                              (static_cast<unsigned char>(bytes[0x3D]) << 8);
        bytes[static_cast<std::size_t>(peHeader) + 4] = '\x4C';
        bytes[static_cast<std::size_t>(peHeader) + 5] = '\x01';
      },
      "not a 64-bit");
  // Damage the system's loader would follow into memory that is not the
  // module's.
  damaged(
      "overlapping-sections.dll",
      [](std::string& bytes) {
        setField(bytes, sectionHeader(bytes, 1) + 12,
                 field<std::uint32_t>(bytes, sectionHeader(bytes, 0) + 12));
      },
      "is damaged: two sections overlap in memory");
  damaged(
      "image-too-small.dll",
      [](std::string& bytes) {
        setField<std::uint32_t>(bytes, optionalHeader(bytes) + 56, 0x1000);
      },
      "is damaged: a section lies past the end of its image");
  damaged(
      "imports-outside.dll",
      [](std::string& bytes) {
        setField<std::uint32_t>(bytes, optionalHeader(bytes) + 120, 0x7FFF0000);
      },
      "is damaged: its import table lies outside its image");
#else
  damaged(
      "32-bit.so", [](std::string& bytes) { bytes[4] = 1; }, "is a 32-bit library");
  // Damage the system's loader would follow into memory that is not the
  // module's.
  damaged(
      "dynamic-outside-loads.so",
      [](std::string& bytes) {
        setField<std::uint64_t>(bytes, programHeaders(bytes, 2).at(0) + 16, 0x700000000000);
      },
      "is damaged: its dynamic section lies in no loadable segment");
  damaged(
      "needed-past-strings.so",
      [](std::string& bytes) {
        const auto stringsSize = field<std::uint64_t>(bytes, dynamicEntry(bytes, 10) + 8);
        setField<std::uint64_t>(bytes, dynamicEntry(bytes, 1) + 8, stringsSize + 4096);
      },
      "is damaged: a library name lies past the end of its string table");
  damaged(
      "overlapping-loads.so",
      [](std::string& bytes) {
        const std::vector<std::size_t> loads = programHeaders(bytes, 1);
        setField(bytes, loads.at(1) + 16, field<std::uint64_t>(bytes, loads.at(0) + 16));
      },
      "is damaged: two loadable segments overlap");
  damaged(
      "huge-relro.so",
      [](std::string& bytes) {
        setField<std::uint64_t>(bytes, programHeaders(bytes, 0x6474E552).at(0) + 40, 1ULL << 40);
      },
      "is damaged: its read-only-after-relocation region lies outside its loadable segments");
  // Cut short inside its last loadable segment, with no section headers
  // that would give it away first.
  damaged(
      "cut-short-without-sections.so",
      [](std::string& bytes) {
        setField<std::uint64_t>(bytes, 40, 0);
        setField<std::uint16_t>(bytes, 60, 0);
        setField<std::uint16_t>(bytes, 62, 0);
        const std::size_t last = programHeaders(bytes, 1).back();
        bytes.resize(field<std::uint64_t>(bytes, last + 8) +
                     field<std::uint64_t>(bytes, last + 32) - 100);
      },
      "is damaged: a segment lies past the end of the file");
  // A module that needs a sanitizer's runtime ends a host without it.
  damaged(
      "needs-asan.so",
      [](std::string& bytes) {
        const auto at = bytes.find("libwin32.so");
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, 11, "libasan.so.");
      },
#if defined(__SANITIZE_ADDRESS__)
      "cannot load");
#else
      "was built with the sanitizers (it needs libasan.so.)");
#endif
  const std::filesystem::path pipe = folder / "pipe.so";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  cases.push_back({pipe.string(), "is not a regular file"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    sdk::HostSession session;
    host::LoadedPlugin plugin(session);
    const host::Result loaded = plugin.load(c.path);
    ASSERT_FALSE(loaded.ok()) << "loaded";
    EXPECT_NE(loaded.reason().find(c.message), std::string::npos) << loaded.reason();
    EXPECT_FALSE(plugin.loaded());
    EXPECT_TRUE(session.variables().empty());
  }
}

#if defined(_WIN32)
// As Windows' ASLR would, the host loads the game's DLL away from the base it
// asks for, whether or not that place is free, so its relocations are used.
TEST(Loader, TheModuleRunsAwayFromItsPreferredBase) {
  std::ifstream in(KESTAV_MODULE_PATH, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 4096U);
  const auto preferred = field<std::uint64_t>(bytes, optionalHeader(bytes) + 24);
  const auto size = field<std::uint32_t>(bytes, optionalHeader(bytes) + 56);
  // Nothing else holds that place in this process.
  MEMORY_BASIC_INFORMATION place{};
  ASSERT_NE(VirtualQuery(reinterpret_cast<void*>(preferred), &place, sizeof place), 0U);
  EXPECT_EQ(place.State, static_cast<DWORD>(MEM_FREE));

  sdk::HostSession session;
  host::LoadedPlugin plugin(session);
  ASSERT_TRUE(plugin.load(KESTAV_MODULE_PATH).ok());
  const auto entry = reinterpret_cast<std::uintptr_t>(plugin.module().symbol("getPlugin"));
  ASSERT_NE(entry, 0U);
  EXPECT_FALSE(entry >= preferred && entry < preferred + size)
      << "loaded at its preferred base " << std::hex << preferred;
  // And it works there: its settings are registered.
  EXPECT_NE(session.findVariable(kDelay.name), nullptr);
}

// Windows shows the DLL's version resource in its properties, and crash
// reports carry it: the plug-in's name and version, as the plug-in's table of facts has them.
TEST(Loader, TheDllCarriesItsNameAndVersion) {
  const std::wstring path = std::filesystem::path(KESTAV_MODULE_PATH).wstring();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0U) << GetLastError();
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
  const auto text = [&block](const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0)
      return std::string();
    std::string narrow;
    for (const wchar_t* at = static_cast<const wchar_t*>(value); *at != 0; ++at) {
      narrow.push_back(static_cast<char>(*at));
    }
    return narrow;
  };
  EXPECT_EQ(text(L"FileVersion"), KESTAV_AUTOSCREENSHOT_VERSION);
  EXPECT_EQ(text(L"ProductVersion"), KESTAV_AUTOSCREENSHOT_VERSION);
  EXPECT_EQ(text(L"FileDescription"), KESTAV_AUTOSCREENSHOT_NAME);
  EXPECT_EQ(text(L"OriginalFilename"), "KestavAutoScreenshot.dll");
  void* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &fixed, &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  EXPECT_EQ(info->dwSignature, 0xFEEF04BDU);
  // All four numbers, the version's own and 0 for each it leaves out.
  std::string version = KESTAV_AUTOSCREENSHOT_VERSION;
  while (std::count(version.begin(), version.end(), '.') < 3) version += ".0";
  const std::string numbers = std::to_string(HIWORD(info->dwFileVersionMS)) + "." +
                              std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
                              std::to_string(HIWORD(info->dwFileVersionLS)) + "." +
                              std::to_string(LOWORD(info->dwFileVersionLS));
  EXPECT_EQ(numbers, version);
  EXPECT_EQ(info->dwProductVersionMS, info->dwFileVersionMS);
  EXPECT_EQ(info->dwProductVersionLS, info->dwFileVersionLS);
}
#endif

#if !defined(_WIN32)
// The checks' edges, on changed copies of the real module that are only
// read, never loaded: segments that touch are fine and one byte of overlap
// is not; a library name whose NUL is the string table's last byte is fine,
// and one whose NUL lies past it is not.
TEST(Loader, ModuleChecksStopExactlyAtTheirEdges) {
  const ScratchFolder scratch("kestav-edges");
  // The file offset of the address `address`, through the loadable segments.
  const auto offsetOf = [](const std::string& bytes, std::uint64_t address) {
    for (const std::size_t load : programHeaders(bytes, 1)) {
      const auto start = field<std::uint64_t>(bytes, load + 16);
      if (address >= start && address < start + field<std::uint64_t>(bytes, load + 32)) {
        return field<std::uint64_t>(bytes, load + 8) + (address - start);
      }
    }
    throw std::runtime_error("an address in no segment");
  };
  // The library name that lies last in the string table: its offset there
  // and its length.
  const auto lastName = [&](const std::string& bytes) {
    const auto dynamic = field<std::uint64_t>(bytes, programHeaders(bytes, 2).at(0) + 8);
    std::uint64_t last = 0;
    for (std::size_t at = dynamic; field<std::int64_t>(bytes, at) != 0; at += 16) {
      const auto tag = field<std::int64_t>(bytes, at);
      if (tag == 1 || tag == 14 || tag == 15 || tag == 29) {
        last = std::max(last, field<std::uint64_t>(bytes, at + 8));
      }
    }
    const std::uint64_t table =
        offsetOf(bytes, field<std::uint64_t>(bytes, dynamicEntry(bytes, 5) + 8));
    return std::pair{last, std::strlen(bytes.c_str() + table + last)};
  };
  // The first loadable segment grown in memory to reach `extra` bytes past
  // the start of the second.
  const auto growFirstLoad = [](std::int64_t extra) {
    return [extra](std::string& bytes) {
      const std::vector<std::size_t> loads = programHeaders(bytes, 1);
      const auto first = field<std::uint64_t>(bytes, loads.at(0) + 16);
      const auto second = field<std::uint64_t>(bytes, loads.at(1) + 16);
      setField<std::uint64_t>(bytes, loads.at(0) + 40,
                              second - first + static_cast<std::uint64_t>(extra));
    };
  };
  // The string table cut to end `extra` bytes after the last name's NUL.
  const auto cutStrings = [&](std::int64_t extra) {  // extra <= 0
    return [&, extra](std::string& bytes) {
      const auto [offset, length] = lastName(bytes);
      setField<std::uint64_t>(bytes, dynamicEntry(bytes, 10) + 8,
                              offset + length + 1 - static_cast<std::uint64_t>(-extra));
    };
  };
  struct Case {
    const char* what;
    std::function<void(std::string&)> change;
    std::string problem;  // empty: none
  };
  const Case kCases[] = {
      {"segments that touch", growFirstLoad(0), ""},
      {"segments that overlap by a byte", growFirstLoad(1), "two loadable segments overlap"},
      {"a name whose NUL ends the strings", cutStrings(0), ""},
      {"a name without its NUL", cutStrings(-1),
       "a library name runs past the end of its string table"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path path = scratch.path() / "changed.so";
    writeChangedModule(path, c.change);
    const host::Result checked = host::checkModuleFile(path);
    if (c.problem.empty()) {
      EXPECT_TRUE(checked.ok()) << checked.reason();
    } else {
      ASSERT_FALSE(checked.ok());
      EXPECT_NE(checked.reason().find("is damaged: " + c.problem), std::string::npos)
          << checked.reason();
    }
  }
}
#endif

}  // namespace
}  // namespace kestav::test
