// What a console variable of the plug-in is: the build makes the plug-in's
// own (Settings.h) from its one table, KestavAutoScreenshot.json.
#pragma once

#include <cstdint>

namespace kestav {

// One console variable as the plug-in registers it: from 0 up to `max`.
// `defaultValue` is `defaultText` as a number: what stands in for a value
// that cannot be used.
struct Setting {
  const char* name;
  const char* defaultText;
  const char* description;
  float max;
  std::int32_t defaultValue;
};

// A console variable that holds text, with no bounds.
struct TextSetting {
  const char* name;
  const char* defaultText;
  const char* description;
};

}  // namespace kestav
