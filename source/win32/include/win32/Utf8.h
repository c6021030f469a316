// Wide text turned into UTF-8, for the stand-ins' side of the seam: what a
// plug-in logs as wide text reaches the console, and a wide file name the
// machine, as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace kestav::win32 {

// UTF-16 where wchar_t has 16 bits (Windows), UTF-32 elsewhere. A lone
// surrogate or a value past U+10FFFF becomes U+FFFD, so that nothing
// receives malformed UTF-8.
inline std::string toUtf8(std::wstring_view text) {
  constexpr char32_t kReplacement = 0xFFFD;
  constexpr char32_t kHighFirst = 0xD800;
  constexpr char32_t kLowFirst = 0xDC00;
  constexpr char32_t kSurrogateEnd = 0xE000;
  constexpr char32_t kLast = 0x10FFFF;
  // Through the unsigned type of wchar_t's width, so that no unit is
  // sign-extended.
  using Unit = std::conditional_t<sizeof(wchar_t) == 2, std::uint16_t, std::uint32_t>;
  std::string out;
  out.reserve(text.size());
  const auto byte = [&out](char32_t value) { out.push_back(static_cast<char>(value)); };
  for (std::size_t at = 0; at < text.size(); ++at) {
    char32_t code = static_cast<Unit>(text[at]);
    if (code >= kHighFirst && code < kLowFirst && sizeof(wchar_t) == 2 && at + 1 < text.size() &&
        static_cast<Unit>(text[at + 1]) >= kLowFirst &&
        static_cast<Unit>(text[at + 1]) < kSurrogateEnd) {
      const char32_t low = static_cast<Unit>(text[++at]);
      code = 0x10000 + ((code - kHighFirst) << 10) + (low - kLowFirst);
    } else if ((code >= kHighFirst && code < kSurrogateEnd) || code > kLast) {
      code = kReplacement;
    }
    if (code < 0x80) {
      byte(code);
    } else if (code < 0x800) {
      byte(0xC0 | (code >> 6));
      byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      byte(0xE0 | (code >> 12));
      byte(0x80 | ((code >> 6) & 0x3F));
      byte(0x80 | (code & 0x3F));
    } else {
      byte(0xF0 | (code >> 18));
      byte(0x80 | ((code >> 12) & 0x3F));
      byte(0x80 | ((code >> 6) & 0x3F));
      byte(0x80 | (code & 0x3F));
    }
  }
  return out;
}

}  // namespace kestav::win32
