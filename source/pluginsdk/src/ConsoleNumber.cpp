// Numbers as the console reads them from text.
#include "pluginsdk/ConsoleNumber.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace kestav::sdk {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The whole part and wholeness of the decimal text `text`, which from_chars
// has accepted as a finite number: [sign] digits [. digits] [e [sign] digits].
void readShape(std::string_view text, ConsoleNumber& number) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
    number.negative = text[at] == '-';
    ++at;
  }
  std::string digits;
  long long pointAt = 0;  // digits before the decimal point
  bool afterPoint = false;
  for (; at < text.size(); ++at) {
    if (text[at] == '.') {
      afterPoint = true;
    } else if (isDigit(text[at])) {
      digits.push_back(text[at]);
      if (!afterPoint) ++pointAt;
    } else {
      break;
    }
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    const bool negativeExponent = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    // Past a few thousand the exponent moves every digit out of reach.
    long long exponent = 0;
    for (; at < text.size(); ++at) exponent = std::min(exponent * 10 + (text[at] - '0'), 100000LL);
    pointAt += negativeExponent ? -exponent : exponent;
  }
  const auto length = static_cast<long long>(digits.size());
  std::string whole = pointAt <= 0
                          ? std::string()
                          : digits.substr(0, static_cast<std::size_t>(std::min(pointAt, length)));
  if (pointAt > length) whole.append(static_cast<std::size_t>(pointAt - length), '0');
  const std::size_t firstDigit = whole.find_first_not_of('0');
  number.wholeDigits = firstDigit == std::string::npos ? "0" : whole.substr(firstDigit);
  const std::string fraction =
      pointAt >= length ? std::string()
                        : digits.substr(static_cast<std::size_t>(std::max(pointAt, 0LL)));
  number.whole = fraction.find_first_not_of('0') == std::string::npos;
}

}  // namespace

std::optional<ConsoleNumber> readConsoleNumber(std::string_view text) {
  ConsoleNumber number;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number.value);
  if (text.empty() || stop != end ||
      (error != std::errc() && error != std::errc::result_out_of_range)) {
    return std::nullopt;
  }
  if (error == std::errc::result_out_of_range) {
    const std::string digits(text);
    number.value = std::strtod(digits.c_str(), nullptr);
    if (std::isinf(number.value)) {
      number.value = std::copysign(std::numeric_limits<double>::max(), number.value);
    }
  }
  if (!std::isfinite(number.value)) return std::nullopt;
  // from_chars takes no leading '+'; the console does not either.
  readShape(text, number);
  return number;
}

bool meaningDiffers(const ConsoleNumber& number, float stored) {
  const double value = static_cast<double>(stored);
  const double wholePart = std::trunc(value);
  // A float's whole part, exactly: every float is a double, and printf
  // writes a double's integer digits exactly.
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.0f", std::fabs(wholePart));
  const bool storedNegative = std::signbit(value) && wholePart != 0.0;
  const bool numberNegative = number.negative && number.wholeDigits != "0";
  return number.whole != (wholePart == value) || number.wholeDigits != digits ||
         numberNegative != storedNegative;
}

}  // namespace kestav::sdk
