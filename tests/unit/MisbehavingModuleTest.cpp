// Modules that misbehave, each getting one thing wrong: the loader refuses
// them or survives them, says what is wrong, and leaves nothing of theirs in
// the session, which goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Harness.h"
#include "KestavAutoScreenshot.h"
#include "ModuleSupport.h"
#include "PluginLoader.h"
#include "Settings.h"

namespace kestav::test {
namespace {

// Where the build put the misbehaving module called `name`.
std::string misbehaving(const std::string& name) {
  return std::string(KESTAV_MISBEHAVING_FOLDER) + "/" + name + KESTAV_MODULE_SUFFIX;
}

// Nothing of a plug-in remains in the session.
void expectNothingLeft(const sdk::HostSession& session) {
  EXPECT_EQ(session.hookCount("Function Fixture.Hooked"), 0U);
  EXPECT_EQ(session.pendingTimeouts(), 0U);
  EXPECT_TRUE(session.commands().empty());
}

TEST(MisbehavingModule, IsRefusedWithWhatIsWrongAndLeavesNothingBehind) {
  struct Case {
    const char* module;
    std::string message;
  };
  const Case kCases[] = {
    // The record's own checks.
    {"OtherSdkVersion", "was built for SDK version 94, this host speaks 95"},
    {"MissingText", "has an incomplete 'exports' record: its class name is missing"},
    {"MissingEntry", "has an incomplete 'exports' record: an entry point is missing"},
    {"WrongEntry", "has an 'exports' record whose entries are not getPlugin and deleteMe"},
    {"NoObject", "created no plug-in object"},
    // Addresses the host must not follow.
    {"NameOutsideImage", "its plug-in name points outside the module"},
    {"NameWithoutEnd", "its plug-in name does not end within 256 bytes"},
#if defined(_WIN32)
    {"NameAtImageEnd", "its plug-in name does not end within the module"},
#endif
    {"HandleOutsideImage", "getPlugin returned an address outside the module"},
    // onLoad throws, after setting up a hook, a timeout and a command.
    {"ThrowsNumberOnLoad", "onLoad failed (unknown exception)"},
    {"HooksThenThrows", "onLoad failed: the settings file is missing"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.module);
    host::Harness harness;
    const host::Result loaded = harness.load(misbehaving(c.module));
    ASSERT_FALSE(loaded.ok());
    const std::string& reason = loaded.reason();
    EXPECT_EQ(reason.rfind(std::string(c.module) + KESTAV_MODULE_SUFFIX, 0), 0U) << reason;
    EXPECT_NE(reason.find(c.message), std::string::npos) << reason;
    EXPECT_EQ(harness.plugin(), nullptr);
    expectNothingLeft(harness.session());
    EXPECT_EQ(harness.event("Function Fixture.Hooked"), 0U);
    // The session goes on: the real plug-in loads into it.
    EXPECT_TRUE(harness.load(KESTAV_MODULE_PATH).ok());
  }
}

TEST(MisbehavingModule, UnloadFinishesWhateverThePlugInThrows) {
  struct Case {
    const char* module;
    std::string message;
    std::size_t timeoutsDropped;
  };
  const Case kCases[] = {
      {"ThrowsOnUnload", "onUnload failed: cannot save the settings (unloaded all the same)", 1},
      {"ThrowsInDeleteMe", "deleteMe failed (unknown exception) (unloaded all the same)", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.module);
    host::Harness harness;
    ASSERT_TRUE(harness.load(misbehaving(c.module)).ok());
    const std::string loadedFrom = harness.plugin()->module().loadedFrom().string();
    sdk::HostSession::Dropped dropped;
    const host::Result unloaded = harness.unload(&dropped);
    ASSERT_FALSE(unloaded.ok());
    EXPECT_NE(unloaded.reason().find(c.message), std::string::npos) << unloaded.reason();
    EXPECT_EQ(dropped.timeouts, c.timeoutsDropped);
    EXPECT_EQ(harness.plugin(), nullptr);
    expectNothingLeft(harness.session());
    EXPECT_FALSE(moduleStillLoaded(loadedFrom.c_str()));
    // Loaded again, and left loaded: the runtime's end unloads it, and what
    // it throws then goes no further.
    EXPECT_TRUE(harness.load(misbehaving(c.module)).ok());
  }
}

// The module file rebuilt or cut short in place while the host has it
// loaded: the host runs what it loaded, to the end.
TEST(MisbehavingModule, AFileChangedWhileLoadedDoesNotChangeThePlugIn) {
  const ScratchFolder folder("kestav-changed-module");
  const std::filesystem::path module =
      folder.path() / std::filesystem::path(KESTAV_MODULE_PATH).filename();
  for (const bool cutShort : {false, true}) {
    SCOPED_TRACE(cutShort ? "cut short" : "overwritten");
    std::filesystem::copy_file(KESTAV_MODULE_PATH, module,
                               std::filesystem::copy_options::overwrite_existing);
    host::Harness harness;
    ASSERT_TRUE(harness.load(module).ok());
    if (cutShort) {
      std::filesystem::resize_file(module, 100);
    } else {
      std::ofstream(module, std::ios::binary | std::ios::trunc)
          << std::string(std::filesystem::file_size(KESTAV_MODULE_PATH), '\x90');
    }
    EXPECT_EQ(harness.session().setVariable(kestav::kCaptureMode.name, "1").value, 1.0F);
    EXPECT_EQ(harness.matchEnd(), 1U);
    EXPECT_EQ(harness.session().pendingTimeouts(), 1U);
    EXPECT_TRUE(harness.unload().ok());
    // The changed file is what a new load reads, and refuses.
    EXPECT_FALSE(harness.load(module).ok());
  }
}

}  // namespace
}  // namespace kestav::test
