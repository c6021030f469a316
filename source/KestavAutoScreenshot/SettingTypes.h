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

// One choice of a setting on the settings page: the players' words for a
// value.
struct PageChoice {
  std::int32_t value;
  const char* label;
};

// Either kind as the platform registers it: a number from 0 up to `max`
// (`bounded`), or text with no bounds. The texts are borrowed from the
// setting it is made from, which lives as long as the module. It is made
// from either kind without a cast, so that the table's list of every
// variable reads as their names.
struct AnySetting {
  constexpr AnySetting(const Setting& number) noexcept
      : name(number.name),
        defaultText(number.defaultText),
        description(number.description),
        bounded(true),
        max(number.max) {}
  constexpr AnySetting(const TextSetting& text) noexcept
      : name(text.name),
        defaultText(text.defaultText),
        description(text.description),
        bounded(false),
        max(0.0F) {}

  const char* name;
  const char* defaultText;
  const char* description;
  bool bounded;
  float max;
};

}  // namespace kestav
