// Telling a picture from the other files a screenshot folder receives
// (recordings, desktop.ini, a tool's temporary files), and a whole picture
// from one a tool is still writing.
#include "Picture.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace kestav {
namespace {

// The widest and tallest side taken for a screen's. A header that says more,
// or zero, lies: the file is no screenshot, whatever its first bytes.
constexpr std::int64_t kLargestSide = 65535;

// Width and height as a header states them, before they are judged.
struct Stated {
  std::int64_t width;
  std::int64_t height;
};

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
std::uint32_t littleEndian24(const unsigned char* at) noexcept {
  return static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[1]) << 8 | at[0];
}
std::uint32_t littleEndian32(const unsigned char* at) noexcept {
  return static_cast<std::uint32_t>(at[3]) << 24 | littleEndian24(at);
}

bool startsWith(const unsigned char* bytes, std::size_t count, std::string_view prefix) noexcept {
  return count >= prefix.size() && std::memcmp(bytes, prefix.data(), prefix.size()) == 0;
}

template <std::size_t N>
bool endsWith(const unsigned char* bytes, std::size_t count,
              const unsigned char (&mark)[N]) noexcept {
  return count >= N && std::memcmp(bytes + (count - N), mark, N) == 0;
}

Wholeness wholeWhen(bool whole) noexcept { return whole ? Wholeness::whole : Wholeness::notWhole; }

std::optional<Stated> pngSize(const unsigned char* bytes, std::size_t count) noexcept {
  // The first chunk is IHDR: width and height, big-endian.
  if (count < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return std::nullopt;
  return Stated{bigEndian32(bytes + 16), bigEndian32(bytes + 20)};
}

bool isBitmapHeader(std::uint32_t header) noexcept {
  return header == 12 || header == 40 || header == 52 || header == 56 || header == 64 ||
         header == 108 || header == 124;
}

// For bytes that begin as a bitmap: at least 26, with a bitmap's header size.
Stated bmpSize(const unsigned char* bytes) noexcept {
  // The oldest header holds 16-bit sizes; every later one 32-bit, with a
  // negative height for a picture stored top row first.
  if (littleEndian32(bytes + 14) == 12) {
    return Stated{littleEndian16(bytes + 18), littleEndian16(bytes + 20)};
  }
  const auto width = static_cast<std::int32_t>(littleEndian32(bytes + 18));
  const auto height = static_cast<std::int32_t>(littleEndian32(bytes + 22));
  return Stated{width, height < 0 ? -static_cast<std::int64_t>(height) : height};
}

bool isJpegFrame(unsigned char marker) noexcept {
  // Of the markers C0..CF, C4 (Huffman tables), C8 (reserved) and CC
  // (arithmetic coding) are tables, not frames.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

struct JpegLayout {
  // The size the first frame states, when it lies within the bytes.
  std::optional<Stated> frame;
  // Where the first scan's coded data begins; 0 when the scan's header is
  // not within the bytes.
  std::size_t scanStart = 0;
};

JpegLayout jpegLayout(const unsigned char* bytes, std::size_t count) noexcept {
  // Segments follow the start marker, each a marker and a length, until the
  // first scan; a frame among them names the size.
  JpegLayout layout;
  std::size_t at = 2;
  while (at + 4 <= count) {
    if (bytes[at] != 0xFF) break;
    const unsigned char marker = bytes[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xD9) break;  // the end, before any scan
    const std::uint32_t length = bigEndian16(bytes + at + 2);
    if (length < 2) break;
    if (marker == 0xDA) {
      layout.scanStart = at + 2 + length;
      break;
    }
    if (isJpegFrame(marker) && !layout.frame) {
      if (at + 9 > count || length < 7) break;
      layout.frame = Stated{bigEndian16(bytes + at + 7), bigEndian16(bytes + at + 5)};
    }
    at += 2 + length;
  }
  return layout;
}

// For bytes that begin as a GIF.
std::optional<Stated> gifSize(const unsigned char* bytes, std::size_t count) noexcept {
  // The logical screen: width and height, little-endian.
  if (count < 10) return std::nullopt;
  return Stated{littleEndian16(bytes + 6), littleEndian16(bytes + 8)};
}

// For bytes that begin as a WebP: at least 12.
std::optional<Stated> webpSize(const unsigned char* bytes, std::size_t count) noexcept {
  // The first chunk says: an extended file its canvas, a simple one its
  // lossy key frame or its lossless image.
  if (count >= 30 && std::memcmp(bytes + 12, "VP8X", 4) == 0) {
    return Stated{std::int64_t{littleEndian24(bytes + 24)} + 1,
                  std::int64_t{littleEndian24(bytes + 27)} + 1};
  }
  if (count >= 30 && std::memcmp(bytes + 12, "VP8 ", 4) == 0 && (bytes[20] & 1) == 0 &&
      std::memcmp(bytes + 23, "\x9D\x01\x2A", 3) == 0) {
    // The top two bits of each are a scale, not a size.
    return Stated{littleEndian16(bytes + 26) & 0x3FFF, littleEndian16(bytes + 28) & 0x3FFF};
  }
  if (count >= 25 && std::memcmp(bytes + 12, "VP8L", 4) == 0 && bytes[20] == 0x2F) {
    const std::uint32_t bits = littleEndian32(bytes + 21);
    return Stated{std::int64_t{bits & 0x3FFF} + 1, std::int64_t{(bits >> 14) & 0x3FFF} + 1};
  }
  return std::nullopt;
}

PictureHead headOf(PictureKind kind, std::optional<Stated> stated) noexcept {
  PictureHead head;
  if (stated) {
    const auto onScreen = [](std::int64_t side) { return side >= 1 && side <= kLargestSide; };
    if (!onScreen(stated->width) || !onScreen(stated->height)) return head;
    head.size = PictureSize{static_cast<std::uint32_t>(stated->width),
                            static_cast<std::uint32_t>(stated->height)};
  }
  head.kind = kind;
  head.picture = kind != PictureKind::none;
  return head;
}

Wholeness jpegWhole(const unsigned char* head, std::size_t headCount, std::uint64_t fileSize,
                    const unsigned char* tail, std::size_t tailCount) noexcept {
  constexpr unsigned char kEnd[] = {0xFF, 0xD9};
  if (!endsWith(tail, tailCount, kEnd)) return Wholeness::notWhole;
  const JpegLayout layout = jpegLayout(head, headCount);
  if (!layout.frame) return Wholeness::notWhole;
  // The end marker follows coded data, where a tool stuffs a zero after
  // every FF; in a table after the frame FF D9 may be just bytes. A scan
  // whose header lies past the bytes read puts the end past them too.
  const std::uint64_t endAt = fileSize - 2;
  return wholeWhen(layout.scanStart != 0 ? endAt > layout.scanStart : endAt >= headCount);
}

Wholeness bmpWhole(const unsigned char* head, std::size_t headCount,
                   std::uint64_t fileSize) noexcept {
  if (headCount < 18) return Wholeness::notWhole;
  const std::uint64_t stated = littleEndian32(head + 2);
  const std::uint64_t pixels = littleEndian32(head + 10);
  const std::uint64_t header = littleEndian32(head + 14);
  // The pixels begin after both headers and hold at least a byte before the
  // end the file header states; a tool that writes the file in pieces
  // reaches that end last.
  return wholeWhen(pixels >= 14 + header && stated > pixels && fileSize >= stated);
}

Wholeness gifWhole(const unsigned char* head, std::size_t headCount, std::uint64_t fileSize,
                   const unsigned char* tail, std::size_t tailCount) noexcept {
  if (headCount < 13) return Wholeness::notWhole;
  const unsigned char packed = head[10];
  const std::uint64_t colours = (packed & 0x80) != 0 ? 3U << ((packed & 7) + 1) : 0;
  // The trailer follows at least one image (its 10-byte descriptor, its code
  // size and the end of its data) after the screen and its colours; the
  // block before it always ends with a zero.
  constexpr unsigned char kEnd[] = {0x00, 0x3B};
  return wholeWhen(fileSize >= 13 + colours + 10 + 1 + 1 + 1 && endsWith(tail, tailCount, kEnd));
}

Wholeness webpWhole(const unsigned char* head, std::size_t headCount,
                    std::uint64_t fileSize) noexcept {
  if (headCount < 12) return Wholeness::notWhole;
  // The RIFF size counts what follows it: the form's name and at least one
  // chunk's header, then the chunks' bytes.
  const std::uint64_t riff = littleEndian32(head + 4);
  return wholeWhen(riff >= 4 + 8 && fileSize == riff + 8);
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
  if (bytes == nullptr) return PictureHead{};
  if (startsWith(bytes, count, "\x89PNG\r\n\x1A\n")) {
    return headOf(PictureKind::png, pngSize(bytes, count));
  }
  if (startsWith(bytes, count, "\xFF\xD8\xFF")) {
    return headOf(PictureKind::jpeg, jpegLayout(bytes, count).frame);
  }
  // Two letters alone say little: the header's size must be one of a
  // bitmap's.
  if (startsWith(bytes, count, "BM") && count >= 26 && isBitmapHeader(littleEndian32(bytes + 14))) {
    return headOf(PictureKind::bmp, bmpSize(bytes));
  }
  if (startsWith(bytes, count, "GIF87a") || startsWith(bytes, count, "GIF89a")) {
    return headOf(PictureKind::gif, gifSize(bytes, count));
  }
  if (startsWith(bytes, count, "RIFF") && count >= 12 && std::memcmp(bytes + 8, "WEBP", 4) == 0) {
    return headOf(PictureKind::webp, webpSize(bytes, count));
  }
  if (startsWith(bytes, count, std::string_view("II*\0", 4)) ||
      startsWith(bytes, count, std::string_view("MM\0*", 4))) {
    return headOf(PictureKind::tiff, std::nullopt);
  }
  if (startsWith(bytes, count, "II\xBC")) return headOf(PictureKind::jxr, std::nullopt);
  return PictureHead{};
}

Wholeness pictureWhole(const PictureHead& what, const unsigned char* head, std::size_t headCount,
                       std::uint64_t fileSize, const unsigned char* tail,
                       std::size_t tailCount) noexcept {
  if (head == nullptr || headCount > fileSize || tailCount > fileSize ||
      (tail == nullptr && tailCount > 0)) {
    return Wholeness::notWhole;
  }
  switch (what.kind) {
    case PictureKind::png: {
      // Signature, IHDR, at least one IDAT chunk, then the 12-byte IEND
      // chunk, whose checksum is always the same. A tool appending in
      // separate opens writes IEND last.
      constexpr std::uint64_t kSmallest = 8 + 25 + 12 + 12;
      constexpr unsigned char kEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
      return wholeWhen(what.size && fileSize >= kSmallest && endsWith(tail, tailCount, kEnd));
    }
    // A JPEG's frame, and with it its size, lies within the head or the
    // file is not whole: jpegWhole looks for it. A bitmap's head always
    // holds its size, and a GIF's does once it is as long as gifWhole reads.
    case PictureKind::jpeg:
      return jpegWhole(head, headCount, fileSize, tail, tailCount);
    case PictureKind::bmp:
      return bmpWhole(head, headCount, fileSize);
    case PictureKind::gif:
      return gifWhole(head, headCount, fileSize, tail, tailCount);
    case PictureKind::webp:
      return webpWhole(head, headCount, fileSize);
    case PictureKind::tiff:
    case PictureKind::jxr:
      // Their directory may come before the pixels or after them: nothing in
      // the bytes says the last one is written.
      return Wholeness::bySizeHeld;
    case PictureKind::none:
      break;
  }
  return Wholeness::notWhole;
}

}  // namespace kestav
