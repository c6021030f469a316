// The host's texts for times, numbers and keys, and its reading of them.
#include "TextConversions.h"

#include "CalendarText.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>

#include "WindowsApi.h"
#include "pluginsdk/ConsoleNumber.h"
#include "win32/VirtualKeys.h"

namespace kestav::host {
namespace {

// Writes instants, numbers and key codes as text, and reads instants and numbers back. Instants
// are taken apart and put together with UTC calendar arithmetic, so the machine's time zone plays
// no part. A reader that meets anything it cannot use gives nothing rather than the part it
// understood.
std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
  return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// Reads exactly `digits` decimal digits at `position`: no sign, no space.
std::optional<int> readDigits(std::string_view text, std::size_t position, std::size_t digits) {
  if (position + digits > text.size()) return std::nullopt;
  // Cannot overflow: the callers ask for four digits at most.
  int value = 0;
  for (const char digit : text.substr(position, digits)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + (digit - '0');
  }
  return value;
}

}  // namespace

std::string formatUtc(std::int64_t epochMillis) {
  using namespace std::chrono;
  // Plain division rounds towards zero, which would put instants before 1970 a second or a day
  // late. Rounded down, -1 ms is second -1, so day -1 and second 86399 of it: 1969-12-31 23:59:59.
  const std::int64_t seconds = floorDivide(epochMillis, 1000);
  const std::int64_t days = floorDivide(seconds, 86400);
  const std::int64_t secondOfDay = seconds - days * 86400;
  const year_month_day date{sys_days{std::chrono::days{days}}};
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02u-%02u %02d:%02d:%02d",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(secondOfDay / 3600),
                static_cast<int>(secondOfDay / 60 % 60), static_cast<int>(secondOfDay % 60));
  return text.data();
}

std::optional<std::int64_t> parseUtc(std::string_view text) {
  using namespace std::chrono;
  // YYYY-MM-DD HH:MM[:SS]
  if (text.size() != 16 && text.size() != 19) return std::nullopt;
  // The length test above must come first: it makes these fixed positions exist.
  if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':') return std::nullopt;
  if (text.size() == 19 && text[16] != ':') return std::nullopt;
  const auto yearValue = readDigits(text, 0, 4);
  const auto monthValue = readDigits(text, 5, 2);
  const auto dayValue = readDigits(text, 8, 2);
  const auto hour = readDigits(text, 11, 2);
  const auto minute = readDigits(text, 14, 2);
  const auto second = text.size() == 19 ? readDigits(text, 17, 2) : std::optional<int>(0);
  if (!yearValue || !monthValue || !dayValue || !hour || !minute || !second) return std::nullopt;
  const year_month_day date{year{*yearValue}, month{static_cast<unsigned>(*monthValue)},
                            day{static_cast<unsigned>(*dayValue)}};
  // date.ok() knows the length of each month, so 2027-02-29 is refused. So are hour 24 and second
  // 60.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  const std::int64_t days = sys_days{date}.time_since_epoch().count();
  // 1970-01-02 00:01:05 is day 1, so 1441 minutes, or 86460000 ms, plus 5000.
  return ((days * 24 + *hour) * 60 + *minute) * 60000 + static_cast<std::int64_t>(*second) * 1000;
}

std::string hourText(int hour) { return kestav::windowText(hour, 0, hour, 59); }

std::optional<double> parseNumber(std::string_view text) {
  const std::optional<sdk::ConsoleNumber> number = sdk::readConsoleNumber(text);
  if (!number) return std::nullopt;
  return number->value;
}

std::optional<int> parseWholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars itself takes a leading minus, hence the test for one; it refuses a plus or a space.
  // A number too big for an int sets the error, and "12a" stops short of the end.
  if (text.empty() || text.front() == '-' || error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return value;
}

std::string formatNumber(float value) {
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  // to_chars writes no closing NUL, so the length comes from where it stopped.
  return std::string(text.data(), result.ptr);
}

std::string formatDecimal(float value) {
  std::string text = formatNumber(value);
  // The 'n' leaves "inf" and "nan" as they are; "15" becomes "15.0".
  if (text.find_first_of(".en") == std::string::npos) text += ".0";
  return text;
}

std::string escaped(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative, pass as below 0x20 and break
    // UTF-8 text into codes.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      std::array<char, 8> code{};
      std::snprintf(code.data(), code.size(), "\\x%02X", byte);
      result += code.data();
    } else {
      result += c;
    }
  }
  return result;
}

std::string_view unquoted(std::string_view text) {
  // Two characters at least: a lone quote is both first and last, and must stay.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

std::string quoted(std::string_view text) { return "'" + escaped(text) + "'"; }

ResultOf<std::filesystem::path> pathFromText(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) {
    return Result::failed(quoted(text) + " holds a NUL byte, which no file name may");
  }
  return std::filesystem::path(text);
}

std::string_view keyName(std::uint8_t virtualKey) {
  // What VkKeyScanW gives for a character with no key.
  if (virtualKey == 0xFF) return "(no key)";
  const char* name = win32::virtualKeyName(virtualKey);
  // A string_view cannot be made from a null pointer, so a code without a name gives an empty one.
  return name == nullptr ? std::string_view() : std::string_view(name);
}

}  // namespace kestav::host
