// A frame drawn without a display: the window's pixels where the window is,
// the clear colour elsewhere, the top row first, the button's text drawn
// with the font atlas, and the frame saved as a PNG that zlib reads back.
#include <gtest/gtest.h>
#include <imgui.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kestavimgui/OffscreenFrame.h"
#include "kestavimgui/PngFile.h"

namespace kestav::test {
namespace {

using Pixel = std::array<unsigned char, 4>;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
// Opaque blue: no colour of ImGui's dark style.
const ImVec4 kClear(0, 0, 1, 1);
const Pixel kClearPixel = {0, 0, 255, 255};

Pixel pixelAt(const OffscreenFrame& frame, int x, int y) {
  const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                   static_cast<std::size_t>(x)) *
                  4;
  return {frame.rgba[at], frame.rgba[at + 1], frame.rgba[at + 2], frame.rgba[at + 3]};
}

class OffscreenFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(kWidth, kHeight);
    io.DeltaTime = 1.0F / 60;
    // The frame is built before any OpenGL exists, as the host builds it.
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // A window in the top-left quarter with a button in it.
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kWidth / 2.0F, kHeight / 2.0F));
    ImGui::Begin("Page");
    ImGui::Button("Go");
    buttonMin_ = ImGui::GetItemRectMin();
    buttonMax_ = ImGui::GetItemRectMax();
    ImGui::End();
    ImGui::Render();
  }
  void TearDown() override { ImGui::DestroyContext(context_); }

  ImGuiContext* context_ = nullptr;
  ImVec2 buttonMin_;
  ImVec2 buttonMax_;
};

TEST_F(OffscreenFrameTest, DrawsTheWindowWhereItIsTopRowFirst) {
  ImDrawData& data = *ImGui::GetDrawData();
  const ImTextureID atlasTexture = ImGui::GetIO().Fonts->TexID;
  const OffscreenFrame frame = drawOffscreen(data, kWidth, kHeight, kClear);
  ASSERT_EQ(frame.error, "");
  ASSERT_EQ(frame.width, kWidth);
  ASSERT_EQ(frame.height, kHeight);
  ASSERT_EQ(frame.rgba.size(), static_cast<std::size_t>(kWidth * kHeight * 4));

  // Inside the window (top left) ImGui's colours; the other three quarters
  // are the clear colour: a picture upside down fails both.
  struct Case {
    int x;
    int y;
    bool window;
  };
  const Case kCases[] = {{kWidth / 4, kHeight / 4, true},
                         {kWidth / 4, kHeight * 3 / 4, false},
                         {kWidth * 3 / 4, kHeight / 4, false},
                         {kWidth * 3 / 4, kHeight * 3 / 4, false}};
  for (const Case& spot : kCases) {
    SCOPED_TRACE(std::to_string(spot.x) + ", " + std::to_string(spot.y));
    if (spot.window) {
      EXPECT_NE(pixelAt(frame, spot.x, spot.y), kClearPixel);
    } else {
      EXPECT_EQ(pixelAt(frame, spot.x, spot.y), kClearPixel);
    }
  }

  // The button's label is drawn with the atlas's glyphs: light pixels on
  // the dark button, which a missing font texture would leave dark.
  int light = 0;
  for (int y = static_cast<int>(buttonMin_.y); y < static_cast<int>(buttonMax_.y); ++y) {
    for (int x = static_cast<int>(buttonMin_.x); x < static_cast<int>(buttonMax_.x); ++x) {
      const Pixel pixel = pixelAt(frame, x, y);
      light += pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200 ? 1 : 0;
    }
  }
  EXPECT_GT(light, 5);

  // The frame and the atlas name the texture they named before.
  EXPECT_EQ(ImGui::GetIO().Fonts->TexID, atlasTexture);
  for (int list = 0; list < data.CmdListsCount; ++list) {
    for (const ImDrawCmd& command : data.CmdLists[list]->CmdBuffer) {
      EXPECT_EQ(command.TextureId, atlasTexture);
    }
  }
  // And the same frame draws the same picture again.
  EXPECT_EQ(drawOffscreen(data, kWidth, kHeight, kClear).rgba, frame.rgba);
}

TEST_F(OffscreenFrameTest, RefusesSizesItCannotDraw) {
  struct Case {
    int width;
    int height;
  };
  const Case kCases[] = {{0, kHeight}, {kWidth, -1}, {20000, kHeight}};
  for (const Case& size : kCases) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const OffscreenFrame frame =
        drawOffscreen(*ImGui::GetDrawData(), size.width, size.height, kClear);
    EXPECT_NE(frame.error.find(std::to_string(size.width) + "x" + std::to_string(size.height)),
              std::string::npos)
        << frame.error;
    EXPECT_TRUE(frame.rgba.empty());
  }
}

std::uint32_t bigEndian(const std::vector<unsigned char>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// The PNG as a viewer reads it: signature, chunks with their CRCs, and the
// rows that zlib inflates from IDAT; RGB, the frame's pixels without alpha.
TEST_F(OffscreenFrameTest, SavesAPngThatZlibReadsBack) {
  const OffscreenFrame frame = drawOffscreen(*ImGui::GetDrawData(), kWidth, kHeight, kClear);
  ASSERT_EQ(frame.error, "");
  const std::vector<unsigned char> png = encodePng(frame.width, frame.height, frame.rgba);
  const std::vector<unsigned char> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_GT(png.size(), signature.size());
  ASSERT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));

  std::vector<std::string> types;
  std::vector<unsigned char> header;
  std::vector<unsigned char> compressed;
  for (std::size_t at = signature.size(); at < png.size();) {
    ASSERT_LE(at + 12, png.size());
    const std::uint32_t length = bigEndian(png, at);
    ASSERT_LE(at + 12 + length, png.size());
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    types.push_back(type);
    const uLong crc = crc32(crc32(0L, nullptr, 0), png.data() + at + 4, length + 4);
    EXPECT_EQ(bigEndian(png, at + 8 + length), crc) << type;
    const auto data = png.begin() + static_cast<std::ptrdiff_t>(at + 8);
    if (type == "IHDR") header.assign(data, data + length);
    if (type == "IDAT") compressed.insert(compressed.end(), data, data + length);
    at += 12 + length;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  ASSERT_EQ(header.size(), 13U);
  EXPECT_EQ(bigEndian(header, 0), static_cast<std::uint32_t>(kWidth));
  EXPECT_EQ(bigEndian(header, 4), static_cast<std::uint32_t>(kHeight));
  EXPECT_EQ(std::vector<unsigned char>(header.begin() + 8, header.end()),
            (std::vector<unsigned char>{8, 2, 0, 0, 0}));

  const std::size_t rowBytes = 1 + static_cast<std::size_t>(kWidth) * 3;
  std::vector<unsigned char> rows(rowBytes * kHeight);
  uLongf size = static_cast<uLongf>(rows.size());
  ASSERT_EQ(
      uncompress(rows.data(), &size, compressed.data(), static_cast<uLong>(compressed.size())),
      Z_OK);
  ASSERT_EQ(size, rows.size());
  for (int y = 0; y < kHeight; ++y) {
    ASSERT_EQ(rows[static_cast<std::size_t>(y) * rowBytes], 0) << "filter of row " << y;
    for (int x = 0; x < kWidth; ++x) {
      const Pixel pixel = pixelAt(frame, x, y);
      const unsigned char* saved = rows.data() + static_cast<std::size_t>(y) * rowBytes + 1 +
                                   static_cast<std::size_t>(x) * 3;
      ASSERT_EQ((Pixel{saved[0], saved[1], saved[2], pixel[3]}), pixel) << x << ", " << y;
    }
  }

  // Written as a file, the same bytes; a folder that does not exist is said.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("kestav-offscreen-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "page.png").string();
  ASSERT_EQ(writePng(path, frame.width, frame.height, frame.rgba), "");
  std::ifstream file(path, std::ios::binary);
  EXPECT_EQ(std::vector<unsigned char>(std::istreambuf_iterator<char>(file), {}), png);
  std::filesystem::remove_all(folder);
  EXPECT_NE(writePng((folder / "page.png").string(), frame.width, frame.height, frame.rgba), "");
}

TEST(PngFileTest, RefusesPixelsThatDoNotFillThePicture) {
  const std::vector<unsigned char> pixels(std::size_t{2} * 2 * 4, 0x80);
  EXPECT_FALSE(encodePng(2, 2, pixels).empty());
  EXPECT_TRUE(encodePng(2, 3, pixels).empty());
  EXPECT_TRUE(encodePng(0, 2, pixels).empty());
  EXPECT_NE(writePng("unwritten.png", 3, 2, pixels), "");
}

}  // namespace
}  // namespace kestav::test
