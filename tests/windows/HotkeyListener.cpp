// A stand-in for a screenshot tool: registers the hot-keys that such tools
// use, with no window (thread hot-keys), and counts the WM_HOTKEY messages it
// receives, while the plug-in runs in another process.
//   kestav_hotkey_listener READY_FILE STOP_FILE
// Writes READY_FILE once every hot-key is registered, stops when STOP_FILE
// appears (or after two minutes), and prints one line a hot-key: its name and
// how many times it came.
#include "Platform.h"

#include <cstdio>
#include <iterator>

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kestav_hotkey_listener READY_FILE STOP_FILE\n");
    return 2;
  }
  MSG message;
  // The thread's message queue, before anything can be posted to it.
  PeekMessageA(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  for (int index = 0; index < static_cast<int>(std::size(hotKeys)); ++index) {
    const HotKey& key = hotKeys[index];
    if (RegisterHotKey(nullptr, index + 1, key.modifiers | MOD_NOREPEAT, key.virtualKey) == 0) {
      std::fprintf(stderr, "cannot register %s (error %lu)\n", key.name, GetLastError());
      return 1;
    }
  }
  std::FILE* ready = std::fopen(argv[1], "w");
  if (ready == nullptr) return 1;
  std::fclose(ready);

  // Looks for the stop file ten times a second.
  SetTimer(nullptr, 0, 100, nullptr);
  const ULONGLONG deadline = GetTickCount64() + 120000;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_HOTKEY && message.wParam >= 1 &&
        message.wParam <= std::size(hotKeys)) {
      ++hotKeys[message.wParam - 1].count;
    } else if (message.message == WM_TIMER) {
      if (fileExists(argv[2]) || GetTickCount64() > deadline) break;
    }
  }
  for (int index = 0; index < static_cast<int>(std::size(hotKeys)); ++index) {
    UnregisterHotKey(nullptr, index + 1);
    std::printf("%s %d\n", hotKeys[index].name, hotKeys[index].count);
  }
  return 0;
}
