// Loading the real module: what onLoad registers, and how the loader turns
// away files that are not plug-in modules.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "KestavAutoScreenshot.h"
#include "ModuleSupport.h"
#include "PluginLoader.h"

namespace kestav::test {
namespace {

TEST(Loader, OnLoadRegistersTheThreeSettingsInOrder) {
  sdk::HostSession session;
  RecordingObserver observer;
  session.setObserver(&observer);
  host::LoadedPlugin plugin(KESTAV_MODULE_PATH, session);

  struct Expected {
    const char* name;
    const char* defaultText;
    const char* description;
    float max;
    float value;
  };
  const Expected kExpected[] = {
      {"autoscreenshot_enabled", "1", "Enable or Disable the Auto Screenshot Plugin", 4.0F, 1.0F},
      {"screenshot_delay", "15", "How long to wait before taking screenshot", 60.0F, 15.0F},
      {"screenshot_button", "0", "Keyboard button to send for screenshot", 3.0F, 0.0F},
  };
  ASSERT_EQ(observer.registered.size(), std::size(kExpected));
  ASSERT_EQ(session.variables().size(), std::size(kExpected));
  for (std::size_t index = 0; index < std::size(kExpected); ++index) {
    const Expected& expected = kExpected[index];
    const sdk::ConsoleVariable& variable = observer.registered[index];
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(variable.name, expected.name);
    EXPECT_EQ(variable.defaultText, expected.defaultText);
    EXPECT_EQ(variable.description, expected.description);
    EXPECT_TRUE(variable.searchable);
    EXPECT_TRUE(variable.hasMin);
    EXPECT_EQ(variable.min, 0.0F);
    EXPECT_TRUE(variable.hasMax);
    EXPECT_EQ(variable.max, expected.max);
    EXPECT_TRUE(variable.saveToConfig);
    EXPECT_EQ(session.variables()[index]->value, expected.value);
  }
  EXPECT_EQ(session.hookCount(kMatchWinnerEvent), 1U);
  // The subscription comes last: no match end can reach a plug-in whose
  // settings are not all there.
  EXPECT_EQ(observer.steps,
            (std::vector<std::string>{"register autoscreenshot_enabled",
                                      "register screenshot_delay", "register screenshot_button",
                                      std::string("hook ") + kMatchWinnerEvent}));
}

TEST(Loader, UnloadEndsTheSubscriptionButKeepsTheSettings) {
  sdk::HostSession session;
  host::LoadedPlugin plugin(KESTAV_MODULE_PATH, session);
  session.setVariable("screenshot_delay", "30");
  plugin.unload();
  EXPECT_FALSE(plugin.loaded());
  EXPECT_EQ(session.hookCount(kMatchWinnerEvent), 0U);
  EXPECT_EQ(session.findVariable("screenshot_delay")->value, 30.0F);

  // Loaded again, the plug-in finds the value the user left.
  host::LoadedPlugin again(KESTAV_MODULE_PATH, session);
  EXPECT_EQ(session.findVariable("screenshot_delay")->value, 30.0F);
  EXPECT_EQ(session.variables().size(), 3U);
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

TEST(Loader, RefusesFilesThatAreNotPlugInModules) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("kestav-loader-" +
       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(folder);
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
#else
  damaged(
      "32-bit.so", [](std::string& bytes) { bytes[4] = 1; }, "is a 32-bit library");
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
    try {
      host::LoadedPlugin plugin(c.path, session);
      ADD_FAILURE() << "loaded";
    } catch (const host::LoadError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    EXPECT_TRUE(session.variables().empty());
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kestav::test
