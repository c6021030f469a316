// Wide text, as plug-ins may log it, turned into the console's UTF-8.
#include "Utf8.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kestav::sdk {
namespace {

// Decodes wide text one code point at a time and appends each as one to four UTF-8 bytes. toUtf8
// first replaces whatever is no valid code point, so append can choose the length by size alone.
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
// One past the last surrogate, 0xDFFF, so tests against it use <.
constexpr char32_t kSurrogateEnd = 0xE000;
constexpr char32_t kLast = 0x10FFFF;

bool isHighSurrogate(char32_t unit) {
  return unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst;
}
bool isLowSurrogate(char32_t unit) { return unit >= kLowSurrogateFirst && unit < kSurrogateEnd; }

// Needs a code up to 0x10FFFF that is no surrogate, as it checks neither. 0x20AC takes the
// three-byte branch and gives E2 82 AC.
void append(std::string& out, char32_t code) {
  const auto byte = [&out](std::uint32_t value) { out.push_back(static_cast<char>(value)); };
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

}  // namespace

std::string toUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Through the unsigned type of wchar_t's width, so that no unit is sign-extended.
    using Unit = std::conditional_t<sizeof(wchar_t) == 2, std::uint16_t, std::uint32_t>;
    char32_t code = static_cast<Unit>(text[i]);
    if (isHighSurrogate(code) && sizeof(wchar_t) == 2 && i + 1 < text.size() &&
        isLowSurrogate(static_cast<Unit>(text[i + 1]))) {
      // Stepping i here consumes the low half; otherwise the next round would take it for a lone
      // surrogate.
      const char32_t low = static_cast<Unit>(text[++i]);
      // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      code = 0x10000 + ((code - kHighSurrogateFirst) << 10) + (low - kLowSurrogateFirst);
    } else if ((code >= kHighSurrogateFirst && code < kSurrogateEnd) || code > kLast) {
      code = kReplacement;
    }
    append(out, code);
  }
  return out;
}

}  // namespace kestav::sdk
