// Windows' virtual-key codes of the keys a screenshot tool may be bound to,
// with the names kestav-host prints for them: the one list behind the
// stand-in's constants, the host's key names and the hot-key listener's. A
// letter is its own code ('G'), as on Windows, and needs no row.
#pragma once

#include <cstdint>

// KEY(constant, code, name) for each key.
#define KESTAV_VIRTUAL_KEYS(KEY)        \
  KEY(VK_SHIFT, 0x10, "Shift")          \
  KEY(VK_CONTROL, 0x11, "Ctrl")         \
  KEY(VK_MENU, 0x12, "Alt")             \
  KEY(VK_PAUSE, 0x13, "Pause")          \
  KEY(VK_END, 0x23, "End")              \
  KEY(VK_HOME, 0x24, "Home")            \
  KEY(VK_SNAPSHOT, 0x2C, "PrintScreen") \
  KEY(VK_INSERT, 0x2D, "Insert")        \
  KEY(VK_LWIN, 0x5B, "LWin")            \
  KEY(VK_RWIN, 0x5C, "RWin")            \
  KEY(VK_F1, 0x70, "F1")                \
  KEY(VK_F2, 0x71, "F2")                \
  KEY(VK_F3, 0x72, "F3")                \
  KEY(VK_F4, 0x73, "F4")                \
  KEY(VK_F5, 0x74, "F5")                \
  KEY(VK_F6, 0x75, "F6")                \
  KEY(VK_F7, 0x76, "F7")                \
  KEY(VK_F8, 0x77, "F8")                \
  KEY(VK_F9, 0x78, "F9")                \
  KEY(VK_F10, 0x79, "F10")              \
  KEY(VK_F11, 0x7A, "F11")              \
  KEY(VK_F12, 0x7B, "F12")              \
  KEY(VK_F13, 0x7C, "F13")              \
  KEY(VK_F14, 0x7D, "F14")              \
  KEY(VK_F15, 0x7E, "F15")              \
  KEY(VK_F16, 0x7F, "F16")              \
  KEY(VK_F17, 0x80, "F17")              \
  KEY(VK_F18, 0x81, "F18")              \
  KEY(VK_F19, 0x82, "F19")              \
  KEY(VK_F20, 0x83, "F20")              \
  KEY(VK_F21, 0x84, "F21")              \
  KEY(VK_F22, 0x85, "F22")              \
  KEY(VK_F23, 0x86, "F23")              \
  KEY(VK_F24, 0x87, "F24")              \
  KEY(VK_SCROLL, 0x91, "ScrollLock")

namespace kestav::win32 {

struct VirtualKey {
  std::uint8_t code;
  const char* name;
};

#define KESTAV_VIRTUAL_KEY_ROW(constant, code, name) {code, name},
inline constexpr VirtualKey kVirtualKeys[] = {KESTAV_VIRTUAL_KEYS(KESTAV_VIRTUAL_KEY_ROW)};
#undef KESTAV_VIRTUAL_KEY_ROW

// The name of a key: the row's, or the letter itself; null for any other
// code.
inline const char* virtualKeyName(std::uint8_t code) {
  static constexpr const char* kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                             "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                             "S", "T", "U", "V", "W", "X", "Y", "Z"};
  if (code >= 'A' && code <= 'Z') return kLetters[code - 'A'];
  for (const VirtualKey& key : kVirtualKeys) {
    if (key.code == code) return key.name;
  }
  return nullptr;
}

}  // namespace kestav::win32
