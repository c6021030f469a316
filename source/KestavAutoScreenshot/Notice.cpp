// Fitting the plug-in's notices to the toast box.
#include "Notice.h"

#include <algorithm>

namespace kestav {
namespace {

// In UTF-8, every byte after a character's first has the bits 10xxxxxx, so the other bytes mark
// where characters begin.
bool continues(char byte) noexcept { return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U; }

// The byte where character `index` begins (the size when there is none).
std::size_t byteOf(std::string_view text, std::size_t index) noexcept {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < text.size(); ++at) {
    if (continues(text[at])) continue;
    if (seen++ == index) return at;
  }
  // An index equal to the character count ends here, so a substr from this offset is empty and
  // does not throw.
  return text.size();
}

}  // namespace

std::size_t characterCount(std::string_view text) noexcept {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char byte) { return !continues(byte); }));
}

std::string fitLine(std::string_view text, std::size_t characters) {
  const std::size_t count = characterCount(text);
  if (count <= characters) return std::string(text);
  constexpr std::string_view kGap = "...";
  if (characters <= kGap.size()) return std::string(text.substr(0, byteOf(text, characters)));
  const std::size_t kept = characters - kGap.size();
  // An odd character goes to the head: a limit of 48 keeps 45, 23 at the start and 22 at the end.
  // The tail is shorter than count, so the subtraction below cannot wrap.
  const std::size_t head = (kept + 1) / 2;
  const std::size_t tail = kept - head;
  std::string fitted(text.substr(0, byteOf(text, head)));
  fitted += kGap;
  fitted += text.substr(byteOf(text, count - tail));
  return fitted;
}

std::string noticeText(const Notice& notice) {
  std::string text;
  // Lines past kNoticeLines are dropped, and a notice without lines gives an empty text.
  const std::size_t lines = std::min(notice.lines.size(), kNoticeLines);
  for (std::size_t index = 0; index < lines; ++index) {
    if (index > 0) text += '\n';
    text += fitLine(notice.lines[index]);
  }
  return text;
}

}  // namespace kestav
