// Text between the console's UTF-8 and the file system's wide characters
// (UTF-16 on Windows).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace kestav {

// UTF-8 to wide characters; a byte that starts no character becomes U+FFFD.
inline std::wstring widen(std::string_view text) {
  std::wstring wide;
  // Enough for the whole result: a sequence of up to three bytes gives one unit, one of four gives
  // at most two, and a refused byte gives one.
  wide.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The high bits of the first byte give the sequence's length: 0x41 gives 1, 0xC3 gives 2, 0xE2
    // gives 3, 0xF0 gives 4. A continuation byte such as 0x80 cannot lead and gives 0.
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    std::uint32_t point = length == 1   ? lead
                          : length == 2 ? lead & 0x1FU
                          : length == 3 ? lead & 0x0FU
                                        : lead & 0x07U;
    // Checked before the loop, so that a sequence cut off by the end of the text is refused and
    // never read past it.
    bool valid = length > 0 && at + static_cast<std::size_t>(length) <= text.size();
    for (int next = 1; valid && next < length; ++next) {
      const auto byte = static_cast<unsigned char>(text[at + static_cast<std::size_t>(next)]);
      valid = (byte & 0xC0U) == 0x80U;
      point = (point << 6) | (byte & 0x3FU);
    }
    // The least code each length may hold, indexed by length. It refuses overlong forms: C0 80
    // decodes to 0, below 0x80.
    constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && point >= kSmallest[length] && point <= 0x10FFFF &&
            (point < 0xD800 || point > 0xDFFF);
    // Only one byte is skipped, so decoding picks up again at the very next one: E2 41 gives
    // U+FFFD and then "A".
    if (!valid) {
      wide.push_back(static_cast<wchar_t>(0xFFFD));
      ++at;
      continue;
    }
    at += static_cast<std::size_t>(length);
    // U+1F600 leaves 0xF600, which splits into D83D and DE00. A wider wchar_t takes the code
    // whole.
    if (sizeof(wchar_t) == 2 && point > 0xFFFF) {
      point -= 0x10000;
      wide.push_back(static_cast<wchar_t>(0xD800 + (point >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 + (point & 0x3FFU)));
    } else {
      wide.push_back(static_cast<wchar_t>(point));
    }
  }
  return wide;
}

// A wide character's code, whatever the sign of wchar_t.
constexpr std::uint32_t codeOf(wchar_t unit) noexcept {
  return static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(unit));
}

// Wide characters to UTF-8; a lone surrogate becomes U+FFFD.
inline std::string narrow(std::wstring_view wide) {
  std::string text;
  text.reserve(wide.size());
  for (std::size_t at = 0; at < wide.size(); ++at) {
    auto point = codeOf(wide[at]);
    // The `at + 1` test must come first, as it guards the read of the next unit. D83D DE00 joins
    // to U+1F600, and `++at` consumes the second half.
    if (point >= 0xD800 && point <= 0xDBFF && at + 1 < wide.size() &&
        codeOf(wide[at + 1]) >= 0xDC00 && codeOf(wide[at + 1]) <= 0xDFFF) {
      point = 0x10000 + ((point - 0xD800) << 10) + (codeOf(wide[++at]) - 0xDC00);
    } else if ((point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) {
      point = 0xFFFD;
    }
    if (point < 0x80) {
      text.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
      // U+00E9 becomes C3 A9: the top bits go into the lead byte, the low six into the
      // continuation byte.
      text.push_back(static_cast<char>(0xC0 | (point >> 6)));
      text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
      text.push_back(static_cast<char>(0xE0 | (point >> 12)));
      text.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
      text.push_back(static_cast<char>(0xF0 | (point >> 18)));
      text.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
  }
  return text;
}

}  // namespace kestav
