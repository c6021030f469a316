// One key event as a program sends it with keybd_event, and as whatever
// watches the keys (the stand-in's key sink, the host's keyboard hook)
// passes it on: its four arguments.
#pragma once

#include <cstdint>

namespace kestav::win32 {

struct KeyEvent {
  std::uint8_t virtualKey = 0;
  std::uint8_t scanCode = 0;
  std::uint32_t flags = 0;  // keybd_event flags: 0x2 release, 0x1 extended
  std::uintptr_t extraInfo = 0;
};

}  // namespace kestav::win32
