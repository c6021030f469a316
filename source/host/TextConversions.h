// The host's texts for times, numbers and keys, and the one place where the
// host reads words and numbers from text: each reader takes the whole text
// or nothing, and says nothing of what the value means (the runtime judges
// that).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Result.h"

namespace kestav::host {

// "2027-06-15 02:30:00" for a UTC instant in milliseconds since 1970.
std::string formatUtc(std::int64_t epochMillis);
// "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" as UTC; nothing when malformed.
std::optional<std::int64_t> parseUtc(std::string_view text);
// A finite decimal number ("15", "-2.5", "1e3"), as the console reads one.
std::optional<double> parseNumber(std::string_view text);
// A whole decimal number without sign or spaces ("2027").
std::optional<int> parseWholeNumber(std::string_view text);

// "02:00-02:59": the hour starting at `hour`.
std::string hourText(int hour);

// The shortest text that reads back as the same float: "15", "0.5", "1e+10".
std::string formatNumber(float value);
// The same, but always with a decimal point or exponent: "15.0", "0.5".
std::string formatDecimal(float value);

// `text` between single quotes, with every control byte (NUL, ESC, BEL, a
// line end...) written as \xHH, so that a name quoted in a message can
// neither cut the message short nor drive the terminal.
std::string quoted(std::string_view text);
// The same without the quotes.
std::string escaped(std::string_view text);

// A text value as the console takes it (a folder, a text variable): the
// rest of the line, without the one pair of double quotes around it, which
// lets it keep spaces at its ends; `""` is empty.
std::string_view unquoted(std::string_view text);

// A file or folder name given on the console, or why it names none: the
// system reads a name only up to a NUL byte, so one with a NUL in it would
// reach another file than the text names (and the stand-in tool, which
// counts up to a free name in its folder, would count for ever).
ResultOf<std::filesystem::path> pathFromText(std::string_view text);

// A readable name for a virtual-key code, or an empty text.
std::string_view keyName(std::uint8_t virtualKey);

}  // namespace kestav::host
