// A PNG read with Windows Imaging Component: one written by writePngWithWic
// comes back pixel for pixel in red, green and blue, opaque (the writer
// leaves alpha out); a file that is missing, no picture, a picture of
// another kind or a PNG cut short gives a sentence and changes nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "kestavimgui/WicPng.h"

namespace kestav::test {
namespace {

class WicPngTest : public ::testing::Test {
 protected:
  WicPngTest() { std::filesystem::create_directories(folder); }
  ~WicPngTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  WicPngTest(const WicPngTest&) = delete;
  WicPngTest& operator=(const WicPngTest&) = delete;

  static void writeBytes(const std::filesystem::path& path,
                         const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("kestav-wic-png-" + std::to_string(GetCurrentProcessId()));
};

// Odd sides, so that rows are no multiple of four bytes in the file's
// 24-bit pixels; every pixel its own colour, alpha below one.
std::vector<unsigned char> picture(int width, int height) {
  std::vector<unsigned char> rgba(static_cast<std::size_t>(width) *
                                  static_cast<std::size_t>(height) * 4);
  for (std::size_t pixel = 0; pixel < rgba.size() / 4; ++pixel) {
    rgba[pixel * 4] = static_cast<unsigned char>(pixel * 7);
    rgba[pixel * 4 + 1] = static_cast<unsigned char>(255 - pixel * 3);
    rgba[pixel * 4 + 2] = static_cast<unsigned char>(pixel * 13 + 1);
    rgba[pixel * 4 + 3] = static_cast<unsigned char>(pixel * 5);
  }
  return rgba;
}

TEST_F(WicPngTest, APngWrittenReadsBackAsItsPixelsOpaque) {
  constexpr int kWidth = 7;
  constexpr int kHeight = 5;
  const std::vector<unsigned char> written = picture(kWidth, kHeight);
  const std::filesystem::path path = folder / "picture.png";
  ASSERT_EQ(writePngWithWic(path, kWidth, kHeight, written), "");
  int width = 0;
  int height = 0;
  std::vector<unsigned char> read;
  ASSERT_EQ(readPngWithWic(path, width, height, read), "");
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, kHeight);
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t pixel = 0; pixel < written.size() / 4; ++pixel) {
    SCOPED_TRACE("pixel " + std::to_string(pixel));
    EXPECT_EQ(read[pixel * 4], written[pixel * 4]);
    EXPECT_EQ(read[pixel * 4 + 1], written[pixel * 4 + 1]);
    EXPECT_EQ(read[pixel * 4 + 2], written[pixel * 4 + 2]);
    EXPECT_EQ(read[pixel * 4 + 3], 255U);
  }
}

// A 2x2 BMP of 24-bit pixels, which WIC reads as well as a PNG.
std::vector<unsigned char> bmpFile() {
  std::vector<unsigned char> bytes;
  const auto put = [&bytes](std::uint32_t value, int size) {
    for (int at = 0; at < size; ++at)
      bytes.push_back(static_cast<unsigned char>(value >> (8 * at)));
  };
  constexpr std::uint32_t kRowBytes = 8;  // 2 pixels of 3 bytes, padded to 4
  bytes.push_back('B');
  bytes.push_back('M');
  put(54 + 2 * kRowBytes, 4);  // the file's size
  put(0, 4);
  put(54, 4);  // where the pixels start
  put(40, 4);  // BITMAPINFOHEADER
  put(2, 4);
  put(2, 4);
  put(1, 2);   // planes
  put(24, 2);  // bits a pixel
  put(0, 4);   // no compression
  put(2 * kRowBytes, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (std::uint32_t at = 0; at < 2 * kRowBytes; ++at)
    bytes.push_back(static_cast<unsigned char>(at * 20));
  return bytes;
}

TEST_F(WicPngTest, WhatIsNoWholePngGivesASentenceAndChangesNothing) {
  const std::filesystem::path whole = folder / "whole.png";
  ASSERT_EQ(writePngWithWic(whole, 64, 48, picture(64, 48)), "");
  std::ifstream in(whole, std::ios::binary);
  std::vector<unsigned char> png{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
  in.close();
  // Its header and the start of its pixels.
  png.resize(png.size() / 2);

  struct Case {
    const char* what;
    const char* name;
    std::vector<unsigned char> bytes;
    bool made;
    const char* sentence;
  };
  const Case kCases[] = {
      {"a missing file", "missing.png", {}, false, "CreateDecoderFromFilename"},
      {"a text file",
       "text.png",
       {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', '\n'},
       true,
       "CreateDecoderFromFilename"},
      {"a BMP", "picture.png", bmpFile(), true, "is a picture of another kind, not a PNG"},
      {"a PNG cut short", "short.png", png, true, "failed (0x"},
  };
  for (const Case& refused : kCases) {
    SCOPED_TRACE(refused.what);
    const std::filesystem::path path = folder / refused.name;
    if (refused.made) writeBytes(path, refused.bytes);
    int width = -1;
    int height = -2;
    std::vector<unsigned char> rgba{1, 2, 3};
    const std::string failure = readPngWithWic(path, width, height, rgba);
    EXPECT_EQ(failure.rfind("cannot read the PNG: ", 0), 0U) << failure;
    EXPECT_NE(failure.find(refused.sentence), std::string::npos) << failure;
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -2);
    EXPECT_EQ(rgba, (std::vector<unsigned char>{1, 2, 3}));
  }
}

}  // namespace
}  // namespace kestav::test
