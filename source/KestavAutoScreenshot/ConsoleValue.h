// Turning console-variable values, which arrive as floats, into whole numbers,
// and numbers into the console's words.
#pragma once

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

namespace kestav {

// The value truncated toward zero, or nothing when it is not a number or its
// whole part does not fit a signed 32-bit integer. A plain cast would be
// undefined behaviour in exactly those cases.
constexpr std::optional<std::int32_t> wholePart(float value) noexcept {
  // Both limits are exact in float: -2^31 fits, 2^31 does not.
  constexpr float kLowest = -2147483648.0F;
  constexpr float kPastHighest = 2147483648.0F;
  if (!(value >= kLowest && value < kPastHighest)) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// As the processor's own conversion answers: the lowest signed 32-bit value
// when there is no whole part that fits. The parentheses keep a `min` macro
// from <windows.h> out of the call.
constexpr std::int32_t truncateToInt32(float value) noexcept {
  return wholePart(value).value_or((std::numeric_limits<std::int32_t>::min)());
}

// A number as the plug-in writes it in the console: "%g", "3" or "0.5".
inline std::string formatNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace kestav
