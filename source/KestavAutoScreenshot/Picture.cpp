// Telling a picture from the other files a screenshot folder receives
// (recordings, desktop.ini, a tool's temporary files).
#include "Picture.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace kestav {
namespace {

std::uint32_t bigEndian16(const unsigned char* at) noexcept {
  return static_cast<std::uint32_t>(at[0] << 8 | at[1]);
}
std::uint32_t bigEndian32(const unsigned char* at) noexcept {
  return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
         static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}
std::uint32_t littleEndian16(const unsigned char* at) noexcept {
  return static_cast<std::uint32_t>(at[1] << 8 | at[0]);
}
std::uint32_t littleEndian32(const unsigned char* at) noexcept {
  return static_cast<std::uint32_t>(at[3]) << 24 | static_cast<std::uint32_t>(at[2]) << 16 |
         static_cast<std::uint32_t>(at[1]) << 8 | at[0];
}

bool startsWith(const unsigned char* bytes, std::size_t count, std::string_view prefix) noexcept {
  return count >= prefix.size() && std::memcmp(bytes, prefix.data(), prefix.size()) == 0;
}

std::optional<PictureSize> pngSize(const unsigned char* bytes, std::size_t count) noexcept {
  // The first chunk is IHDR: width and height, big-endian.
  if (count < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return std::nullopt;
  return PictureSize{bigEndian32(bytes + 16), bigEndian32(bytes + 20)};
}

std::optional<PictureSize> bmpSize(const unsigned char* bytes, std::size_t count) noexcept {
  if (count < 26) return std::nullopt;
  const std::uint32_t header = littleEndian32(bytes + 14);
  // The oldest header holds 16-bit sizes; every later one 32-bit, with a
  // negative height for a picture stored top row first.
  if (header == 12) return PictureSize{littleEndian16(bytes + 18), littleEndian16(bytes + 20)};
  if (header < 40) return std::nullopt;
  const auto width = static_cast<std::int32_t>(littleEndian32(bytes + 18));
  const auto height = static_cast<std::int32_t>(littleEndian32(bytes + 22));
  if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
  return PictureSize{static_cast<std::uint32_t>(width),
                     static_cast<std::uint32_t>(height < 0 ? -height : height)};
}

std::optional<PictureSize> jpegSize(const unsigned char* bytes, std::size_t count) noexcept {
  // Segments follow the start marker, each a marker and a length, until a
  // start of frame names the size.
  std::size_t at = 2;
  while (at + 4 <= count) {
    if (bytes[at] != 0xFF) return std::nullopt;
    const unsigned char marker = bytes[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    const std::uint32_t length = bigEndian16(bytes + at + 2);
    if (length < 2) return std::nullopt;
    const bool startOfFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      if (at + 9 > count || length < 7) return std::nullopt;
      return PictureSize{bigEndian16(bytes + at + 7), bigEndian16(bytes + at + 5)};
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end, or the scan: no frame
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

bool hasPictureName(std::string_view name) noexcept {
  constexpr std::string_view kExtensions[] = {".png",  ".jpg", ".jpeg", ".bmp", ".jxr",
                                              ".webp", ".tif", ".tiff", ".gif"};
  return std::any_of(std::begin(kExtensions), std::end(kExtensions), [&](std::string_view end) {
    if (name.size() <= end.size()) return false;
    const std::string_view tail = name.substr(name.size() - end.size());
    return std::equal(tail.begin(), tail.end(), end.begin(), [](char a, char b) {
      return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
  });
}

PictureHead readPictureHead(const unsigned char* bytes, std::size_t count) noexcept {
  PictureHead head;
  if (bytes == nullptr) return head;
  if (startsWith(bytes, count, "\x89PNG\r\n\x1A\n")) {
    head.picture = true;
    head.size = pngSize(bytes, count);
  } else if (startsWith(bytes, count, "\xFF\xD8\xFF")) {
    head.picture = true;
    head.size = jpegSize(bytes, count);
  } else if (startsWith(bytes, count, "BM") && count >= 26) {
    // Two letters alone say little: the header's size must be one of a
    // bitmap's.
    const std::uint32_t header = littleEndian32(bytes + 14);
    head.picture = header == 12 || header == 40 || header == 52 || header == 56 || header == 64 ||
                   header == 108 || header == 124;
    if (head.picture) head.size = bmpSize(bytes, count);
  } else {
    head.picture = startsWith(bytes, count, std::string_view("II\xBC", 3)) ||
                   (startsWith(bytes, count, "RIFF") && count >= 12 &&
                    std::memcmp(bytes + 8, "WEBP", 4) == 0) ||
                   startsWith(bytes, count, std::string_view("II*\0", 4)) ||
                   startsWith(bytes, count, std::string_view("MM\0*", 4)) ||
                   startsWith(bytes, count, "GIF87a") || startsWith(bytes, count, "GIF89a");
  }
  return head;
}

}  // namespace kestav
