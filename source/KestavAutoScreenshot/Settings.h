// The plug-in's console variables: the user's whole configuration, and what
// their values mean.
#pragma once

#include <cstdint>

namespace kestav {

// One console variable as the plug-in registers it: from 0 up to `max`.
struct Setting {
  const char* name;
  const char* defaultText;
  const char* description;
  float max;
};

// The capture mode: 1 every match end, 4 Fridays, up to 3 Tuesdays and
// Thursdays, the last two only in the capture window.
inline constexpr Setting kCaptureMode = {"autoscreenshot_enabled", "1",
                                         "Enable or Disable the Auto Screenshot Plugin", 4.0F};
// Seconds from the match end to the key sequence.
inline constexpr Setting kDelay = {"screenshot_delay", "15",
                                   "How long to wait before taking screenshot", 60.0F};
// Which key sequence: 3 Print Screen, 2 the Game Bar chord, 1 F9, else F12.
inline constexpr Setting kButton = {"screenshot_button", "0",
                                    "Keyboard button to send for screenshot", 3.0F};

// Milliseconds each key of the sequence stays down before its release: 0
// presses and releases at once; a tool that polls the keyboard's state needs
// a press it can see.
inline constexpr Setting kHold = {"screenshot_hold", "0",
                                  "How long each key stays down, in milliseconds", 500.0F};

// A console variable that holds text, with no bounds.
struct TextSetting {
  const char* name;
  const char* defaultText;
  const char* description;
};
// The folder the screenshot tool saves into, watched after the keys for the
// new picture; empty checks nothing.
inline constexpr TextSetting kFolder = {
    "screenshot_folder", "", "Folder your screenshot tool saves into, checked after the keys"};

// Used for a delay that is not a number or has no 32-bit whole part: a capture
// a little late beats none, or one decades away.
inline constexpr std::int32_t kFallbackDelaySeconds = 15;

// What a value means, in words for players.
struct ValueMeaning {
  float value;
  const char* words;
};
// The modes a player picks; 0 and 3 behave as 2, other values above 3 capture
// nothing.
inline constexpr ValueMeaning kCaptureModeMeanings[] = {
    {1.0F, "every match end"},
    {2.0F, "Tuesdays and Thursdays, in the capture hour"},
    {4.0F, "Fridays, in the capture hour"},
};
// The key sequences; any other value sends F12.
inline constexpr ValueMeaning kButtonMeanings[] = {
    {0.0F, "F12"},
    {1.0F, "F9"},
    {2.0F, "Windows+G, then Windows+Alt+Print Screen (the Game Bar)"},
    {3.0F, "Print Screen"},
};

// The words for the key sequence that a button value sends; a value that no
// entry names sends F12, the first entry's.
inline const char* keySequenceWords(std::int32_t button) {
  for (const ValueMeaning& meaning : kButtonMeanings) {
    if (meaning.value == static_cast<float>(button)) return meaning.words;
  }
  return kButtonMeanings[0].words;
}

}  // namespace kestav
