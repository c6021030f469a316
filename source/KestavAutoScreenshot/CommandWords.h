// The words the plug-in's console commands take after their names, read as
// the console reads numbers.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "rule/CaptureFacts.h"

namespace kestav {

// Whether `text` is a decimal number as the console reads one: a minus,
// digits with at most one point, and a decimal exponent with or without its
// sign ("1e+1"); no plus in front, no hexadecimal, no "inf" or "nan", which
// strtod would take.
inline bool isDecimalNumber(const std::string& text) {
  std::size_t at = 0;
  const auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at - start;
  };
  if (at < text.size() && text[at] == '-') ++at;
  std::size_t mantissa = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (digits() == 0) return false;
  }
  return at == text.size();
}

// The number the whole text writes, as the console reads it, or nothing.
// Past a double's range it is the largest double of its sign, as the
// console clamps it. Zero comes without a sign: "-0" waits 0 seconds, as the
// console stores it.
inline std::optional<double> parseDecimalNumber(const std::string& text) {
  if (!isDecimalNumber(text)) return std::nullopt;
  const double value = std::strtod(text.c_str(), nullptr);
  // The parentheses keep a `max` macro from <windows.h> out of the call.
  if (std::isinf(value)) return std::copysign((std::numeric_limits<double>::max)(), value);
  return value == 0.0 ? 0.0 : value;
}

// The test screenshot's wait from the words after its name: none (the
// default) or one decimal from 0 to the longest wait; nothing for any other words.
inline std::optional<double> testWaitSeconds(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return kDefaultTestSeconds;
  if (arguments.size() > 1) return std::nullopt;
  const std::optional<double> given = parseDecimalNumber(arguments.front());
  if (!given || *given < 0.0 || *given > kLongestTestSeconds) return std::nullopt;
  return given;
}

// The next-window command takes no words.
inline bool nextTakes(const std::vector<std::string>& arguments) { return arguments.empty(); }

}  // namespace kestav
