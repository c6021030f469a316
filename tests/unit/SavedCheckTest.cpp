// The watch for a screenshot tool's picture on the plug-in's own thread's
// side, against the system it runs on: natively the stand-in's change
// reports, under Wine Windows' own. Each case writes as a real tool (or a
// sync client, or an antivirus) writes, look by look, and the answer must be
// true.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KnownFolders.h"
#include "ModuleSupport.h"
#include "SavedCheck.h"
#include "TinyPicture.h"
#include "WatchDesk.h"

#if defined(_WIN32)
#include "Platform.h"
#else
#include <sys/stat.h>
#include <unistd.h>

#include "win32/Controls.h"
#endif

namespace kestav::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Whether `text` is `pattern`, where each * stands for any text (the cross
// build's runtime has no std::regex).
bool matches(const std::string& text, const std::string& pattern) {
  std::size_t at = 0;
  std::size_t from = 0;
  bool first = true;
  while (from <= pattern.size()) {
    const std::size_t star = std::min(pattern.find('*', from), pattern.size());
    const std::string piece = pattern.substr(from, star - from);
    if (first) {
      if (text.compare(0, piece.size(), piece) != 0) return false;
      at = piece.size();
    } else if (star == pattern.size()) {
      return text.size() >= at + piece.size() &&
             text.compare(text.size() - piece.size(), piece.size(), piece) == 0;
    } else {
      const std::size_t found = text.find(piece, at);
      if (found == std::string::npos) return false;
      at = found + piece.size();
    }
    if (star == pattern.size()) return at == text.size();
    first = false;
    from = star + 1;
  }
  return true;
}

// A name as the system gives it (Windows' separators), as a path here: the
// file system takes either separator.
fs::path machinePath(std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return fs::path(std::u8string(name.begin(), name.end()));
}

std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

void be32(Bytes& bytes, std::uint32_t value) {
  for (const int shift : {24, 16, 8, 0})
    bytes.push_back(static_cast<unsigned char>(value >> shift));
}

// A PNG as tools write it: signature, IHDR, one IDAT, IEND.
Bytes png(std::uint32_t width, std::uint32_t height) {
  Bytes bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  be32(bytes, width);
  be32(bytes, height);
  bytes.insert(bytes.end(), {8, 6, 0, 0, 0, 0x1F, 0x15, 0xC4, 0x89});
  bytes.insert(bytes.end(), {0, 0, 0, 4, 'I', 'D', 'A', 'T', 0x78, 0x9C, 0x63, 0x00, 1, 2, 3, 4});
  bytes.insert(bytes.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
  return bytes;
}

// A JPEG as cameras and Steam write it: JFIF, Exif and tables before the
// frame, then the scan and the end of image.
Bytes jpeg(std::uint32_t width, std::uint32_t height) {
  Bytes bytes = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  bytes.insert(bytes.end(), {0xFF, 0xE1, 0, 12, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42});
  bytes.insert(bytes.end(), {0xFF, 0xDB, 0, 6, 0, 1, 2, 3});
  bytes.insert(bytes.end(), {0xFF, 0xC4, 0, 6, 0, 0xC0, 0x11, 0x08});
  bytes.insert(bytes.end(),
               {0xFF, 0xC0, 0, 11, 8, static_cast<unsigned char>(height >> 8),
                static_cast<unsigned char>(height), static_cast<unsigned char>(width >> 8),
                static_cast<unsigned char>(width), 1, 1, 0x11, 0});
  bytes.insert(bytes.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 0x3F, 0, 0x12, 0xFF, 0x00, 0x34, 0xFF,
                             0xD0, 0x56, 0xFF, 0xD9});
  return bytes;
}

void write(const fs::path& path, const Bytes& bytes, std::ios::openmode mode = std::ios::trunc) {
  std::ofstream file(path, std::ios::binary | mode);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

Bytes text(const char* words) {
  return Bytes(words, words + std::char_traits<char>::length(words));
}

// Sets a file's last write a day back, as a sync client or a copy keeps the
// time the picture was taken elsewhere.
void dayOld(const fs::path& path) {
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(24));
}

// Windows reports a change a moment after it happens: a short pause between
// looks, on the system's own sleep (the cross build's runtime has no
// std::this_thread::sleep_for).
void pause(int milliseconds) {
#if defined(_WIN32)
  Sleep(static_cast<DWORD>(milliseconds));
#else
  ::usleep(static_cast<useconds_t>(milliseconds) * 1000);
#endif
}

std::uint64_t now() {
  FILETIME time{};
  GetSystemTimeAsFileTime(&time);
  return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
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

// A file held open by another program for as long as the case runs.
class Holder {
 public:
  Holder() = default;
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  ~Holder() { release(); }
#if defined(_WIN32)
  // Opens `path` with `share`, as an antivirus or a writer does.
  void hold(const fs::path& path, DWORD access, DWORD share) {
    handles_.push_back(CreateFileW(path.wstring().c_str(), access, share, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  void release() {
    for (HANDLE handle : handles_) CloseHandle(handle);
    handles_.clear();
  }

 private:
  std::vector<HANDLE> handles_;
#else
  void hold(const fs::path& path, std::ios::openmode mode) {
    streams_.push_back(std::make_unique<std::fstream>(path, mode | std::ios::binary));
  }
  void release() { streams_.clear(); }

 private:
  std::vector<std::unique_ptr<std::fstream> > streams_;
#endif
};

class SavedCheckTest : public ::testing::Test {
 protected:
  SavedCheckTest() {
    fs::create_directories(folder / "sub");
    write(folder / "old.png", png(640, 480));
    write(folder / "screenshot.png", png(800, 600));
    write(folder / "recording.mkv", text("recording"));
    write(folder / "desktop.ini", text("[.ShellClassInfo]\r\n"));
#if !defined(_WIN32)
    // The places tools save into, from a home of the test's own.
    fs::create_directories(home / "Videos" / "Captures");
    win32::setHomeFolder(utf8(home));
#endif
  }
#if !defined(_WIN32)
  ~SavedCheckTest() override { win32::setHomeFolder(""); }
#endif

  struct Step {
    int look;  // before which look (0: right after the keys)
    std::function<void(const fs::path&, Holder&)> act;
  };
  // Runs one watch with the keys out now and `steps` between its looks;
  // the answer, or nothing after 40 looks.
  std::optional<WatchAnswer> watch(const std::vector<Step>& steps, bool printScreen = false,
                                   bool keysHeld = false) {
    WatchDesk desk;
    desk.setFolder(utf8(folder));
    WatchRequest request;
    request.number = 1;
    request.folder = utf8(folder);
    request.hotKey = printScreen ? "Print Screen" : "F12";
    request.printScreen = printScreen;
    request.keysHeld = keysHeld;
    desk.start(request);
    desk.keysOut(1, now());
    Holder holder;
    for (int look = 0; look < 40; ++look) {
      for (const Step& step : steps) {
        if (step.look == look) step.act(folder, holder);
      }
      pause(25);
      std::vector<WatchAnswer> answers = desk.look();
      if (!answers.empty()) {
        EXPECT_EQ(answers.size(), 1U);
        return answers.front();
      }
    }
    return std::nullopt;
  }

  // Looks, a moment apart, until `count` answers came or 40 looks passed.
  static std::vector<WatchAnswer> answersOf(WatchDesk& desk, std::size_t count) {
    std::vector<WatchAnswer> answers;
    for (int look = 0; look < 40 && answers.size() < count; ++look) {
      pause(25);
      for (WatchAnswer& answer : desk.look()) answers.push_back(std::move(answer));
    }
    return answers;
  }
  // A sequence's watch on the fixture's folder, its keys out now.
  void startWatch(WatchDesk& desk, std::uint32_t number, const std::string& named) {
    WatchRequest request;
    request.number = number;
    request.folder = named;
    request.hotKey = "F12";
    desk.start(request);
    desk.keysOut(number, now());
  }

  const ScratchFolder scratch{"kestav-watch"};
  const fs::path folder = scratch.path() / "Captures";
  const fs::path home = scratch.path() / "home";
};

TEST_F(SavedCheckTest, EachToolsWayOfWritingGetsATrueAnswer) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string answer;  // the whole console sentence, * for any text
    bool here = true;    // false: the system cannot do this here
  };
  const std::string none = "No new picture in * 10 s after the keys (F12).";
  const std::vector<Case> kCases = {
    {"the Game Bar: a PNG written at once",
     {{0, [](const fs::path& f,
             Holder&) { write(f / "Rocket League 2027-06-15 02-31-07.png", png(1920, 1080)); }}},
     "Screenshot saved: Rocket League 2027-06-15 02-31-07.png (1920x1080)"},
    {"Steam: its thumbnail first, then the picture",
     {{0,
       [](const fs::path& f, Holder&) {
         fs::create_directories(f / "thumbnails");
         write(f / "thumbnails" / "20270615023107_1.jpg", jpeg(200, 113));
       }},
      {1, [](const fs::path& f, Holder&) { write(f / "20270615023107_1.jpg", jpeg(1920, 1080)); }}},
     "Screenshot saved: 20270615023107_1.jpg (1920x1080)"},
    {"a picture-named temporary file renamed 0.7 s later",
     {{0, [](const fs::path& f, Holder&) { write(f / "~tmp8F2A.png", png(1920, 1080)); }},
      {2, [](const fs::path& f, Holder&) { fs::rename(f / "~tmp8F2A.png", f / "Capture 1.png"); }}},
     "Screenshot saved: Capture 1.png (1920x1080)"},
    {"a temporary name renamed into place",
     {{0,
       [](const fs::path& f, Holder&) {
         write(f / "shot.png.tmp", png(1280, 720));
         fs::rename(f / "shot.png.tmp", f / "shot.png");
       }}},
     "Screenshot saved: shot.png (1280x720)"},
    {"a picture in a new subfolder",
     {{0,
       [](const fs::path& f, Holder&) {
         fs::create_directories(f / "2027" / "June");
         write(f / "2027" / "June" / "shot.jpg", jpeg(1920, 1080));
       }}},
     "Screenshot saved: 2027\\June\\shot.jpg (1920x1080)"},
    {"a picture in a subfolder that was there before (Windows reports it; Wine 8 does not)",
     {{0, [](const fs::path& f, Holder&) { write(f / "sub" / "shot.png", png(1920, 1080)); }}},
     "Screenshot saved: sub\\shot.png (1920x1080)",
     !onWine()},
    {"a sync client's picture from another device, with its older time",
     {{0,
       [](const fs::path& f, Holder&) {
         write(f / "IMG_2031.jpg", jpeg(1920, 1080));
         dayOld(f / "IMG_2031.jpg");
       }}},
     none + " IMG_2031.jpg came with a time from before the keys: a sync client or a copy "
            "brought it, not your tool.*"},
    {"a tool that keeps one file name writes it again",
     {{0, [](const fs::path& f, Holder&) { write(f / "screenshot.png", png(1920, 1080)); }}},
     "Screenshot saved: screenshot.png (1920x1080)"},
    {"an antivirus reads the finished picture for the whole watch",
     {{0,
       [](const fs::path& f, Holder& holder) {
         write(f / "scanned.png", png(1920, 1080));
#if defined(_WIN32)
         holder.hold(f / "scanned.png", GENERIC_READ, FILE_SHARE_READ);
#else
         holder.hold(f / "scanned.png", std::ios::in);
#endif
       }}},
     "Screenshot saved: scanned.png (1920x1080)"},
#if defined(_WIN32)
    {"an antivirus holds the picture so that no one else may open it",
     {{0,
       [](const fs::path& f, Holder& holder) {
         write(f / "locked.png", png(1920, 1080));
         holder.hold(f / "locked.png", GENERIC_READ, 0);
       }}},
     "Screenshot not checked: locked.png in * was held open by another program 15 s after "
     "the keys (F12), so the plug-in could not read it; an antivirus or a sync client may "
     "hold it"},
#endif
    {"an antivirus deletes the picture 1.5 s after it came",
     {{0, [](const fs::path& f, Holder&) { write(f / "quarantined.png", png(1920, 1080)); }},
      {2, [](const fs::path& f, Holder&) { fs::remove(f / "quarantined.png"); }}},
     "Screenshot gone: quarantined.png came in * after the keys (F12) and was deleted or "
     "moved away before the answer; an antivirus or a sync client may have taken it"},
    {"a PNG appended in separate opens is saved once whole",
     {{0,
       [](const fs::path& f, Holder&) {
         const Bytes whole = png(1920, 1080);
         write(f / "chunks.png", Bytes(whole.begin(), whole.begin() + 33));
       }},
      {6,
       [](const fs::path& f, Holder&) {
         const Bytes whole = png(1920, 1080);
         write(f / "chunks.png", Bytes(whole.begin() + 33, whole.end()), std::ios::app);
       }}},
     "Screenshot saved: chunks.png (1920x1080)"},
    {"a file holding only a PNG signature",
     {{0,
       [](const fs::path& f, Holder&) {
         write(f / "signature.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
       }}},
     none + " signature.png has a picture's name but holds no whole picture.*"},
    {"lying headers: a size no screen has",
     {{0,
       [](const fs::path& f, Holder&) {
         write(f / "zero.png", png(0, 1080));
         write(f / "huge.png", png(0xFFFFFFFF, 0xFFFFFFFF));
       }}},
     none + " Files of other kinds were written there (zero.png and huge.png), but no "
            "picture.*"},
    {"an empty file no one writes",
     {{0, [](const fs::path& f, Holder&) { write(f / "empty.png", {}); }}},
     none + " empty.png has a picture's name but holds no whole picture.*"},
    {"a picture still being written at the end",
     {{0,
       [](const fs::path& f, Holder& holder) {
         const Bytes whole = png(1920, 1080);
         write(f / "slow.png", Bytes(whole.begin(), whole.begin() + 40));
#if defined(_WIN32)
         holder.hold(f / "slow.png", GENERIC_WRITE, FILE_SHARE_READ);
#else
         holder.hold(f / "slow.png", std::ios::out | std::ios::app);
#endif
       }}},
     "Screenshot not finished: slow.png in * was still being written 15 s after the keys "
     "(F12)"},
    {"a recording and desktop.ini written, no picture",
     {{0,
       [](const fs::path& f, Holder&) {
         write(f / "recording.mkv", text("more"), std::ios::app);
         write(f / "desktop.ini", text("[x]\r\n"));
       }}},
     none + " Files of other kinds were written there (recording.mkv and desktop.ini), but "
            "no picture. Is your screenshot tool "
            "running, and does it listen for F12? A tool that polls the keyboard, as OBS "
            "Studio does, hears the keys only with screenshot_hold 100.*"},
    {"an old picture renamed is no new one",
     {{0, [](const fs::path& f, Holder&) { fs::rename(f / "old.png", f / "renamed.png"); }}},
     none + " Files of other kinds were written there (renamed.png), but no picture.*"},
    {"a folder and a temporary file named like pictures",
     {{0,
       [](const fs::path& f, Holder&) {
         fs::create_directory(f / "folder.png");
         write(f / "~capture.png", png(1920, 1080));
         fs::remove(f / "~capture.png");
       }}},
     none + "*"},
    {"nothing written at all",
     {},
     none + " Nothing was written there. Is your screenshot tool running, and does it listen "
            "for F12? A tool that polls the keyboard, as OBS Studio does, hears the keys only "
            "with screenshot_hold 100. It may save somewhere other than * (its subfolders "
            "are watched too): autoscreenshot_findfolder finds where."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (!c.here) continue;
    const std::optional<WatchAnswer> answer = watch(c.steps);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(matches(answer->said, c.answer)) << answer->said;
    // The next case begins with the folder as the fixture made it.
    fs::remove_all(folder);
    fs::create_directories(folder / "sub");
    write(folder / "old.png", png(640, 480));
    write(folder / "screenshot.png", png(800, 600));
    write(folder / "recording.mkv", text("recording"));
    write(folder / "desktop.ini", text("[.ShellClassInfo]\r\n"));
  }
}

TEST_F(SavedCheckTest, TheAdviceFollowsWhatWasSeen) {
  struct Case {
    const char* what;
    bool printScreen;
    bool keysHeld;
    std::vector<std::string> said;     // in the sentence
    std::vector<std::string> notSaid;  // not in it
  };
  const Case kCases[] = {
      {"Print Screen, nothing written",
       true,
       false,
       {"Windows on its own only copies Print Screen to the clipboard", "listen for Print Screen",
        "screenshot_hold 100"},
       {}},
      {"held keys, nothing written",
       false,
       true,
       {"listen for F12"},
       {"screenshot_hold 100", "clipboard"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::optional<WatchAnswer> answer = watch({}, c.printScreen, c.keysHeld);
    ASSERT_TRUE(answer);
    for (const std::string& words : c.said) {
      EXPECT_NE(answer->said.find(words), std::string::npos) << answer->said;
    }
    for (const std::string& words : c.notSaid) {
      EXPECT_EQ(answer->said.find(words), std::string::npos) << answer->said;
    }
  }
}

// A picture that the tool saved into another of the places tools save
// into, while screenshot_folder got none: named, with the fix.
TEST_F(SavedCheckTest, APictureElsewhereIsNamedWithTheFolderToSet) {
  // The Game Bar's folder in the user's Videos, as the system names it.
  const std::string videosName = videosFolder();
  ASSERT_FALSE(videosName.empty());
  const std::string place = videosName + "\\Captures";
  const fs::path captures = machinePath(videosName) / "Captures";
  fs::create_directories(captures);
  const fs::path picture = captures / "Rocket League 2027-06-15 02-31-07.png";
  const std::optional<WatchAnswer> answer =
      watch({{0, [&](const fs::path&, Holder&) { write(picture, png(1920, 1080)); }}});
  fs::remove(picture);
  ASSERT_TRUE(answer);
  EXPECT_NE(
      answer->said.find("Your tool saved Rocket League 2027-06-15 02-31-07.png in " + place +
                        ": screenshot_folder \"" + place + "\" makes the plug-in look there."),
      std::string::npos)
      << answer->said;
}

// Two sequences close together, one picture each: each answer names its
// own, even when the folder is named two ways.
TEST_F(SavedCheckTest, OnePictureAnswersOneSequence) {
  WatchDesk desk;
  desk.setFolder(utf8(folder));
  startWatch(desk, 1, utf8(folder));
  startWatch(desk, 2, utf8(folder) + "\\");
  write(folder / "first.png", png(1920, 1080));
  write(folder / "second.png", png(1920, 1080));
  const std::vector<WatchAnswer> answers = answersOf(desk, 2);
  ASSERT_EQ(answers.size(), 2U);
  EXPECT_NE(answers[0].said, answers[1].said);
  for (const WatchAnswer& answer : answers) {
    EXPECT_EQ(answer.said.rfind("Screenshot saved: ", 0), 0U) << answer.said;
  }
}

// The folder set a moment before the keys: its watch began on the
// plug-in's own thread only after them, and the system reports nothing of
// what the tool wrote before that. The folder and its subfolders are then
// listed for what was written since the keys; what was there before is no
// news.
TEST_F(SavedCheckTest, WhatCameBeforeTheWatchBeganIsFound) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> tool;
    std::string said;  // how the answer begins
  };
  const Case kCases[] = {
      {"a picture", [](const fs::path& f) { write(f / "shot.png", png(1920, 1080)); },
       "Screenshot saved: shot.png (1920x1080)"},
      {"a picture in a subfolder",
       [](const fs::path& f) { write(f / "sub" / "shot.png", png(1280, 720)); },
       "Screenshot saved: sub\\shot.png (1280x720)"},
      {"a recording written to",
       [](const fs::path& f) { std::ofstream(f / "recording.mkv", std::ios::app) << "frames"; },
       "No new picture in " + utf8(folder) +
           " 10 s after the keys (F12). Files of other kinds were written there "
           "(recording.mkv), but no picture."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // What the fixture wrote is well before the keys.
    pause(300);
    const std::uint64_t keys = now();
    c.tool(folder);
    WatchDesk desk;
    desk.setFolder(utf8(folder));
    WatchRequest request;
    request.number = 1;
    request.folder = utf8(folder);
    request.hotKey = "F12";
    desk.start(request);
    desk.keysOut(1, keys);
    const std::vector<WatchAnswer> answers = answersOf(desk, 1);
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0].said.substr(0, c.said.size()), c.said) << answers[0].said;
    fs::remove(folder / "shot.png");
    fs::remove(folder / "sub" / "shot.png");
  }
}

// So many changes that the system could not name them, and no picture:
// said, since one may have been the picture.
TEST_F(SavedCheckTest, AnOverflowIsSaid) {
  const std::optional<WatchAnswer> answer =
      watch({{0, [](const fs::path& f, Holder&) {
                for (int file = 0; file < 1500; ++file) {
                  write(f / (std::string(100, 'r') + std::to_string(file) + ".mkv"), text("r"));
                }
              }}});
  ASSERT_TRUE(answer);
  EXPECT_NE(answer->said.find("So many files changed at once that Windows could not name them "
                              "all: one may have been the picture."),
            std::string::npos)
      << answer->said;
}

// A tool that keeps one name: each capture's answer is that file, written
// anew, once the one before has had its answer.
TEST_F(SavedCheckTest, OneNameWrittenAgainAnswersEachCapture) {
  WatchDesk desk;
  desk.setFolder(utf8(folder));
  for (const std::uint32_t size : {1280U, 1920U}) {
    startWatch(desk, size, utf8(folder));
    write(folder / "screenshot.png", png(size, size / 2));
    const std::vector<WatchAnswer> answers = answersOf(desk, 1);
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0].said, "Screenshot saved: screenshot.png (" + std::to_string(size) + "x" +
                                   std::to_string(size / 2) + ")");
  }
}

// The folder search: every place a tool saves into is watched; the one
// that got the picture is named and becomes screenshot_folder when it was
// empty. Steam's picture, not its thumbnail, names Steam's folder.
TEST_F(SavedCheckTest, TheFolderSearchNamesWhereThePictureCame) {
  const std::string videosName = videosFolder();
  ASSERT_FALSE(videosName.empty());
  const fs::path captures = machinePath(videosName) / "Captures";
  fs::create_directories(captures);
  WatchDesk desk;
  WatchRequest request;
  request.number = 7;
  request.hotKey = "F12";
  request.findFolder = true;
  const std::optional<WatchAnswer> ready = desk.start(request);
  ASSERT_TRUE(ready);
  EXPECT_TRUE(ready->ready);
  EXPECT_NE(ready->said.find(videosName + "\\Captures"), std::string::npos) << ready->said;
  desk.keysOut(7, now());
  write(captures / "Rocket League 2027-06-15 02-31-07.png", png(1920, 1080));
  std::vector<WatchAnswer> answers = answersOf(desk, 1);
  fs::remove(captures / "Rocket League 2027-06-15 02-31-07.png");
  ASSERT_EQ(answers.size(), 1U);
  EXPECT_EQ(answers[0].said,
            "Your tool saved Rocket League 2027-06-15 02-31-07.png (1920x1080) in " + videosName +
                "\\Captures; screenshot_folder is now that folder, so "
                "every screenshot is checked there");
  EXPECT_EQ(answers[0].setFolder, videosName + "\\Captures");
#if !defined(_WIN32)
  // Steam, from its folder in the registry (here: the home's Steam folder):
  // its thumbnail first, then the picture.
  const fs::path steam =
      home / "Steam" / "userdata" / "12345678" / "760" / "remote" / "252950" / "screenshots";
  fs::create_directories(steam / "thumbnails");
  request.number = 8;
  ASSERT_TRUE(desk.start(request));
  desk.keysOut(8, now());
  write(steam / "thumbnails" / "20270615023107_1.jpg", jpeg(200, 113));
  pause(25);
  desk.look();
  write(steam / "20270615023107_1.jpg", jpeg(1920, 1080));
  answers = answersOf(desk, 1);
  ASSERT_EQ(answers.size(), 1U);
  EXPECT_EQ(answers[0].said.rfind("Your tool saved 20270615023107_1.jpg (1920x1080) in ", 0), 0U)
      << answers[0].said;
  EXPECT_NE(answers[0].said.find("760\\remote\\252950\\screenshots;"), std::string::npos)
      << answers[0].said;
#endif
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
      {"replaced by a file",
       [](const fs::path& f) {
         fs::rename(f, f.parent_path() / "Old");
         write(f, text("a file"));
       },
       "was replaced by a file"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder.parent_path() / "Elsewhere");
    fs::remove_all(folder.parent_path() / "Old");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::optional<WatchAnswer> answer =
        watch({{0, [&](const fs::path& f, Holder&) { c.change(f); }}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->said, "Screenshot not checked: " + utf8(folder) + " " + c.said +
                                " while the plug-in watched it");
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
      {full + "/", ""},
      {full + "/none", "it does not exist"},
      {utf8(folder / "old.png"), "it is a file"},
      {"shots", "not a full path"},
      {".", "not a full path"},
      {"\\\\server\\share\\Captures", "a network folder"},
      {"//server/share", "a network folder"},
      {std::string(300, 'x'), "its name is too long"},
      // 130 characters beyond U+FFFF are 260 UTF-16 units, as Windows counts.
      {full + "/" +
           [] {
             std::string name;
             for (int c = 0; c < 130; ++c) name += "\xF0\x9F\x93\xB7";
             return name;
           }(),
       "its name is too long"},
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

// Windows' errors in words: the ones a player can act on in the plug-in's
// own, the rest in the system's sentence without its final stop.
TEST_F(SavedCheckTest, WindowsErrorsAreSaidInWords) {
  struct Case {
    DWORD error;
    std::string said;  // * for any text
  };
  const Case kCases[] = {
      {ERROR_FILE_NOT_FOUND, "X does not exist"},
      {ERROR_PATH_NOT_FOUND, "X does not exist"},
      {ERROR_ACCESS_DENIED, "X cannot be read (access denied)"},
      {ERROR_SHARING_VIOLATION, "X cannot be watched: * (Windows error 32)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.error);
    const FolderProblem problem = folderError("X", c.error);
    EXPECT_TRUE(matches(problem.said, c.said)) << problem.said;
    // The system's own words end without their stop, before the number.
    EXPECT_EQ(problem.said.find(". (Windows"), std::string::npos) << problem.said;
    EXPECT_EQ(problem.said.find_first_of("\r\n"), std::string::npos) << problem.said;
  }
}

}  // namespace
}  // namespace kestav::test
