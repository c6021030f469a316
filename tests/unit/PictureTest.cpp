// Telling pictures from other files by name and first bytes, reading their
// size, judging whether a file holds the whole picture, and cutting a
// notice's line to the toast box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Notice.h"
#include "Picture.h"
#include "TinyPicture.h"

namespace kestav::test {
namespace {

using Bytes = std::vector<unsigned char>;

// Takes ints so that hex values, characters and computed markers can stand in one list without
// narrowing errors; each is then cut to its low eight bits.
Bytes bytes(std::initializer_list<int> values) {
  Bytes result;
  for (const int value : values) result.push_back(static_cast<unsigned char>(value));
  return result;
}

// The left side is taken by value and grown, so a chain such as kSoi + kJfif + kExif leaves its
// constants unchanged and joins the parts in the order written.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes text(std::string_view letters) { return Bytes(letters.begin(), letters.end()); }

// Gives the low `count` bytes of the value, highest first, and drops the bytes above them: 1080 in
// two bytes is 04 38. `count` may be at most 8, since a shift by 64 bits or more is undefined.
Bytes bigEndian(std::int64_t value, int count) {
  // The unsigned form keeps a negative number's two's complement bits, which a top-down bitmap's
  // height needs: -720 in four bytes is FF FF FD 30.
  const auto word = static_cast<std::uint64_t>(value);
  Bytes result;
  for (int at = count - 1; at >= 0; --at) {
    result.push_back(static_cast<unsigned char>(word >> (8 * at)));
  }
  return result;
}

// The same bytes reversed, so range and negative values follow the same rules: 1920 in two bytes
// is 80 07.
Bytes littleEndian(std::int64_t value, int count) {
  Bytes result = bigEndian(value, count);
  std::reverse(result.begin(), result.end());
  return result;
}

// `count` must not exceed the file's size: the end iterator is not checked. A count of 0 gives an
// empty file.
Bytes first(const Bytes& file, std::size_t count) {
  return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(count));
}

// A heap block of exactly `count` bytes, so that AddressSanitizer reports a
// read past them, as it would past a file's bytes read into a buffer.
std::unique_ptr<unsigned char[]> exactCopy(const unsigned char* from, std::size_t count) {
  // A count of 0 still gives a pointer that is not null, to a block with no readable byte, so an
  // empty file is told apart from a missing buffer.
  auto copy = std::make_unique<unsigned char[]>(count);
  std::copy(from, from + count, copy.get());
  return copy;
}

// PNG's chunk checksum, computed bit by bit (the plug-in knows only IEND's).
std::uint32_t crc32(const Bytes& data) {
  // The register starts with all bits set and is inverted at the end, both part of PNG's CRC-32.
  // Bits go lowest first, hence the right shifts and the mirrored polynomial.
  std::uint32_t crc = 0xFFFFFFFFU;
  for (const unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1U) != 0 ? 0xEDB88320U : 0U);
  }
  return ~crc;
}

// The length counts the data alone, while the checksum covers type and data but not the length. A
// chunk is thus 12 bytes longer than its data: IEND, with none, is 12 bytes with a length of 0.
Bytes pngChunk(std::string_view type, const Bytes& data) {
  const Bytes typed = text(type) + data;
  return bigEndian(static_cast<std::int64_t>(data.size()), 4) + typed + bigEndian(crc32(typed), 4);
}

// Signature, IHDR (8-bit RGBA), one IDAT, IEND, as a tool writes them.
Bytes png(std::int64_t width, std::int64_t height) {
  // The signature's 8 bytes and IHDR's 25 make 33, the count a later case uses to cut just before
  // IDAT. The width lies at bytes 16 to 19 and the height at 20 to 23, so the first 23 bytes lack
  // the height's last one. Sizes are written unchecked, which lets cases state 0 or 4294967295.
  return bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) +
         pngChunk("IHDR", bigEndian(width, 4) + bigEndian(height, 4) + bytes({8, 6, 0, 0, 0})) +
         pngChunk("IDAT", bytes({0x78, 0x9C, 0xED, 0xC1, 0x01, 0x0D, 0x00, 0x00, 0x00, 0xC2})) +
         pngChunk("IEND", {});
}

// A JPEG's segments as cameras and tools write them.
Bytes segment(int marker, const Bytes& body) {
  // The length counts its own two bytes but not the marker's two, so an empty body would state 2.
  // A body may have at most 65533 bytes; past that the two-byte length would wrap.
  return bytes({0xFF, marker}) + bigEndian(static_cast<std::int64_t>(body.size()) + 2, 2) + body;
}
// A frame states its height before its width. The body is 15 bytes, so the stated length is 17
// whatever marker is given, and a reader can step over it even when the marker is not a frame's.
Bytes frame(int marker, int width, int height) {
  // 8-bit samples, three components, the first subsampled 2x2.
  return segment(marker, bytes({8}) + bigEndian(height, 2) + bigEndian(width, 2) +
                             bytes({3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1}));
}
// The constants from here on are built before the tests run, in the order they stand. One that is
// joined from others must stay below them, or it would read vectors not yet constructed.
const Bytes kSoi = bytes({0xFF, 0xD8});
// Start and end markers stand alone, with no length after them, so they are not built with
// segment().
const Bytes kEoi = bytes({0xFF, 0xD9});
const Bytes kJfif =
    segment(0xE0, text("JFIF") + bytes({0, 1, 2, 1, 0, 72, 0, 72, 0, 0}));  // 72 dpi, no thumbnail
// Exif: a TIFF directory with the orientation, then a thumbnail, a JPEG of
// its own that ends in FF D9 too.
const Bytes kExif =
    segment(0xE1, text("Exif") + bytes({0, 0}) + text("II*") + bytes({0}) + littleEndian(8, 4) +
                      littleEndian(1, 2) + bytes({0x12, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0}) +
                      littleEndian(0, 4) + bytes({0xFF, 0xD8, 0xFF, 0xD9}));
const Bytes kComment = segment(0xFE, text("Rocket League screenshot"));
// One leading byte gives 8-bit precision and table number 0, then come 64 entries, so the body is
// 65 bytes and the stated length 67.
const Bytes kQuantisation = [] {
  Bytes table = bytes({0x00});
  for (int value = 1; value <= 64; ++value) table.push_back(static_cast<unsigned char>(value));
  return segment(0xDB, table);
}();
// Huffman tables: class and number, how many codes of each length 1..16,
// the values.
const Bytes kHuffmanDc =
    segment(0xC4, bytes({0x00}) + bytes({0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}) +
                      bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
// The 16 counts must add up to the number of values after them: 2 + 1 = 3 here, and 1 + 5 + 6 * 1
// = 12 in the table above. Change counts and values together. The leading 0x10 means class 1 (AC),
// number 0.
const Bytes kHuffmanAc =
    segment(0xC4, bytes({0x10}) + bytes({0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
                      bytes({0x01, 0x11, 0x00}));
// Restart markers every 16 coded units (0x0010).
const Bytes kRestartInterval = segment(0xDD, bytes({0x00, 0x10}));
// The length covers this header alone. The coded data after it has no length of its own, so a
// reader cannot step over it as it does over other segments.
const Bytes kScanHeader = segment(0xDA, bytes({3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}));
// Coded data: every FF a tool stuffs with 00, and restart markers.
const Bytes kScan = bytes({0xF8, 0xA2, 0xFF, 0x00, 0x8A, 0x28, 0xFF, 0xD0, 0xA2, 0x8A, 0xFF, 0x00,
                           0x3F, 0xFF, 0xD1, 0x28, 0xA0});

// A camera's: metadata and quantisation first, the Huffman tables after the
// frame, restart markers in the scan.
const Bytes kCameraJpeg = kSoi + kJfif + kExif + kQuantisation + frame(0xC0, 1920, 1080) +
                          kHuffmanDc + kHuffmanAc + kRestartInterval + kScanHeader + kScan + kEoi;
// An editor's progressive one: every table before the frame, two scans.
const Bytes kProgressiveJpeg = kSoi + kJfif + kExif + kComment + kQuantisation + kHuffmanDc +
                               kHuffmanAc + frame(0xC2, 2560, 1440) + kScanHeader + kScan +
                               kHuffmanAc + kScanHeader + kScan + kEoi;

// Rows of three-byte pixels are padded to a multiple of four: 3 pixels take 9 bytes, stored as 12,
// so 3x2 needs 24. A negative height means rows from the top down and counts by its magnitude,
// which 64 bits hold even for INT32_MIN. A negative width counts as 0, so that the cast cannot
// turn it into a huge number.
std::uint64_t bmpPixelBytes(std::int64_t width, std::int64_t height) {
  const auto row = (static_cast<std::uint64_t>(std::max<std::int64_t>(width, 0)) * 3 + 3) / 4 * 4;
  return row * static_cast<std::uint64_t>(height < 0 ? -height : height);
}

// A 24-bit bitmap's two headers; `header` is the second's size (12, the
// oldest, holds 16-bit sizes).
Bytes bmp(int header, std::int64_t width, std::int64_t height) {
  // Pixels begin right after the 14-byte file header and the second header: at 54 for a 40-byte
  // one, at 26 for the oldest. The stated file size is this offset plus the pixels, so 3x2 states
  // 54 + 24 = 78.
  const std::int64_t offset = 14 + header;
  Bytes head = text("BM") +
               littleEndian(offset + static_cast<std::int64_t>(bmpPixelBytes(width, height)), 4) +
               littleEndian(0, 4) + littleEndian(offset, 4) + littleEndian(header, 4);
  // The oldest header has two-byte sizes, so its height cannot be given as negative here; the
  // newer ones have four-byte signed sizes.
  if (header == 12) {
    head = head + littleEndian(width, 2) + littleEndian(height, 2) + littleEndian(1, 2) +
           littleEndian(24, 2);
  } else {
    head = head + littleEndian(width, 4) + littleEndian(height, 4) + littleEndian(1, 2) +
           littleEndian(24, 2);
    // Fills the header's remaining fields with zeros up to the pixels' offset. For a 40-byte
    // header, 30 bytes are written by now and 24 are added; a 0 in the compression field means
    // plain pixels.
    head.resize(static_cast<std::size_t>(offset), 0);
  }
  return head;
}
// The real length equals the stated one, so a file cut anywhere is shorter than its own header
// says.
Bytes bmpFile(int header, std::int64_t width, std::int64_t height) {
  return bmp(header, width, height) + Bytes(bmpPixelBytes(width, height), 0x5A);
}

// Header, logical screen with two global colours, one image whose data
// holds a 3B (the trailer's byte), the trailer.
Bytes gif(std::string_view version, std::int64_t width, std::int64_t height) {
  // 0x80 announces a global table of two colours, six bytes. The image data is a code size, a
  // block of three bytes (84 3B 05) and an empty block that ends it, so a whole file ends in 00 3B
  // while a cut one can end in 84 3B.
  return text(version) + littleEndian(width, 2) + littleEndian(height, 2) + bytes({0x80, 0, 0}) +
         bytes({0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF}) + bytes({0x2C}) + littleEndian(0, 4) +
         littleEndian(width, 2) + littleEndian(height, 2) + bytes({0x00}) +
         bytes({0x02, 0x03, 0x84, 0x3B, 0x05, 0x00}) + bytes({0x3B});
}

Bytes riffChunk(std::string_view type, Bytes data) {
  // The size is taken before padding: RIFF states the real length and leaves out the zero that
  // brings odd data to an even length. The chunks built below have even data (10 or 14 bytes), so
  // they get no padding.
  const auto size = static_cast<std::int64_t>(data.size());
  if (data.size() % 2 != 0) data.push_back(0);
  return text(type) + littleEndian(size, 4) + data;
}
// The RIFF size counts "WEBP" and the chunks but not the first eight bytes. One lossless chunk of
// 18 bytes states 22 in a file of 30.
Bytes webp(const Bytes& chunks) {
  return text("RIFF") + littleEndian(static_cast<std::int64_t>(chunks.size()) + 4, 4) +
         text("WEBP") + chunks;
}
// Each side is stored less one in 14 bits, width lowest; the shift binds before the `|`. 1920x1080
// gives 1919 | 1079 << 14 = 0x010DC77F, written 7F C7 0D 01. Sides from 1 to 16384 fit; a larger
// width spills into the height's bits.
Bytes vp8l(std::int64_t width, std::int64_t height) {
  return riffChunk("VP8L", bytes({0x2F}) + littleEndian((width - 1) | (height - 1) << 14, 4) +
                               bytes({0x10, 0x88, 0x88, 0x08, 0x51}));
}
// `width` and `height` with the scale in their top two bits.
Bytes vp8(std::int64_t width, std::int64_t height) {
  // The size follows a three-byte frame tag and the start code 9D 01 2A. A scaled width such as
  // 0xC000 | 1920 is 0xC780, so a reader must mask the top two bits to get 1920 back.
  return riffChunk("VP8 ", bytes({0x50, 0x02, 0x00, 0x9D, 0x01, 0x2A}) + littleEndian(width, 2) +
                               littleEndian(height, 2) + bytes({0x01, 0x34, 0x25, 0xA4}));
}
// Each side is stored less one in three bytes, so 65536 becomes FF FF 00 and can be stated here,
// though it does not fit the lossless chunk that follows. That second chunk also means a file cut
// right after the VP8X chunk is still incomplete.
Bytes vp8x(std::int64_t width, std::int64_t height) {
  return riffChunk("VP8X", bytes({0x10, 0, 0, 0}) + littleEndian(width - 1, 3) +
                               littleEndian(height - 1, 3)) +
         vp8l(width, height);
}

// The directory offset, 8, points right behind the header at a directory with no entries. That
// makes 10 bytes, which a later case sets against a stated file size of 8.
const Bytes kTiffIntel = text("II*") + bytes({0}) + littleEndian(8, 4) + littleEndian(0, 2);
const Bytes kTiffMotorola = text("MM") + bytes({0, '*'}) + bigEndian(8, 4) + bigEndian(0, 2);
// Begins with II as an Intel TIFF does; the third byte, BC instead of '*', tells them apart.
const Bytes kJpegXr = bytes({'I', 'I', 0xBC, 0x01, 0x20, 0, 0, 0});

// Judges `file` as the plug-in sees it: its first and last bytes, each an
// exact heap copy, and its size.
Wholeness judge(const Bytes& file) {
  // In a file shorter than either limit, head and tail each hold all of it and so overlap. An
  // empty file gives two counts of 0 with pointers that are not null.
  const std::size_t headCount = std::min(file.size(), kPictureHeadBytes);
  const std::size_t tailCount = std::min(file.size(), kPictureTailBytes);
  const auto head = exactCopy(file.data(), headCount);
  const auto tail = exactCopy(file.data() + (file.size() - tailCount), tailCount);
  // The head is parsed first and its result handed on with the same bytes, since pictureWhole
  // takes the kind and size already read.
  return pictureWhole(readPictureHead(head.get(), headCount), head.get(), headCount, file.size(),
                      tail.get(), tailCount);
}

// Lets a failed comparison print words instead of an enumerator's raw value. The switch has no
// default, so a compiler can warn when an enumerator is added without a name here.
const char* nameOf(Wholeness wholeness) {
  switch (wholeness) {
    case Wholeness::whole:
      return "whole";
    case Wholeness::notWhole:
      return "notWhole";
    case Wholeness::bySizeHeld:
      return "bySizeHeld";
  }
  return "?";
}

// Only the last extension counts, so "shot.png.tmp" is refused, and something must stand before
// the dot, so ".png" is refused too. A folder in front does no harm.
TEST(PictureTest, ANameIsAPicturesByItsExtensionInAnyCase) {
  for (const char* name : {"a.png", "a.PNG", "Rocket League 2027.jpg", "b.jpeg", "c.bmp", "d.jxr",
                           "e.webp", "f.tif", "g.tiff", "h.gif", "sub\\i.Png"}) {
    EXPECT_TRUE(hasPictureName(name)) << name;
  }
  for (const char* name : {"", ".png", "recording.mkv", "desktop.ini", "shot.png.tmp",
                           "~capture.tmp", "png", "a.pngx", "a.jp", "clip.mp4"}) {
    EXPECT_FALSE(hasPictureName(name)) << name;
  }
}

TEST(PictureTest, FirstBytesSayWhetherAndHowLarge) {
  const Bytes tiny(std::begin(host::kTinyPicture), std::end(host::kTinyPicture));
  // A JPEG with an APP0 segment and a fill byte before its start of frame.
  const Bytes jpeg =
      bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}) +
      bytes({0xFF, 0xFF, 0xC0, 0, 17, 8, 0x04, 0x38, 0x07, 0x80, 3});
  using Size = std::pair<std::uint32_t, std::uint32_t>;
  // An empty size with a picture's kind means the bytes do not give one, either because they stop
  // too early or because the format's size is not read. The kind `none` always goes with an empty
  // size.
  struct Case {
    const char* what;
    Bytes head;
    PictureKind kind;
    std::optional<Size> size;
  };
  const PictureKind none = PictureKind::none;
  // A header cut before its size keeps its kind, but a size that is stated and impossible, 0 or
  // above 65535 on a side, makes the file no picture at all. Sides of 0x0102 and 0x0201 show the
  // byte order: read the wrong way round, 258x513 would come out as 513x258. The JPEG cut in its
  // frame ends six bytes into that segment, after the first of the height's two bytes.
  const std::vector<Case> kCases = {
      // PNG
      {"the stand-in tool's PNG", tiny, PictureKind::png, Size{1, 1}},
      {"a 1920x1080 PNG", png(1920, 1080), PictureKind::png, Size{1920, 1080}},
      {"the largest screen's PNG", png(65535, 65535), PictureKind::png, Size{65535, 65535}},
      {"a PNG cut before its size", first(tiny, 20), PictureKind::png, std::nullopt},
      {"a PNG one byte short of its height", first(png(1920, 1080), 23), PictureKind::png,
       std::nullopt},
      {"a PNG 0 wide", png(0, 1080), none, std::nullopt},
      {"a PNG 0 high", png(1920, 0), none, std::nullopt},
      {"a PNG wider than any screen", png(65536, 1080), none, std::nullopt},
      {"a PNG taller than any screen", png(1920, 65536), none, std::nullopt},
      {"a PNG of 4294967295x4294967295", png(4294967295, 4294967295), none, std::nullopt},
      {"half a PNG signature", bytes({0x89, 'P', 'N'}), none, std::nullopt},
      // JPEG
      {"a JPEG after its metadata", jpeg, PictureKind::jpeg, Size{1920, 1080}},
      {"a camera's JPEG", kCameraJpeg, PictureKind::jpeg, Size{1920, 1080}},
      {"a progressive JPEG, every table before the frame", kProgressiveJpeg, PictureKind::jpeg,
       Size{2560, 1440}},
      {"a JPEG with restart and TEM markers before the frame",
       kSoi + bytes({0xFF, 0xD0, 0xFF, 0x01, 0xFF, 0xD7}) + kJfif + frame(0xC0, 1920, 1080),
       PictureKind::jpeg, Size{1920, 1080}},
      {"a JPEG cut in its metadata", first(jpeg, 12), PictureKind::jpeg, std::nullopt},
      {"a JPEG cut in its frame",
       first(kCameraJpeg, (kSoi + kJfif + kExif + kQuantisation).size() + 6), PictureKind::jpeg,
       std::nullopt},
      {"a JPEG 0 high", kSoi + kJfif + frame(0xC0, 1920, 0), none, std::nullopt},
      // BMP
      {"a bottom-up BMP", bmp(40, 2560, 1440), PictureKind::bmp, Size{2560, 1440}},
      {"a top-down BMP", bmp(124, 1280, -720), PictureKind::bmp, Size{1280, 720}},
      {"a BMP with the oldest header", bmp(12, 0x0102, 0x0201), PictureKind::bmp,
       Size{0x0102, 0x0201}},
      {"a BMP 0 wide", bmp(40, 0, 1080), none, std::nullopt},
      {"a BMP 0 wide, oldest header", bmp(12, 0, 1080), none, std::nullopt},
      {"a BMP 0 high", bmp(40, 1920, 0), none, std::nullopt},
      {"a BMP of negative width", bmp(40, -1920, 1080), none, std::nullopt},
      {"a BMP of the lowest 32-bit height", bmp(40, 1920, INT32_MIN), none, std::nullopt},
      {"BM and a header no bitmap has", bmp(41, 10, 10), none, std::nullopt},
      // GIF
      {"GIF", bytes({'G', 'I', 'F', '8', '9', 'a'}), PictureKind::gif, std::nullopt},
      {"GIF87a", gif("GIF87a", 1920, 1080), PictureKind::gif, Size{1920, 1080}},
      {"GIF89a", gif("GIF89a", 0x0102, 0x0201), PictureKind::gif, Size{0x0102, 0x0201}},
      {"a GIF of 0x0", gif("GIF89a", 0, 0), none, std::nullopt},
      {"GIF88a", gif("GIF88a", 1920, 1080), none, std::nullopt},
      // WebP
      {"WebP", bytes({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}), PictureKind::webp,
       std::nullopt},
      {"an extended WebP", webp(vp8x(1920, 1080)), PictureKind::webp, Size{1920, 1080}},
      {"an extended WebP wider than any screen", webp(vp8x(65536, 1080)), none, std::nullopt},
      {"a lossless WebP", webp(vp8l(0x0102, 0x0201)), PictureKind::webp, Size{0x0102, 0x0201}},
      {"a lossy WebP, scaled", webp(vp8(0xC000 | 1920, 0x4000 | 1080)), PictureKind::webp,
       Size{1920, 1080}},
      {"a lossy WebP 0 wide", webp(vp8(0, 1080)), none, std::nullopt},
      {"a RIFF that is no WebP", bytes({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}), none,
       std::nullopt},
      // TIFF and JPEG XR: no size read.
      {"JPEG XR", bytes({'I', 'I', 0xBC, 0x01}), PictureKind::jxr, std::nullopt},
      {"TIFF, Intel", bytes({'I', 'I', '*', 0}), PictureKind::tiff, std::nullopt},
      {"TIFF, Motorola", bytes({'M', 'M', 0, '*'}), PictureKind::tiff, std::nullopt},
      // Other files
      {"text", bytes({'h', 'e', 'l', 'l', 'o'}), none, std::nullopt},
      {"a Matroska recording", bytes({0x1A, 0x45, 0xDF, 0xA3}), none, std::nullopt},
      {"nothing", {}, none, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto head = exactCopy(c.head.data(), c.head.size());
    const PictureHead read = readPictureHead(head.get(), c.head.size());
    EXPECT_EQ(read.kind, c.kind);
    // The flag and the kind must agree: a file is a picture exactly when its kind is not `none`.
    EXPECT_EQ(read.picture, c.kind != none);
    // Must stop the test on a mismatch, because the size is dereferenced below on the strength of
    // the expected one alone.
    ASSERT_EQ(read.size.has_value(), c.size.has_value());
    if (c.size) {
      EXPECT_EQ(read.size->width, c.size->first);
      EXPECT_EQ(read.size->height, c.size->second);
    }
  }
  // A null head must be refused before any byte is read, even when the count claims eight.
  EXPECT_EQ(readPictureHead(nullptr, 8).kind, none);
}

TEST(PictureTest, OnlyAFrameGivesAJpegItsSize) {
  // Every marker from C0 to CF, with a frame's bytes, before a true frame.
  const int kFrames[] = {0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7,
                         0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF};
  // C4, C8 and CC lie in the range without being frames. C4 holds Huffman tables, for example, and
  // taking it for a frame would read a size out of table data.
  for (int marker = 0xC0; marker <= 0xCF; ++marker) {
    SCOPED_TRACE(marker);
    // The first segment has a valid length under every marker, so a reader that rightly skips it
    // lands on the second frame and reports 1920x1080; one that takes it reports 1234x567.
    const Bytes head = kSoi + frame(marker, 1234, 567) + frame(0xC0, 1920, 1080);
    const bool isFrame =
        std::find(std::begin(kFrames), std::end(kFrames), marker) != std::end(kFrames);
    const PictureHead read = readPictureHead(head.data(), head.size());
    ASSERT_TRUE(read.size.has_value());
    EXPECT_EQ(read.size->width, isFrame ? 1234U : 1920U);
    EXPECT_EQ(read.size->height, isFrame ? 567U : 1080U);
  }
}

TEST(PictureTest, AFileIsWholeWhenItsOwnEndSaysSo) {
  const Bytes tiny(std::begin(host::kTinyPicture), std::end(host::kTinyPicture));
  // Whole copies of the scan are added until it is at least twice as long as the head that is
  // read, so the end marker can be seen only in the tail.
  const Bytes longScan = [] {
    Bytes scan;
    while (scan.size() < 2 * kPictureHeadBytes) scan.insert(scan.end(), kScan.begin(), kScan.end());
    return scan;
  }();
  const Bytes bmpHead = bmp(40, 3, 2);
  const Bytes bmpPixels = Bytes(bmpPixelBytes(3, 2), 0x5A);
  // The file header's stated size and pixel offset, each rewritten.
  const auto bmpStating = [&](std::int64_t fileSize, std::int64_t pixelsAt) {
    Bytes file = bmpHead + bmpPixels;
    const Bytes size = littleEndian(fileSize, 4);
    const Bytes at = littleEndian(pixelsAt, 4);
    std::copy(size.begin(), size.end(), file.begin() + 2);
    std::copy(at.begin(), at.end(), file.begin() + 10);
    return file;
  };
  struct Case {
    const char* what;
    Bytes file;
    Wholeness expected;
  };
  // An end marker alone is not enough. FF D9 can be the last bytes of a table, and 00 3B the end
  // of a GIF's screen header or of its colours (0x82 announces eight, 24 bytes: 21 and then 3).
  // The file must also have a usable size and its image data. Bytes after the stated end are
  // accepted for a BMP but not for a WebP. TIFF and JPEG XR give bySizeHeld, since their bytes do
  // not settle it.
  const std::vector<Case> kCases = {
      {"the stand-in tool's PNG", tiny, Wholeness::whole},
      {"a PNG whose first chunk is no IHDR",
       first(tiny, 8) + pngChunk("IDAT", Bytes(10, 0x78)) + pngChunk("IDAT", Bytes(10, 0x9C)) +
           pngChunk("IEND", {}),
       Wholeness::notWhole},
      {"a PNG without an IDAT", first(png(1920, 1080), 33) + pngChunk("IEND", {}),
       Wholeness::notWhole},
      {"a PNG 0 wide, with its end", png(0, 1080), Wholeness::notWhole},
      {"a JPEG longer than the bytes read",
       kSoi + kJfif + frame(0xC0, 1920, 1080) + kHuffmanDc + kScanHeader + longScan + kEoi,
       Wholeness::whole},
      {"a JPEG whose scan begins past the bytes read",
       kSoi + kJfif + frame(0xC0, 1920, 1080) + segment(0xFE, Bytes(65000, 'x')) +
           segment(0xFE, Bytes(65000, 'y')) + kHuffmanDc + kScanHeader + longScan + kEoi,
       Wholeness::whole},
      {"a JPEG cut after a table after its frame that ends in FF D9",
       kSoi + kJfif + frame(0xC0, 1920, 1080) + segment(0xDB, bytes({0x00, 0x10, 0xFF, 0xD9})),
       Wholeness::notWhole},
      {"a JPEG ended before its scan", kSoi + kJfif + frame(0xC0, 1920, 1080) + kHuffmanDc + kEoi,
       Wholeness::notWhole},
      {"a JPEG without a frame, with its end",
       kSoi + kJfif + kQuantisation + kHuffmanDc + kScanHeader + kScan + kEoi, Wholeness::notWhole},
      {"a JPEG 0 high, with its end",
       kSoi + kJfif + frame(0xC0, 1920, 0) + kScanHeader + kScan + kEoi, Wholeness::notWhole},
      {"a BMP with bytes after its stated end", bmpFile(40, 3, 2) + bytes({0, 0}),
       Wholeness::whole},
      {"a BMP stating its end where its pixels begin",
       bmpStating(static_cast<std::int64_t>(bmpHead.size()), 54), Wholeness::notWhole},
      {"a BMP whose pixels begin within its headers",
       bmpStating(static_cast<std::int64_t>(bmpHead.size() + bmpPixels.size()), 40),
       Wholeness::notWhole},
      {"a GIF cut after a screen whose last bytes are 00 3B",
       text("GIF89a") + littleEndian(1920, 2) + littleEndian(1080, 2) + bytes({0x00, 0x00, 0x3B}),
       Wholeness::notWhole},
      {"a GIF cut after eight colours, the last ending in 00 3B",
       text("GIF89a") + littleEndian(1920, 2) + littleEndian(1080, 2) + bytes({0x82, 0, 0}) +
           Bytes(21, 0x40) + bytes({0x10, 0x00, 0x3B}),
       Wholeness::notWhole},
      {"a WebP with bytes after its RIFF", webp(vp8l(1920, 1080)) + bytes({0, 0}),
       Wholeness::notWhole},
      {"a RIFF too short to hold a chunk", bytes({'R', 'I', 'F', 'F', 4, 0, 0, 0}) + text("WEBP"),
       Wholeness::notWhole},
      {"TIFF, Intel", kTiffIntel, Wholeness::bySizeHeld},
      {"TIFF, Motorola", kTiffMotorola, Wholeness::bySizeHeld},
      {"JPEG XR", kJpegXr, Wholeness::bySizeHeld},
      {"text", text("hello"), Wholeness::notWhole},
      {"nothing", {}, Wholeness::notWhole},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_STREQ(nameOf(judge(c.file)), nameOf(c.expected));
  }
}

TEST(PictureTest, APictureIsWholeOnlyOnceItsLastByteIsWritten) {
  // Every start of a whole picture, as a tool writing it in pieces leaves
  // the file at each write: not whole until the last byte.
  struct Case {
    const char* what;
    Bytes file;
  };
  // TIFF and JPEG XR are left out because judge() answers bySizeHeld for them, never whole. The
  // camera's JPEG matters most here: one of its cuts ends on the FF D9 of the thumbnail inside its
  // Exif data.
  const Case kCases[] = {
      {"PNG", png(1920, 1080)},
      {"a camera's JPEG", kCameraJpeg},
      {"a progressive JPEG", kProgressiveJpeg},
      {"BMP", bmpFile(40, 3, 2)},
      {"BMP, oldest header", bmpFile(12, 2, 3)},
      {"GIF87a", gif("GIF87a", 1920, 1080)},
      {"GIF89a", gif("GIF89a", 2, 2)},
      {"an extended WebP", webp(vp8x(1920, 1080))},
      {"a lossless WebP", webp(vp8l(1920, 1080))},
      {"a lossy WebP", webp(vp8(1920, 1080))},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Runs from the empty file to one byte short of the whole, each cut with its own head and
    // tail, so the tail slides over every byte that could pass for an end.
    for (std::size_t count = 0; count < c.file.size(); ++count) {
      SCOPED_TRACE(count);
      EXPECT_STREQ(nameOf(judge(first(c.file, count))), nameOf(Wholeness::notWhole));
    }
    // Without this check, a judge that refused everything would pass the loop above.
    EXPECT_STREQ(nameOf(judge(c.file)), nameOf(Wholeness::whole));
  }
}

TEST(PictureTest, BytesThatCannotBeTheFilesAreNotWhole) {
  const Bytes picture(std::begin(host::kTinyPicture), std::end(host::kTinyPicture));
  const Bytes& tiff = kTiffIntel;
  // Needs a picture of at least kPictureTailBytes bytes; with a smaller one the pointer would fall
  // before the buffer.
  const unsigned char* pictureTail = picture.data() + picture.size() - kPictureTailBytes;
  // The pointers borrow from the two buffers above and own nothing. Counts and file size are given
  // apart from them, so that a case can state numbers that contradict each other.
  struct Case {
    const char* what;
    const Bytes* file;
    const unsigned char* head;
    std::size_t headCount;
    std::uint64_t fileSize;
    const unsigned char* tail;
    std::size_t tailCount;
    Wholeness expected;
  };
  // A null pointer comes with a count that is not 0, so the pointer itself has to be checked. In
  // the last case the head's 4 bytes fit a file of 8 but the tail's 10 do not, so even a TIFF gets
  // notWhole instead of bySizeHeld.
  const Case kCases[] = {
      {"a PNG as it is", &picture, picture.data(), picture.size(), picture.size(), pictureTail,
       kPictureTailBytes, Wholeness::whole},
      {"a PNG without its head", &picture, nullptr, picture.size(), picture.size(), pictureTail,
       kPictureTailBytes, Wholeness::notWhole},
      {"a PNG without its tail", &picture, picture.data(), picture.size(), picture.size(), nullptr,
       kPictureTailBytes, Wholeness::notWhole},
      {"a PNG's head longer than the file", &picture, picture.data(), picture.size(),
       picture.size() - 1, pictureTail, kPictureTailBytes, Wholeness::notWhole},
      {"a TIFF as it is", &tiff, tiff.data(), tiff.size(), tiff.size(), tiff.data(), tiff.size(),
       Wholeness::bySizeHeld},
      {"a TIFF's tail longer than the file", &tiff, tiff.data(), 4, 8, tiff.data(), tiff.size(),
       Wholeness::notWhole},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The head is always parsed from the real, complete bytes, so kind and size are good in each
    // case and a refusal can come only from the pointers and counts passed next.
    const PictureHead read = readPictureHead(c.file->data(), c.file->size());
    EXPECT_STREQ(nameOf(pictureWhole(read, c.head, c.headCount, c.fileSize, c.tail, c.tailCount)),
                 nameOf(c.expected));
  }
}

TEST(PictureTest, ALineTooLongForTheBoxKeepsItsStartAndEnd) {
  struct Case {
    std::string text;
    std::size_t characters;
    std::string fitted;
  };
  // The gap takes three characters and the rest is shared, the start getting the odd one: 20
  // leaves 17, so 9 from the start and 8 from the end. With 7 it is two and two, with 4 one and
  // none. At 3 or fewer no gap is drawn and the line is simply cut.
  const Case kCases[] = {
      {"short.png", 48, "short.png"},
      {std::string(48, 'a'), 48, std::string(48, 'a')},
      {"Rocket League 2027-06-15 02-31-07.png", 20, "Rocket Le...1-07.png"},
      // Characters, not bytes: a snowman is one.
      {"\xE2\x98\x83\xE2\x98\x83\xE2\x98\x83\xE2\x98\x83\xE2\x98\x83", 4, "\xE2\x98\x83..."},
      {"caf\xC3\xA9 caf\xC3\xA9", 7, "ca...f\xC3\xA9"},
      {"abcdef", 2, "ab"},
      // Room for the gap alone: the start, not a gap with nothing beside it.
      {"abcdef", 3, "abc"},
      {"abcdef", 4, "a..."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const std::string fitted = fitLine(c.text, c.characters);
    EXPECT_EQ(fitted, c.fitted);
    // Counts characters, as the limit does: the fitted snowman line is 6 bytes long but 4
    // characters, and so just fits.
    EXPECT_LE(characterCount(fitted), c.characters);
  }
}

}  // namespace
}  // namespace kestav::test
