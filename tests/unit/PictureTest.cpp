// Telling pictures from other files by name and first bytes, reading their
// size, and cutting a notice's line to the toast box.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Notice.h"
#include "Picture.h"
#include "TinyPicture.h"

namespace kestav::test {
namespace {

// Takes ints so that character literals, constants and shifted values can share one braced list; a
// braced list of unsigned char would reject the computed ones as narrowing. The cast keeps the low
// eight bits of each value.
std::vector<unsigned char> bytes(std::initializer_list<int> values) {
  std::vector<unsigned char> result;
  for (const int value : values) result.push_back(static_cast<unsigned char>(value));
  return result;
}

// The left side is taken by value, so appending to it leaves the caller's vector unchanged.
std::vector<unsigned char> operator+(std::vector<unsigned char> a,
                                     const std::vector<unsigned char>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(PictureTest, ANameIsAPicturesByItsExtensionInAnyCase) {
  for (const char* name : {"a.png", "a.PNG", "Rocket League 2027.jpg", "b.jpeg", "c.bmp", "d.jxr",
                           "e.webp", "f.tif", "g.tiff", "h.gif", "sub\\i.Png"}) {
    EXPECT_TRUE(hasPictureName(name)) << name;
  }
  // Only the last extension counts, so shot.png.tmp is refused, and a name must stand before the
  // dot, so .png alone is refused too.
  for (const char* name : {"", ".png", "recording.mkv", "desktop.ini", "shot.png.tmp",
                           "~capture.tmp", "png", "a.pngx", "a.jp", "clip.mp4"}) {
    EXPECT_FALSE(hasPictureName(name)) << name;
  }
}

TEST(PictureTest, FirstBytesSayWhetherAndHowLarge) {
  const std::vector<unsigned char> tiny(std::begin(host::kTinyPicture),
                                        std::end(host::kTinyPicture));
  // Width and height follow the 16 fixed bytes, high byte first: 1920 is written as 00 00 07 80.
  const auto png = [](int width, int height) {
    return bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'}) +
           bytes({width >> 24, (width >> 16) & 0xFF, (width >> 8) & 0xFF, width & 0xFF,
                  height >> 24, (height >> 16) & 0xFF, (height >> 8) & 0xFF, height & 0xFF});
  };
  // A JPEG with an APP0 segment before its start of frame (1920x1080).
  const std::vector<unsigned char> jpeg =
      bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}) +
      bytes({0xFF, 0xFF, 0xC0, 0, 17, 8, 0x04, 0x38, 0x07, 0x80, 3});
  // Builds a 14-byte file header, then the info header's size, the width and the height, 26 bytes
  // in all.
  const auto bmp = [](int header, int width, int height) {
    std::vector<unsigned char> head = bytes({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0});
    for (const int value : {header, width, height}) {
      // A negative height wraps to its two's complement bits: -720 becomes FFFFFD30 and is stored
      // low byte first as 30 FD FF FF.
      const auto word = static_cast<unsigned>(value);
      head = head + bytes({static_cast<int>(word & 0xFF), static_cast<int>((word >> 8) & 0xFF),
                           static_cast<int>((word >> 16) & 0xFF), static_cast<int>(word >> 24)});
    }
    return head;
  };
  struct Case {
    const char* what;
    std::vector<unsigned char> head;
    bool picture;
    // Empty when no size is expected, which also holds for pictures recognised by their signature
    // alone.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
  };
  // The 20-byte cut of the PNG keeps the width at bytes 16 to 19 but loses the height, so no size
  // may be reported. The JPEG cut at 12 bytes ends inside its APP0 segment. The whole JPEG has an
  // extra FF before its C0 marker, which must be skipped, and stores height before width.
  const std::vector<Case> kCases = {
      {"the stand-in tool's PNG", tiny, true, std::pair{1U, 1U}},
      {"a 1920x1080 PNG", png(1920, 1080), true, std::pair{1920U, 1080U}},
      {"a PNG cut before its size", std::vector<unsigned char>(tiny.begin(), tiny.begin() + 20),
       true, std::nullopt},
      {"a JPEG after its metadata", jpeg, true, std::pair{1920U, 1080U}},
      {"a JPEG cut in its metadata", std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + 12),
       true, std::nullopt},
      {"a bottom-up BMP", bmp(40, 2560, 1440), true, std::pair{2560U, 1440U}},
      {"a top-down BMP", bmp(124, 1280, -720), true, std::pair{1280U, 720U}},
      {"BM and a header no bitmap has", bmp(41, 10, 10), false, std::nullopt},
      {"JPEG XR", bytes({'I', 'I', 0xBC, 0x01}), true, std::nullopt},
      {"WebP", bytes({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}), true, std::nullopt},
      {"a RIFF that is no WebP", bytes({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}), false,
       std::nullopt},
      {"TIFF, Intel", bytes({'I', 'I', '*', 0}), true, std::nullopt},
      {"TIFF, Motorola", bytes({'M', 'M', 0, '*'}), true, std::nullopt},
      {"GIF", bytes({'G', 'I', 'F', '8', '9', 'a'}), true, std::nullopt},
      {"text", bytes({'h', 'e', 'l', 'l', 'o'}), false, std::nullopt},
      {"a Matroska recording", bytes({0x1A, 0x45, 0xDF, 0xA3}), false, std::nullopt},
      {"nothing", {}, false, std::nullopt},
      {"half a PNG signature", bytes({0x89, 'P', 'N'}), false, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // For the empty case data() may be null, with a length of zero.
    const PictureHead head = readPictureHead(c.head.data(), c.head.size());
    EXPECT_EQ(head.picture, c.picture);
    // Stops the test on a mismatch, because the checks below dereference head.size.
    ASSERT_EQ(head.size.has_value(), c.size.has_value());
    if (c.size) {
      EXPECT_EQ(head.size->width, c.size->first);
      EXPECT_EQ(head.size->height, c.size->second);
    }
  }
}

TEST(PictureTest, ALineTooLongForTheBoxKeepsItsStartAndEnd) {
  struct Case {
    std::string text;
    std::size_t characters;
    std::string fitted;
  };
  // The three dots count towards the limit, and an odd character left over goes to the start: 20
  // leaves 17, split into 9 and 8. A limit of 4 leaves one character for the start and none for
  // the end; a limit of 2 has no room for the dots, so the text is simply cut.
  const Case kCases[] = {
      {"short.png", 48, "short.png"},
      {std::string(48, 'a'), 48, std::string(48, 'a')},
      {"Rocket League 2027-06-15 02-31-07.png", 20, "Rocket Le...1-07.png"},
      // Characters, not bytes: a snowman is one.
      {"\xE2\x98\x83\xE2\x98\x83\xE2\x98\x83\xE2\x98\x83\xE2\x98\x83", 4, "\xE2\x98\x83..."},
      {"caf\xC3\xA9 caf\xC3\xA9", 7, "ca...f\xC3\xA9"},
      {"abcdef", 2, "ab"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const std::string fitted = fitLine(c.text, c.characters);
    EXPECT_EQ(fitted, c.fitted);
    // Counted in characters: the fitted snowman line is 6 bytes long but 4 characters.
    EXPECT_LE(characterCount(fitted), c.characters);
  }
}

}  // namespace
}  // namespace kestav::test
