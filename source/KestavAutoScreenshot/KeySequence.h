// The key sequences the plug-in sends, one for each screenshot_button code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestav {

// One key event: virtual-key code, scan byte and keybd_event flags.
struct KeyStep {
  std::uint8_t virtualKey;
  std::uint8_t scanCode;
  std::uint32_t flags;
};

struct KeySequence {
  const KeyStep* steps;
  std::size_t count;
  // The hot-key a screenshot tool listens for, in words.
  const char* hotKey;
};

// The sequence a button code sends: 3 Print Screen, 2 the Game Bar's
// Windows+G then Windows+Alt+Print Screen, 1 F9, any other F12. Lives as
// long as the module.
const KeySequence& keySequenceFor(std::int32_t button);

}  // namespace kestav
