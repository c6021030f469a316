// A stand-in for a screenshot tool: listens for the hot-keys that such tools
// use while the plug-in runs in another process, and counts what it hears.
//   kestav_hotkey_listener READY_FILE STOP_FILE [--poll] [--save FOLDER]
// By default it registers the hot-keys with no window (thread hot-keys) and
// counts the WM_HOTKEY messages; with --poll it registers nothing and looks
// at the keys' state every 25 ms instead, as OBS Studio reads its hot-keys.
// With --save it writes a small PNG into FOLDER for each hot-key it hears, as
// a screenshot tool saves its picture. Writes READY_FILE once it listens,
// stops when STOP_FILE appears (or after two minutes), and prints one line a
// hot-key: its name and how many times it came.
#include "Platform.h"
#include "TinyPicture.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace {

struct HotKey {
  const char* name;
  UINT modifiers;
  UINT virtualKey;
  int count;
};

HotKey hotKeys[] = {
    {"F12", 0, VK_F12, 0},
    {"F9", 0, VK_F9, 0},
    {"PrintScreen", 0, VK_SNAPSHOT, 0},
    {"Win+G", MOD_WIN, 'G', 0},
    {"Win+Alt+PrintScreen", MOD_WIN | MOD_ALT, VK_SNAPSHOT, 0},
};

bool fileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Counts a hot-key heard, and saves a picture for it when asked to.
void heard(HotKey& key, const char* saveFolder) {
  ++key.count;
  if (saveFolder == nullptr) return;
  static int pictures = 0;
  const std::string path =
      std::string(saveFolder) + "\\shot-" + std::to_string(++pictures) + ".png";
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(kestav::host::kTinyPicture, 1, sizeof kestav::host::kTinyPicture, file);
    std::fclose(file);
  }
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
  for (int index = 3; index < argc; ++index) {
    if (std::strcmp(argv[index], "--poll") == 0) {
      poll = true;
    } else if (std::strcmp(argv[index], "--save") == 0 && index + 1 < argc) {
      saveFolder = argv[++index];
    } else {
      argc = 0;
    }
  }
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: kestav_hotkey_listener READY_FILE STOP_FILE [--poll] [--save FOLDER]\n");
    return 2;
  }
  MSG message;
  // The thread's message queue, before anything can be posted to it.
  PeekMessageA(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  for (int index = 0; !poll && index < static_cast<int>(std::size(hotKeys)); ++index) {
    const HotKey& key = hotKeys[index];
    if (RegisterHotKey(nullptr, index + 1, key.modifiers | MOD_NOREPEAT, key.virtualKey) == 0) {
      std::fprintf(stderr, "cannot register %s (error %lu)\n", key.name, GetLastError());
      return 1;
    }
  }
  std::FILE* ready = std::fopen(argv[1], "w");
  if (ready == nullptr) return 1;
  std::fclose(ready);

  const ULONGLONG deadline = GetTickCount64() + 120000;
  if (poll) {
    // Every 25 ms, a hot-key counts when it is down and was not at the
    // last look.
    bool wasDown[std::size(hotKeys)] = {};
    while (!fileExists(argv[2]) && GetTickCount64() <= deadline) {
      for (std::size_t index = 0; index < std::size(hotKeys); ++index) {
        const bool down = hotKeyDown(hotKeys[index]);
        if (down && !wasDown[index]) heard(hotKeys[index], saveFolder);
        wasDown[index] = down;
      }
      Sleep(25);
    }
  } else {
    // Looks for the stop file ten times a second.
    SetTimer(nullptr, 0, 100, nullptr);
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      if (message.message == WM_HOTKEY && message.wParam >= 1 &&
          message.wParam <= std::size(hotKeys)) {
        heard(hotKeys[message.wParam - 1], saveFolder);
      } else if (message.message == WM_TIMER) {
        if (fileExists(argv[2]) || GetTickCount64() > deadline) break;
      }
    }
  }
  for (int index = 0; index < static_cast<int>(std::size(hotKeys)); ++index) {
    if (!poll) UnregisterHotKey(nullptr, index + 1);
    std::printf("%s %d\n", hotKeys[index].name, hotKeys[index].count);
  }
  return 0;
}
