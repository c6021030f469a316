// The folder watch on its own, against the system it runs on: natively the
// stand-in's change reports, under Wine Windows' own. What a player's folder
// receives, and which of it is the new, finished picture.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ModuleSupport.h"
#include "Picture.h"
#include "SavedCheck.h"
#include "TinyPicture.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace kestav::test {
namespace {

namespace fs = std::filesystem;

std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

fs::path named(const char8_t* name) { return fs::path(name); }

void writePicture(const fs::path& path) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(host::kTinyPicture), sizeof host::kTinyPicture);
}

void writeText(const fs::path& path, const char* text) {
  std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

// Windows reports a change a moment after it happens: every look waits for
// that, up to a few seconds, but never longer than needed. A last picture,
// made after the case's own changes, marks the moment all of them are in.
constexpr auto kPatience = std::chrono::seconds(5);

// A short pause between looks, on the system's own sleep (the cross build's
// runtime has no std::this_thread::sleep_for).
void pause() {
#if defined(_WIN32)
  Sleep(10);
#else
  ::usleep(10000);
#endif
}

std::string seenAs(const SavedPicture& picture) {
  std::string seen = picture.name;
  if (picture.size) {
    seen += " " + std::to_string(picture.size->width) + "x" + std::to_string(picture.size->height);
  }
  return seen;
}

std::vector<std::string> picturesBefore(SavedCheck& check, const fs::path& last) {
  std::vector<std::string> pictures;
  const std::vector<std::string> taken;
  // One look at the case's own changes alone first: the watch goes on
  // after any of them.
  if (const std::optional<SavedPicture> early = check.poll(taken)) {
    pictures.push_back(seenAs(*early));
  }
  writePicture(last);
  const std::string lastName = utf8(last.filename());
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (const std::optional<SavedPicture> picture = check.poll(taken)) {
      if (picture->name == lastName) return pictures;
      pictures.push_back(seenAs(*picture));
      continue;
    }
    pause();
  }
  ADD_FAILURE() << "the watch never reported " << lastName;
  return pictures;
}

// Wine 8 watches only the subfolders it has seen made or opened: a picture
// in a subfolder that was there before goes unreported, where Windows
// reports it.
bool onWine() {
#if defined(_WIN32)
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

class SavedCheckTest : public ::testing::Test {
 protected:
  SavedCheckTest() {
    fs::create_directories(folder / "sub");
    writePicture(folder / "old.png");
    writeText(folder / "recording.mkv", "recording");
    writeText(folder / "desktop.ini", "[.ShellClassInfo]\r\n");
  }

  const ScratchFolder scratch{"kestav-watch"};
  const fs::path folder = scratch.path() / "Captures";
};

TEST_F(SavedCheckTest, OnlyANewFinishedPictureIsSaved) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    std::vector<std::string> pictures;  // what the watch answers, in order
    std::vector<std::string> others;    // files of other kinds it names
  };
  const std::vector<Case> kCases = {
      {"a new picture",
       [](const fs::path& f) { writePicture(f / "shot.png"); },
       {"shot.png 1x1"},
       {}},
      {"a picture in a subfolder",
       [](const fs::path& f) { writePicture(f / "sub" / "shot.png"); },
       onWine() ? std::vector<std::string>{} : std::vector<std::string>{"sub\\shot.png 1x1"},
       {}},
      {"a picture in a new subfolder",
       [](const fs::path& f) {
         fs::create_directories(f / "2027" / "June");
         writePicture(f / "2027" / "June" / "shot.png");
       },
       {"2027\\June\\shot.png 1x1"},
       {}},
      {"a temporary name renamed into place",
       [](const fs::path& f) {
         writePicture(f / "shot.png.tmp");
         fs::rename(f / "shot.png.tmp", f / "shot.png");
       },
       {"shot.png 1x1"},
       {}},
      {"a picture moved in from elsewhere",
       [](const fs::path& f) {
         writePicture(f.parent_path() / "outside.png");
         fs::rename(f.parent_path() / "outside.png", f / "moved.png");
       },
       {"moved.png 1x1"},
       {}},
      {"a name beyond ASCII",
       [](const fs::path& f) { writePicture(f / named(u8"café ☃.png")); },
       {"caf\xC3\xA9 \xE2\x98\x83.png 1x1"},
       {}},
      {"an old picture renamed",
       [](const fs::path& f) { fs::rename(f / "old.png", f / "new.png"); },
       {},
       {"new.png"}},
      {"an old picture written",
       [](const fs::path& f) { writeText(f / "old.png", "more"); },
       {},
       {"old.png"}},
      {"a recording being written",
       [](const fs::path& f) { writeText(f / "recording.mkv", "more"); },
       {},
       {"recording.mkv"}},
      {"desktop.ini rewritten",
       [](const fs::path& f) {
         std::ofstream(f / "desktop.ini", std::ios::binary | std::ios::trunc) << "[x]\r\n";
       },
       {},
       {"desktop.ini"}},
      {"a temporary file made and deleted",
       [](const fs::path& f) {
         writePicture(f / "~capture.tmp");
         fs::remove(f / "~capture.tmp");
       },
       {},
       {}},
      {"a picture made and deleted",
       [](const fs::path& f) {
         writePicture(f / "gone.png");
         fs::remove(f / "gone.png");
       },
       {},
       {}},
      {"a new folder with a picture's name",
       [](const fs::path& f) { fs::create_directory(f / "folder.png"); },
       {},
       {}},
      {"text under a picture's name",
       [](const fs::path& f) { writeText(f / "fake.png", "not a picture"); },
       {},
       {"fake.png"}},
      {"a new file of another kind",
       [](const fs::path& f) { writeText(f / "clip.mp4", "clip"); },
       {},
       {"clip.mp4"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SavedCheck check(utf8(folder));
    ASSERT_FALSE(check.problem()) << check.problem()->said;
    c.change(folder);
    EXPECT_EQ(picturesBefore(check, folder / "zz-last.png"), c.pictures);
    EXPECT_EQ(check.otherFiles().named, c.others);
    EXPECT_EQ(check.pictureBeingWritten(), "");
    EXPECT_FALSE(check.folderGone());
    // The next case begins with the folder as the fixture made it.
    for (const fs::path& made :
         {fs::path("shot.png"), fs::path("sub") / "shot.png", fs::path("2027"), fs::path("new.png"),
          named(u8"café ☃.png"), fs::path("folder.png"), fs::path("fake.png"), fs::path("clip.mp4"),
          fs::path("zz-last.png")}) {
      fs::remove_all(folder / made);
    }
    writePicture(folder / "old.png");
  }
}

TEST_F(SavedCheckTest, APictureIsSavedOnceItsWriterIsDone) {
  SavedCheck check(utf8(folder));
  ASSERT_FALSE(check.problem());
  {
    std::ofstream writer(folder / "slow.png", std::ios::binary);
    writer.write(reinterpret_cast<const char*>(host::kTinyPicture), 16);
    writer.flush();
    EXPECT_EQ(picturesBefore(check, folder / "zz-last.png"), std::vector<std::string>{});
    EXPECT_EQ(check.pictureBeingWritten(), "slow.png");
    writer.write(reinterpret_cast<const char*>(host::kTinyPicture) + 16,
                 sizeof host::kTinyPicture - 16);
  }
  // Closed: the next look has it.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  std::optional<SavedPicture> picture;
  while (!picture && std::chrono::steady_clock::now() < deadline) {
    picture = check.poll({});
    if (!picture) pause();
  }
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->name, "slow.png");
  EXPECT_EQ(check.pictureBeingWritten(), "");
}

// More changes at once than the system can name: said, and the watch goes
// on, so that a picture after them is still seen.
TEST_F(SavedCheckTest, AnOverflowIsSaidAndTheWatchGoesOn) {
  SavedCheck check(utf8(folder));
  ASSERT_FALSE(check.problem());
  for (int file = 0; file < 1000; ++file) {
    writeText(folder / (std::string(100, 'r') + std::to_string(file) + ".mkv"), "r");
  }
  EXPECT_EQ(picturesBefore(check, folder / "zz-last.png"), std::vector<std::string>{});
  EXPECT_TRUE(check.overflowed());
}

TEST_F(SavedCheckTest, AFolderRemovedMovedOrReplacedIsSaidSo) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    std::string said;
  };
  const Case kCases[] = {
      {"removed", [](const fs::path& f) { fs::remove_all(f); }, "was removed or moved"},
      {"moved", [](const fs::path& f) { fs::rename(f, f.parent_path() / "Elsewhere"); },
       "was removed or moved"},
      {"replaced",
       [](const fs::path& f) {
         fs::rename(f, f.parent_path() / "Old");
         fs::create_directory(f);
       },
       "was replaced by another folder"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder.parent_path() / "Elsewhere");
    fs::remove_all(folder.parent_path() / "Old");
    fs::create_directories(folder);
    SavedCheck check(utf8(folder));
    ASSERT_FALSE(check.problem());
    c.change(folder);
    EXPECT_FALSE(check.poll({}));
    const std::optional<FolderProblem> gone = check.folderGone();
    EXPECT_FALSE(check.poll({}));
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->said, utf8(folder) + " " + c.said + " while the plug-in watched it");
  }
}

TEST_F(SavedCheckTest, ANameThatIsNoLocalFolderIsRefusedByName) {
  const std::string full = utf8(folder);
  struct Case {
    std::string name;
    std::string brief;
  };
  const Case kCases[] = {
      {full, ""},
      {full + "/none", "it does not exist"},
      {utf8(folder / "old.png"), "it is a file"},
      {"shots", "not a full path"},
      {".", "not a full path"},
      {"\\\\server\\share\\Captures", "a network folder"},
      {"//server/share", "a network folder"},
      {std::string(300, 'x'), "its name is too long"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<FolderProblem> problem = folderProblem(c.name);
    EXPECT_EQ(problem ? problem->brief : "", c.brief);
    if (problem) {
      EXPECT_EQ(problem->said.rfind(c.name, 0), 0U) << problem->said;
    }
  }
}

}  // namespace
}  // namespace kestav::test
