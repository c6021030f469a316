// The host's texts for times, numbers and keys, and the parsing of times.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestav::host {

// "2027-06-15 02:30:00" for a UTC instant in milliseconds since 1970.
std::string formatUtc(std::int64_t epochMillis);
// "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" as UTC; nothing when malformed.
std::optional<std::int64_t> parseUtc(std::string_view text);

// The shortest text that reads back as the same float: "15", "0.5", "1e+10".
std::string formatNumber(float value);
// The same, but always with a decimal point or exponent: "15.0", "0.5".
std::string formatDecimal(float value);

// A readable name for a virtual-key code, or an empty text.
std::string_view keyName(std::uint8_t virtualKey);

}  // namespace kestav::host
