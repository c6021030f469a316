// What makes a file a picture: a picture's name and a picture's first bytes,
// and the size in pixels where the header gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestav {

// Whether `name` ends in a picture's extension (.png .jpg .jpeg .bmp .jxr
// .webp .tif .tiff .gif), in any case.
bool hasPictureName(std::string_view name) noexcept;

struct PictureSize {
  std::uint32_t width;
  std::uint32_t height;
};

// What a file's first bytes say.
struct PictureHead {
  // The bytes begin as a PNG, JPEG, BMP, JPEG XR, WebP, TIFF or GIF does.
  bool picture = false;
  // Width and height, for a PNG, JPEG or BMP whose header lies within the
  // bytes given.
  std::optional<PictureSize> size;
};

// Reads `count` bytes from a file's start (borrowed for the call).
PictureHead readPictureHead(const unsigned char* bytes, std::size_t count) noexcept;

// How many of a file's first bytes readPictureHead needs at most: a JPEG's
// size follows its metadata, which cameras and tools keep short.
inline constexpr std::size_t kPictureHeadBytes = 65536;

}  // namespace kestav
