// What makes a file a picture: a picture's name, a picture's first bytes and
// the size in pixels they give, and whether the file holds all of it, judged
// from its first and last bytes and its size alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestav {

// Whether `name` ends in a picture's extension (.png .jpg .jpeg .bmp .jxr
// .webp .tif .tiff .gif), in any case.
bool hasPictureName(std::string_view name) noexcept;

enum class PictureKind { none, png, jpeg, bmp, gif, webp, tiff, jxr };

struct PictureSize {
  std::uint32_t width;
  std::uint32_t height;
};

// What a file's first bytes say.
struct PictureHead {
  // Which picture the bytes begin as. none for any other file, and for a
  // header whose width or height is zero or more than any screen's (65535).
  PictureKind kind = PictureKind::none;
  // kind != PictureKind::none, for callers that ask only whether.
  bool picture = false;
  // Width and height, each 1..65535, for a PNG, JPEG, BMP, GIF or WebP whose
  // header lies within the bytes given.
  std::optional<PictureSize> size;
};

// Reads `count` bytes from a file's start (borrowed for the call).
PictureHead readPictureHead(const unsigned char* bytes, std::size_t count) noexcept;

// How many of a file's first bytes readPictureHead needs at most: a JPEG's
// size follows its metadata, which cameras and tools keep short.
inline constexpr std::size_t kPictureHeadBytes = 65536;

// How many of a file's last bytes pictureWhole needs: a PNG's end chunk, the
// longest end a picture marks, is 12.
inline constexpr std::size_t kPictureTailBytes = 16;

enum class Wholeness {
  whole,
  notWhole,
  // The picture marks no end (TIFF, JPEG XR): whole once no one writes it
  // and its size held between two looks, which only the caller can see.
  bySizeHeld,
};

// Whether a file whose first `headCount` bytes are `head` (as given to
// readPictureHead, which said `what`), whose size is `fileSize` bytes and
// whose last `tailCount` bytes (at most kPictureTailBytes, fewer for a short
// file) are `tail`, holds a whole picture by its own content. Both buffers
// are borrowed for the call; bytes that cannot be the file's (more than its
// size, or none where a count says some) are notWhole. Whole is: a PNG with
// its size and IEND last; a JPEG with its frame in the head and FF D9 after
// its scan; a BMP as long as its file header states; a GIF with its size and
// 00 3B last (its last block's end, its trailer); a WebP exactly as long as
// its RIFF header states.
Wholeness pictureWhole(const PictureHead& what, const unsigned char* head, std::size_t headCount,
                       std::uint64_t fileSize, const unsigned char* tail,
                       std::size_t tailCount) noexcept;

}  // namespace kestav
