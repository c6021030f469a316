// The plug-in's console variables: the user's whole configuration.
#pragma once

#include <cstdint>

namespace kestav {

// The capture mode: 1 every match end, 4 Fridays, up to 3 Tuesdays and
// Thursdays, the last two only in the capture window.
inline constexpr const char* kCaptureModeVariable = "autoscreenshot_enabled";
// Seconds from the match end to the key sequence.
inline constexpr const char* kDelayVariable = "screenshot_delay";
// Which key sequence: 3 Print Screen, 2 the Game Bar chord, 1 F9, else F12.
inline constexpr const char* kButtonVariable = "screenshot_button";

// Used for a delay that is not a number or has no 32-bit whole part: a capture
// a little late beats none, or one decades away.
inline constexpr std::int32_t kFallbackDelaySeconds = 15;

}  // namespace kestav
