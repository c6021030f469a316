// A stand-in for a screenshot tool: listens for the hot-keys that such tools
// use while the plug-in runs in another process, and counts what it hears.
//   kestav_hotkey_listener READY_FILE STOP_FILE [--poll]
//                          [--save FOLDER | --save-env NAME [--as WAYS]]
//                          [--button VALUE] [--stamp FILE]
// The hot-keys are those the plug-in's buttons press, each key pressed with
// the modifiers then held: the button table is the one list of them.
// By default it registers the hot-keys with no window (thread hot-keys) and
// counts the WM_HOTKEY messages; with --poll it registers nothing and looks
// at the keys' state every 25 ms instead, as OBS Studio reads its hot-keys.
// With --save it writes into FOLDER for each hot-key it hears, as a
// screenshot tool saves its picture: by default a small PNG at once; with
// --as, a comma-separated list, the Nth hot-key's way is the Nth word (the
// last one for any after it):
//   picture       shot-N.png at once
//   slow          shot-N.png in seven parts over three seconds, held open
//   rename        shot-N.png.tmp, then renamed to shot-N.png
//   subfolder     Rocket League\shot-N.png, the subfolder made first
//   recording     more bytes at the end of recording.mkv, no picture
//   desktop-ini   desktop.ini written again, no picture
//   temp-deleted  ~capture.tmp made and deleted, as a failed save
//   touch-old     more bytes at the end of old.png, which is not new
// --save-env NAME saves the same way into the folder the environment variable
// NAME names: a folder whose name holds spaces (C:\Program Files (x86)\...),
// which a command line passed through cmd cannot carry.
// With --stamp it writes a line into FILE for each hot-key as it hears it:
// the hot-key's name and the system clock's time in microseconds since 1970,
// so that a script can tell how late a key came to the millisecond.
// Writes READY_FILE once it listens, stops when STOP_FILE appears, and prints
// one line a hot-key: its name and how many times it came; with --button,
// then how many times one capture with that screenshot_button value presses
// it. With no STOP_FILE after two minutes it stops all the same, says so on
// standard error and exits with status 3.
#include "Platform.h"
#include "ScreenshotButtons.h"
#include "TinyPicture.h"
#include "win32/VirtualKeys.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct HotKey {
  std::string name;
  UINT modifiers;
  UINT virtualKey;
  int count;
};

// A modifier key and the hot-key modifier it stands for.
UINT modifierOf(UINT virtualKey) {
  switch (virtualKey) {
    case VK_LWIN:
    case VK_RWIN:
      return MOD_WIN;
    case VK_MENU:
      return MOD_ALT;
    case VK_CONTROL:
      return MOD_CONTROL;
    case VK_SHIFT:
      return MOD_SHIFT;
    default:
      return 0;
  }
}

std::string hotKeyName(UINT modifiers, UINT virtualKey) {
  std::string name;
  for (const auto& [modifier, word] :
       {std::pair{MOD_WIN, "Win+"}, std::pair{MOD_CONTROL, "Ctrl+"}, std::pair{MOD_ALT, "Alt+"},
        std::pair{MOD_SHIFT, "Shift+"}}) {
    if ((modifiers & static_cast<UINT>(modifier)) != 0) name += word;
  }
  const char* key = kestav::win32::virtualKeyName(static_cast<std::uint8_t>(virtualKey));
  return name + (key != nullptr ? key : "?");
}

// The hot-keys a button's keys press, in order: each key that is not a
// modifier, with the modifiers held as it goes down.
std::vector<HotKey> pressedBy(const kestav::KeySequence& keys) {
  std::vector<HotKey> pressed;
  UINT held = 0;
  for (std::size_t index = 0; index < keys.count; ++index) {
    const kestav::KeyStep& step = keys.steps[index];
    const UINT key = step.virtualKey == kestav::kLayoutG ? 'G' : step.virtualKey;
    const bool press = step.flags == kestav::kPress;
    if (const UINT modifier = modifierOf(key); modifier != 0) {
      held = press ? held | modifier : held & ~modifier;
    } else if (press) {
      pressed.push_back({hotKeyName(held, key), held, key, 0});
    }
  }
  return pressed;
}

// Every button's hot-keys, each once.
std::vector<HotKey> everyHotKey() {
  std::vector<HotKey> all;
  for (const kestav::ScreenshotButton& button : kestav::kButtons) {
    for (HotKey& key : pressedBy(button.keys)) {
      if (std::none_of(all.begin(), all.end(),
                       [&](const HotKey& known) { return known.name == key.name; })) {
        all.push_back(key);
      }
    }
  }
  return all;
}

std::vector<HotKey> hotKeys = everyHotKey();

// A listener the script forgot ends on its own; one that ends so says so
// with this status, for the host was not done within that time.
constexpr ULONGLONG kListensAtMostMilliseconds = 120000;
constexpr int kStoppedUnasked = 3;

bool fileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

void writeAll(const std::string& path, const char* mode, const void* bytes, std::size_t count) {
  if (std::FILE* file = std::fopen(path.c_str(), mode)) {
    std::fwrite(bytes, 1, count, file);
    std::fclose(file);
  }
}

const unsigned char* picture() { return kestav::host::kTinyPicture; }
constexpr std::size_t kPictureBytes = sizeof kestav::host::kTinyPicture;

// Saves, or writes what is no picture, the way `way` names.
void save(const std::string& folder, const std::string& way, int number) {
  const std::string shot = folder + "\\shot-" + std::to_string(number) + ".png";
  if (way == "slow") {
    if (std::FILE* file = std::fopen(shot.c_str(), "wb")) {
      constexpr std::size_t kParts = 7;
      for (std::size_t part = 0; part < kParts; ++part) {
        const std::size_t from = kPictureBytes * part / kParts;
        const std::size_t to = kPictureBytes * (part + 1) / kParts;
        std::fwrite(picture() + from, 1, to - from, file);
        std::fflush(file);
        if (part + 1 < kParts) Sleep(500);
      }
      std::fclose(file);
    }
  } else if (way == "rename") {
    writeAll(shot + ".tmp", "wb", picture(), kPictureBytes);
    MoveFileExA((shot + ".tmp").c_str(), shot.c_str(), MOVEFILE_REPLACE_EXISTING);
  } else if (way == "subfolder") {
    const std::string inner = folder + "\\Rocket League";
    CreateDirectoryA(inner.c_str(), nullptr);
    writeAll(inner + "\\shot-" + std::to_string(number) + ".png", "wb", picture(), kPictureBytes);
  } else if (way == "recording") {
    writeAll(folder + "\\recording.mkv", "ab", "frames", 6);
  } else if (way == "desktop-ini") {
    const char kText[] = "[.ShellClassInfo]\r\nIconResource=shots.ico\r\n";
    writeAll(folder + "\\desktop.ini", "wb", kText, sizeof kText - 1);
  } else if (way == "temp-deleted") {
    writeAll(folder + "\\~capture.tmp", "wb", picture(), kPictureBytes);
    DeleteFileA((folder + "\\~capture.tmp").c_str());
  } else if (way == "touch-old") {
    writeAll(folder + "\\old.png", "ab", "more", 4);
  } else {
    writeAll(shot, "wb", picture(), kPictureBytes);
  }
}

// Counts a hot-key heard, and saves for it when asked to, the way its turn
// says.
void heard(HotKey& key, const char* saveFolder, const std::vector<std::string>& ways) {
  ++key.count;
  if (saveFolder == nullptr) return;
  static int pictures = 0;
  ++pictures;
  const std::size_t turn = static_cast<std::size_t>(pictures - 1);
  const std::string way = ways.empty() ? "picture" : ways[std::min(turn, ways.size() - 1)];
  save(saveFolder, way, pictures);
}

// The system clock in microseconds since 1970: the clock the scripts read
// on the Linux side (Wine's system time is the machine's), finer than the
// tick count.
long long epochMicroseconds() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  const ULONGLONG ticks = (ULONGLONG{now.dwHighDateTime} << 32) | now.dwLowDateTime;
  // FILETIME counts tenths of microseconds since 1601.
  constexpr ULONGLONG kTicksFrom1601To1970 = 116444736000000000ULL;
  return static_cast<long long>((ticks - kTicksFrom1601To1970) / 10);
}

// Writes when a hot-key came, at once: the script reads the file after the
// listener has stopped, but a listener that ends early must leave what it
// heard.
void stamp(std::FILE* stamps, const HotKey& key) {
  if (stamps == nullptr) return;
  std::fprintf(stamps, "%s %lld\n", key.name.c_str(), epochMicroseconds());
  std::fflush(stamps);
}

bool isDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

// Whether the hot-key is down now: its key, with exactly its modifiers, as
// the system matches a registered hot-key.
bool hotKeyDown(const HotKey& key) {
  return isDown(static_cast<int>(key.virtualKey)) &&
         isDown(VK_LWIN) == ((key.modifiers & MOD_WIN) != 0) &&
         isDown(VK_MENU) == ((key.modifiers & MOD_ALT) != 0);
}

}  // namespace

int main(int argc, char** argv) {
  bool poll = false;
  const char* saveFolder = nullptr;
  const char* stampFile = nullptr;
  std::vector<std::string> ways;
  std::optional<int> button;
  for (int index = 3; index < argc; ++index) {
    if (std::strcmp(argv[index], "--poll") == 0) {
      poll = true;
    } else if (std::strcmp(argv[index], "--save") == 0 && index + 1 < argc) {
      saveFolder = argv[++index];
    } else if (std::strcmp(argv[index], "--save-env") == 0 && index + 1 < argc) {
      saveFolder = std::getenv(argv[++index]);
      if (saveFolder == nullptr) {
        std::fprintf(stderr, "no environment variable %s names a folder to save into\n",
                     argv[index]);
        return 2;
      }
    } else if (std::strcmp(argv[index], "--stamp") == 0 && index + 1 < argc) {
      stampFile = argv[++index];
    } else if (std::strcmp(argv[index], "--button") == 0 && index + 1 < argc) {
      button = std::atoi(argv[++index]);
    } else if (std::strcmp(argv[index], "--as") == 0 && index + 1 < argc) {
      for (std::string list = argv[++index]; !list.empty();) {
        const std::size_t comma = std::min(list.find(','), list.size());
        ways.push_back(list.substr(0, comma));
        list.erase(0, std::min(comma + 1, list.size()));
      }
    } else {
      argc = 0;
    }
  }
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: kestav_hotkey_listener READY_FILE STOP_FILE [--poll] "
                 "[--save FOLDER | --save-env NAME [--as WAYS]] [--button VALUE] "
                 "[--stamp FILE]\n");
    return 2;
  }
  MSG message;
  // The thread's message queue, before anything can be posted to it.
  PeekMessageA(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  for (int index = 0; !poll && index < static_cast<int>(std::size(hotKeys)); ++index) {
    const HotKey& key = hotKeys[static_cast<std::size_t>(index)];
    if (RegisterHotKey(nullptr, index + 1, key.modifiers | MOD_NOREPEAT, key.virtualKey) == 0) {
      std::fprintf(stderr, "cannot register %s (error %lu)\n", key.name.c_str(), GetLastError());
      return 1;
    }
  }
  std::FILE* stamps = nullptr;
  if (stampFile != nullptr) {
    stamps = std::fopen(stampFile, "w");
    if (stamps == nullptr) {
      std::fprintf(stderr, "cannot write %s\n", stampFile);
      return 1;
    }
  }
  std::FILE* ready = std::fopen(argv[1], "w");
  if (ready == nullptr) return 1;
  std::fclose(ready);

  const ULONGLONG deadline = GetTickCount64() + kListensAtMostMilliseconds;
  bool stopAsked = false;
  if (poll) {
    // Every 25 ms, a hot-key counts when it is down and was not at the
    // last look.
    std::vector<bool> wasDown(hotKeys.size());
    while (!(stopAsked = fileExists(argv[2])) && GetTickCount64() <= deadline) {
      for (std::size_t index = 0; index < std::size(hotKeys); ++index) {
        const bool down = hotKeyDown(hotKeys[index]);
        if (down && !wasDown[index]) {
          stamp(stamps, hotKeys[index]);
          heard(hotKeys[index], saveFolder, ways);
        }
        wasDown[index] = down;
      }
      Sleep(25);
    }
  } else {
    // Looks for the stop file ten times a second.
    if (SetTimer(nullptr, 0, 100, nullptr) == 0) {
      std::fprintf(stderr, "cannot set a timer (error %lu)\n", GetLastError());
      return 1;
    }
    BOOL got = FALSE;
    while ((got = GetMessageA(&message, nullptr, 0, 0)) > 0) {
      if (message.message == WM_HOTKEY && message.wParam >= 1 &&
          message.wParam <= std::size(hotKeys)) {
        stamp(stamps, hotKeys[message.wParam - 1]);
        heard(hotKeys[message.wParam - 1], saveFolder, ways);
      } else if (message.message == WM_TIMER) {
        if ((stopAsked = fileExists(argv[2])) || GetTickCount64() > deadline) break;
      }
    }
    if (got < 0) {
      std::fprintf(stderr, "its message queue failed (error %lu)\n", GetLastError());
      return 1;
    }
  }
  if (stamps != nullptr) std::fclose(stamps);
  // The keys one capture with the button presses: as the plug-in chooses
  // them, a value no row has pressing the first row's.
  std::vector<HotKey> expected;
  if (button) {
    const auto row =
        std::find_if(std::begin(kestav::kButtons), std::end(kestav::kButtons),
                     [&](const kestav::ScreenshotButton& b) { return b.value == *button; });
    expected = pressedBy(row == std::end(kestav::kButtons) ? kestav::kButtons[0].keys : row->keys);
  }
  for (int index = 0; index < static_cast<int>(std::size(hotKeys)); ++index) {
    if (!poll) UnregisterHotKey(nullptr, index + 1);
    const HotKey& key = hotKeys[static_cast<std::size_t>(index)];
    std::printf("%s %d", key.name.c_str(), key.count);
    if (button) {
      std::printf(" %d", static_cast<int>(std::count_if(
                             expected.begin(), expected.end(),
                             [&](const HotKey& pressed) { return pressed.name == key.name; })));
    }
    std::printf("\n");
  }
  if (!stopAsked) {
    // The counts are printed all the same: the script says what came.
    std::fprintf(stderr, "stopped listening after %llu s: no stop file came\n",
                 kListensAtMostMilliseconds / 1000);
    return kStoppedUnasked;
  }
  return 0;
}
