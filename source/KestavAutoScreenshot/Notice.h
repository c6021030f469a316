// The notice over the game: what the platform's toast box holds, and text
// cut to fit it. The console keeps every sentence in full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestav {

// The platform's toast types (its ToastType_OK and ToastType_Warning).
inline constexpr std::uint8_t kToastOk = 1;
inline constexpr std::uint8_t kToastWarning = 2;

// The box: a one-line title over at most kNoticeLines lines of at most
// kNoticeLineCharacters characters each, in the platform's small font (7
// pixels a character, 16 a line) beside its logo. Wider and taller than the
// platform's 290x60, well within a 1280x720 screen.
inline constexpr std::size_t kNoticeLineCharacters = 48;
inline constexpr std::size_t kNoticeLines = 3;
inline constexpr float kNoticeWidth = 420.0F;
inline constexpr float kNoticeHeight = 100.0F;
// Long enough to read: a good word goes by quickly, a warning stays.
inline constexpr float kSavedNoticeSeconds = 3.5F;
inline constexpr float kWarningNoticeSeconds = 8.0F;

struct Notice {
  std::uint8_t type;
  std::vector<std::string> lines;
};

// Characters, not bytes: each UTF-8 sequence counts once.
std::size_t characterCount(std::string_view text) noexcept;

// `text` in at most `characters` characters: the middle gives way to "...",
// so that a file name keeps its start and its end.
std::string fitLine(std::string_view text, std::size_t characters = kNoticeLineCharacters);

// The notice's lines joined, each fitted to the box, at most kNoticeLines.
std::string noticeText(const Notice& notice);

}  // namespace kestav
