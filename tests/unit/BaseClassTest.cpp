// The SDK base class's member code that the module carries: how copies,
// moves, assignments and destruction treat the two shared handles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ModuleSupport.h"
#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "pluginsdk/HostSession.h"

namespace kestav::test {
namespace {

using BakkesMod::Plugin::BakkesModPlugin;

// The deleters made by fill hold a pointer to this fixture, so a filled plug-in must be gone
// before it; the tests keep theirs as locals.
class BaseClassTest : public ::testing::Test {
 protected:
  // A handle pair whose release is recorded as "<tag> console" / "<tag> game".
  void fill(BakkesModPlugin& plugin, const std::string& tag) {
    // The tag is captured by copy because the deleter runs long after fill has returned. The
    // release is recorded before the wrapper is deleted.
    plugin.cvarManager = std::shared_ptr<CVarManagerWrapper>(
        new CVarManagerWrapper(session, 1), [this, tag](CVarManagerWrapper* wrapper) {
          onRelease(tag + " console");
          delete wrapper;
        });
    plugin.gameWrapper = std::shared_ptr<GameWrapper>(new GameWrapper(session, 1),
                                                      [this, tag](GameWrapper* wrapper) {
                                                        onRelease(tag + " game");
                                                        delete wrapper;
                                                      });
  }

  void onRelease(const std::string& what) {
    // Recorded before the check runs, since the check reads releases.back() to learn which handle
    // is going.
    releases.push_back(what);
    if (releaseCheck) releaseCheck();
  }

  sdk::HostSession session;
  std::vector<std::string> releases;
  std::function<void()> releaseCheck;
};

TEST_F(BaseClassTest, DefaultObjectHasEmptyHandlesAndDoesNothingOnLoadOrUnload) {
  BakkesModPlugin plugin;
  EXPECT_FALSE(plugin.cvarManager);
  EXPECT_FALSE(plugin.gameWrapper);
  // Connected to the session as a host connects it, and watched: onLoad and
  // onUnload leave no trace there.
  RecordingObserver observer;
  // Set before the wrappers exist and cleared before the test ends: the observer is a local, while
  // the session belongs to the fixture and outlives it.
  session.setObserver(&observer);
  fill(plugin, "a");
  plugin.onLoad();
  plugin.onUnload();
  session.setObserver(nullptr);
  EXPECT_TRUE(observer.steps.empty());
  EXPECT_TRUE(observer.consoleLines.empty());
  EXPECT_TRUE(observer.timeouts.empty());
  EXPECT_TRUE(session.variables().empty());
  EXPECT_TRUE(session.commands().empty());
  // A count of 1 means the plug-in's own handle is the sole owner.
  EXPECT_EQ(plugin.cvarManager.use_count(), 1) << "onLoad kept a copy of its console handle";
  EXPECT_EQ(plugin.gameWrapper.use_count(), 1) << "onLoad kept a copy of its game handle";
  EXPECT_TRUE(releases.empty());
}

TEST_F(BaseClassTest, CopySharesBothHandlesAndMoveTakesThemOver) {
  BakkesModPlugin source;
  fill(source, "a");
  {
    const BakkesModPlugin copy(source);
    EXPECT_EQ(copy.cvarManager, source.cvarManager);
    // One owner in source and one in copy make 2; the end of the block brings it back to 1.
    EXPECT_EQ(source.gameWrapper.use_count(), 2);
  }
  EXPECT_EQ(source.gameWrapper.use_count(), 1);

  // Kept as a raw pointer, because the move empties source and leaves nothing there to compare
  // with.
  CVarManagerWrapper* console = source.cvarManager.get();
  const BakkesModPlugin moved(std::move(source));
  EXPECT_EQ(moved.cvarManager.get(), console);
  EXPECT_FALSE(source.cvarManager);  // NOLINT(bugprone-use-after-move)
  EXPECT_FALSE(source.gameWrapper);
  EXPECT_TRUE(releases.empty());
}

TEST_F(BaseClassTest, DestructorReleasesGameThenConsole) {
  {
    // The inner block ends the plug-in's life before the releases are compared. Members are
    // destroyed in reverse order of declaration, hence game first.
    BakkesModPlugin plugin;
    fill(plugin, "a");
  }
  EXPECT_EQ(releases, (std::vector<std::string>{"a game", "a console"}));
}

TEST_F(BaseClassTest, AssignmentsStoreTheNewHandleBeforeReleasingTheOld) {
  for (const bool byMove : {false, true}) {
    SCOPED_TRACE(byMove ? "move assignment" : "copy assignment");
    // Drops what the previous pass recorded, including the "new" handles released when its locals
    // were destroyed.
    releases.clear();
    BakkesModPlugin target;
    BakkesModPlugin source;
    fill(target, "old");
    fill(source, "new");
    CVarManagerWrapper* newConsole = source.cvarManager.get();
    GameWrapper* newGame = source.gameWrapper.get();
    std::vector<bool> storedFirst;
    // Runs inside each release of an old handle, in the middle of the assignment, and notes
    // whether target already holds the replacement.
    releaseCheck = [&] {
      const bool consoleStored = target.cvarManager.get() == newConsole;
      const bool gameStored = target.gameWrapper.get() == newGame;
      // Only the handle being released is judged: while "old console" goes, the game handle has
      // not been assigned yet.
      storedFirst.push_back(releases.back() == "old console" ? consoleStored : gameStored);
    };

    BakkesModPlugin& result = byMove ? (target = std::move(source)) : (target = source);
    // The check refers to locals of this pass, and their own destruction calls onRelease again, so
    // it must be cleared first.
    releaseCheck = nullptr;

    EXPECT_EQ(&result, &target);
    // Assignment goes in order of declaration, console then game, the reverse of destruction.
    EXPECT_EQ(releases, (std::vector<std::string>{"old console", "old game"}));
    EXPECT_EQ(storedFirst, (std::vector<bool>{true, true}));
    EXPECT_EQ(target.cvarManager.get(), newConsole);
    EXPECT_EQ(target.gameWrapper.get(), newGame);
    // After a copy, source still shares the handle, which makes 2; after a move, target is the one
    // owner.
    EXPECT_EQ(target.cvarManager.use_count(), byMove ? 1 : 2);
  }
}

}  // namespace
}  // namespace kestav::test
