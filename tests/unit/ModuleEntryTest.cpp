// The module's record, entry points and single plug-in object, through the
// real module as the host loads it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KestavAutoScreenshot.h"
#include "ModuleSupport.h"
#include "PluginLoader.h"

namespace kestav::test {
namespace {

using host::PluginHandle;
using host::PluginModule;

// The module's handle, through getPlugin; null, and a failure, when it
// gives none.
PluginHandle* handleOf(const PluginModule& module) {
  const host::ResultOf<PluginHandle*> got = module.getPlugin();
  if (!got.ok()) {
    ADD_FAILURE() << got.reason();
    return nullptr;
  }
  return got.value();
}

template <typename T>
T readAt(const unsigned char* bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

TEST(ModuleRecord, EveryFieldSitsAtItsOffset) {
  PluginModule module;
  ASSERT_TRUE(module.load(KESTAV_MODULE_PATH).ok());
  const auto* bytes = static_cast<const unsigned char*>(module.symbol("exports"));
  ASSERT_NE(bytes, nullptr);

  EXPECT_EQ(readAt<std::int32_t>(bytes, 0), 95);
  EXPECT_EQ(readAt<std::int32_t>(bytes, 4), 0);
  EXPECT_STREQ(readAt<const char*>(bytes, 8), KESTAV_MODULE_SOURCE);
  EXPECT_STREQ(readAt<const char*>(bytes, 16), "KestavAutoScreenshot");
  EXPECT_STREQ(readAt<const char*>(bytes, 24), "KESTAV Auto Screenshot");
  // The version as the build read it from the module's folder.
  EXPECT_STREQ(readAt<const char*>(bytes, 32), KESTAV_PROJECT_VERSION);
  EXPECT_EQ(readAt<std::int32_t>(bytes, 40), 0);
  EXPECT_EQ(readAt<std::int32_t>(bytes, 44), 0);
  EXPECT_EQ(readAt<void*>(bytes, 48), module.symbol("getPlugin"));
  EXPECT_EQ(readAt<void*>(bytes, 56), module.symbol("deleteMe"));
  EXPECT_NE(module.symbol("getPlugin"), nullptr);
  EXPECT_NE(module.symbol("deleteMe"), nullptr);
}

// Watches the plug-in object's life from outside through the SDK handles the
// host gives it: the object holds the only other reference to each, and
// releases game first, then console, when it is destroyed.
class ObjectWatch {
 public:
  ObjectWatch() = default;

  void attachTo(BakkesMod::Plugin::BakkesModPlugin& object) {
    auto console = std::shared_ptr<CVarManagerWrapper>(new CVarManagerWrapper(session_, 1),
                                                       [this](CVarManagerWrapper* wrapper) {
                                                         released("console");
                                                         delete wrapper;
                                                       });
    auto game =
        std::shared_ptr<GameWrapper>(new GameWrapper(session_, 1), [this](GameWrapper* wrapper) {
          released("game");
          delete wrapper;
        });
    object.cvarManager = console;
    object.gameWrapper = game;
    ++attached_;
  }

  // How many watched objects have been destroyed.
  [[nodiscard]] int destroyed() const { return static_cast<int>(releases_.size()) / 2; }
  [[nodiscard]] int alive() const { return attached_ - destroyed(); }
  [[nodiscard]] const std::vector<std::string>& releases() const { return releases_; }

  // Runs while a watched object is being destroyed.
  std::function<void()> duringDestruction;

 private:
  void released(const char* what) {
    releases_.emplace_back(what);
    if (duringDestruction) duringDestruction();
  }

  sdk::HostSession session_;
  std::vector<std::string> releases_;
  int attached_ = 0;
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(module.load(KESTAV_MODULE_PATH).ok()); }

  // The two machine words of the module's shared handle.
  static std::vector<void*> words(const PluginHandle* handle) {
    std::vector<void*> both(2);
    // The raw words, as the host reads them; nothing is copied back.
    std::memcpy(both.data(), handle,  // NOLINT(bugprone-undefined-memory-manipulation)
                sizeof(void*) * 2);
    return both;
  }

  ObjectWatch watch;  // outlives the module, which may release into it
  PluginModule module;
};

TEST_F(SingletonTest, EveryCallReturnsTheSameHandleAndOneObjectAtATime) {
  PluginHandle* first = handleOf(module);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(*first);
  BakkesMod::Plugin::BakkesModPlugin* object = first->get();
  watch.attachTo(*object);
  // The first object is kept alive while asking again, so that a new one
  // could not come back at its address.
  PluginHandle kept = *first;
  EXPECT_EQ(handleOf(module), first);
  EXPECT_EQ(handleOf(module)->get(), object) << "a second call made a new object";
  EXPECT_EQ(first->use_count(), 2);
  kept.reset();
  EXPECT_EQ(watch.destroyed(), 0);
  EXPECT_EQ(first->use_count(), 1);

  module.deleteMe();
  EXPECT_EQ(watch.destroyed(), 1);
  PluginHandle* again = handleOf(module);
  EXPECT_EQ(again, first);
  watch.attachTo(*again->get());
  EXPECT_EQ(watch.alive(), 1);
  module.deleteMe();
  EXPECT_EQ(watch.alive(), 0);
}

TEST_F(SingletonTest, DeleteMeBeforeAnyObjectAndTwiceIsHarmless) {
  module.deleteMe();  // nothing to drop yet
  PluginHandle* handle = handleOf(module);
  watch.attachTo(*handle->get());
  module.deleteMe();
  module.deleteMe();
  EXPECT_EQ(watch.destroyed(), 1);
  EXPECT_EQ(words(handle), (std::vector<void*>{nullptr, nullptr}));
}

TEST_F(SingletonTest, DeleteMeEmptiesTheHandleBeforeTheObjectGoes) {
  PluginHandle* handle = handleOf(module);
  watch.attachTo(*handle->get());
  std::vector<std::vector<void*>> seen;
  watch.duringDestruction = [&] { seen.push_back(words(handle)); };
  module.deleteMe();
  watch.duringDestruction = nullptr;
  // Whatever the object's destruction runs finds the handle empty already.
  const std::vector<void*> empty{nullptr, nullptr};
  EXPECT_EQ(seen, (std::vector<std::vector<void*>>{empty, empty}));
}

TEST_F(SingletonTest, ObjectReleasesGameWrapperThenConsole) {
  watch.attachTo(*handleOf(module)->get());
  module.deleteMe();
  EXPECT_EQ(watch.releases(), (std::vector<std::string>{"game", "console"}));
}

TEST_F(SingletonTest, NewObjectAfterDeleteMeStartsWithZeroFields) {
  auto& first = static_cast<KestavAutoScreenshot&>(*handleOf(module)->get());
  first.screenshotDelay = 42;
  first.screenshotButton = 3;
  module.deleteMe();

  auto& fresh = static_cast<KestavAutoScreenshot&>(*handleOf(module)->get());
  EXPECT_EQ(fresh.screenshotDelay, 0);
  EXPECT_EQ(fresh.screenshotButton, 0);
  EXPECT_FALSE(fresh.cvarManager);
  EXPECT_FALSE(fresh.gameWrapper);
  module.deleteMe();
}

TEST_F(SingletonTest, HostCopyKeepsTheObjectAliveAfterDeleteMe) {
  PluginHandle* handle = handleOf(module);
  PluginHandle hostCopy = *handle;
  watch.attachTo(*hostCopy);
  EXPECT_EQ(hostCopy.use_count(), 2);

  module.deleteMe();
  EXPECT_EQ(words(handle), (std::vector<void*>{nullptr, nullptr}));
  EXPECT_EQ(watch.alive(), 1);
  EXPECT_EQ(hostCopy.use_count(), 1);

  hostCopy.reset();
  EXPECT_EQ(watch.alive(), 0);
}

TEST_F(SingletonTest, UnloadDropsTheReferenceTheHandleStillHolds) {
  watch.attachTo(*handleOf(module)->get());
  // The host loads a private copy of the file; that is the one to ask for.
  const std::string loaded = module.loadedFrom().string();
  ASSERT_TRUE(moduleStillLoaded(loaded.c_str()));
  module.close();
  EXPECT_EQ(watch.destroyed(), 1);
  EXPECT_FALSE(moduleStillLoaded(loaded.c_str()))
      << "the module stayed in memory, so its clean-up never ran";
}

TEST_F(SingletonTest, UnloadAfterDeleteMeReleasesNothing) {
  PluginHandle hostCopy = *handleOf(module);
  watch.attachTo(*hostCopy);
  module.deleteMe();
  hostCopy.reset();
  ASSERT_EQ(watch.destroyed(), 1);
  module.close();
  EXPECT_EQ(watch.destroyed(), 1);
}

}  // namespace
}  // namespace kestav::test
