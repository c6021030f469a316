// The key sequences the plug-in sends, one for each screenshot_button code
// (the build makes the table of them, ScreenshotButtons.h, from the plug-in's
// one table).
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

// keybd_event's flags for a press and a release (KEYEVENTF_KEYUP).
inline constexpr std::uint32_t kPress = 0;
inline constexpr std::uint32_t kRelease = 0x2;
// Stands for the G key of the current layout, looked up for each event.
inline constexpr std::uint8_t kLayoutG = 0;

struct KeySequence {
  const KeyStep* steps;
  std::size_t count;
  // The hot-key a screenshot tool listens for, in words.
  const char* hotKey;
};

// A screenshot_button value, what it sends in words for players, and its keys.
struct ScreenshotButton {
  std::int32_t value;
  const char* words;
  KeySequence keys;
};

// The sequence a button code sends: 3 Print Screen, 2 the Game Bar's
// Windows+G then Windows+Alt+Print Screen, 1 F9, any other F12. Lives as
// long as the module.
const KeySequence& keySequenceFor(std::int32_t button);
// The words for what a button code sends, as keySequenceFor chooses it.
const char* keySequenceWords(std::int32_t button);

}  // namespace kestav
