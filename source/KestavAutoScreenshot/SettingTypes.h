// What a console variable of the plug-in is: the build makes the plug-in's
// own (Settings.h) from its one table, KestavAutoScreenshot.json.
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

// A console variable that holds text, with no bounds.
struct TextSetting {
  const char* name;
  const char* defaultText;
  const char* description;
};

// Used for a delay that is not a number or has no 32-bit whole part: a capture
// a little late beats none, or one decades away.
inline constexpr std::int32_t kFallbackDelaySeconds = 15;

}  // namespace kestav
