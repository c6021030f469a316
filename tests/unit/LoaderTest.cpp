// Loading the real module: what onLoad registers, and how the loader turns
// away files that are not plug-in modules.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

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

TEST(Loader, RefusesFilesThatAreNotPlugInModules) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("kestav-loader-" +
       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path text = folder / "notes.so";
  std::ofstream(text) << "not a library\n";

  struct Case {
    std::string path;
    std::string message;
  };
  const Case kCases[] = {
      {(folder / "missing.so").string(), "no plug-in module at"},
      {folder.string(), "is a folder"},
      {text.string(), "cannot load"},
      {KESTAV_LIBRARY_WITHOUT_RECORD, "exports no 'exports' record"},
  };
  for (const Case& c : kCases) {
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
