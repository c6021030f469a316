// What the host controls behind the Win32 stand-in: the virtual UTC clock,
// the keyboard layout, the time zone, and where key events go.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "win32/Export.h"
#include "win32/KeyEvent.h"

namespace kestav::win32 {

enum class KeyboardLayout {
  us,    // United States
  none,  // a layout with no key for any letter
};

// The virtual clock, in milliseconds since 1970-01-01 00:00:00 UTC.
WIN32_STANDIN_API void setClockMillis(std::int64_t epochMillis) noexcept;
WIN32_STANDIN_API std::int64_t clockMillis() noexcept;

WIN32_STANDIN_API void setKeyboardLayout(KeyboardLayout layout) noexcept;

// The zone whose rules the local-time normalisation follows: sets TZ.
WIN32_STANDIN_API void setTimeZone(const std::string& zone);
// Back to the system's zone: unsets TZ.
WIN32_STANDIN_API void clearTimeZone();

// Receives every key event; copied. An empty function drops them.
WIN32_STANDIN_API void setKeySink(std::function<void(const KeyEvent&)> sink);

}  // namespace kestav::win32
