// The game's window under Wine. With an X display (the run under xvfb-run):
// a picture set as the frame is what a plug-in's draw callback on ImGui's
// background list finds in the render target, as it would in the game (the
// device through the font atlas's view, then the immediate context, the
// bound target and its texture), pixel for pixel and before ImGui's windows
// are drawn over it; the frame read back after shows them over it; a new
// size reaches the window and the buffers; and what a callback leaves
// unreleased shows in the device's foreign references. Without a display,
// and with what create refuses: a sentence, and nothing left behind.
#include <windows.h>
// After windows.h, which declares what they use.
#include <d3d11.h>
#include <imgui.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kestavimgui/GameWindow.h"
#include "kestavimgui/OffscreenFrame.h"

namespace kestav::test {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

std::size_t byteCount(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// A picture in which every pixel differs from every other (for up to 65,536
// pixels), so that one out of place shows: its number in the picture in red
// and green, and blue from where it is.
std::vector<unsigned char> distinctPicture(int width, int height) {
  std::vector<unsigned char> rgba(byteCount(width, height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int index = y * width + x;
      unsigned char* pixel = &rgba[static_cast<std::size_t>(index) * 4];
      pixel[0] = static_cast<unsigned char>(index & 0xFF);
      pixel[1] = static_cast<unsigned char>(index >> 8 & 0xFF);
      pixel[2] = static_cast<unsigned char>((x * 37 + y * 11) & 0xFF);
      pixel[3] = 255;
    }
  }
  return rgba;
}

bool sameColour(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                std::size_t pixel) {
  return std::memcmp(&a[pixel * 4], &b[pixel * 4], 3) == 0;
}

// How many pixels of `seen` differ from `expected` in red, green or blue.
std::size_t pixelsDiffering(const std::vector<unsigned char>& seen,
                            const std::vector<unsigned char>& expected) {
  std::size_t differing = 0;
  for (std::size_t pixel = 0; pixel < expected.size() / 4; ++pixel) {
    if (!sameColour(seen, expected, pixel)) ++differing;
  }
  return differing;
}

// What a plug-in's draw callback leaves unreleased.
enum class Leak { kNothing, kStagingTexture, kDevice, kTargetView, kTargetTexture };

// What the test's draw callback did and found.
struct Copy {
  Leak leak = Leak::kNothing;
  bool ran = false;
  std::string error;
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
  // What it left unreleased, for the test to release.
  IUnknown* leaked = nullptr;
};

// A draw callback written as a plug-in writes one: it knows nothing of the
// window, finds the device through the font atlas's texture view, and the
// frame through the render target bound when it runs; it copies the
// target's texture into a staging texture, reads that, and releases
// everything it was handed (but what it is told to leak).
void copyRenderTarget(const ImDrawList* /*list*/, const ImDrawCmd* command) {
  Copy& copy = *static_cast<Copy*>(command->UserCallbackData);
  copy.ran = true;
  auto* fontView = static_cast<ID3D11ShaderResourceView*>(ImGui::GetIO().Fonts->TexID);
  if (fontView == nullptr) {
    copy.error = "the font atlas names no texture view";
    return;
  }
  ID3D11Device* device = nullptr;
  fontView->GetDevice(&device);
  ID3D11DeviceContext* context = nullptr;
  device->GetImmediateContext(&context);
  ID3D11RenderTargetView* target = nullptr;
  context->OMGetRenderTargets(1, &target, nullptr);
  ID3D11Resource* resource = nullptr;
  ID3D11Texture2D* texture = nullptr;
  ID3D11Texture2D* staging = nullptr;
  D3D11_TEXTURE2D_DESC description{};
  D3D11_MAPPED_SUBRESOURCE mapped{};
  if (target == nullptr) {
    copy.error = "no render target is bound";
  } else if (target->GetResource(&resource),
             FAILED(resource->QueryInterface(IID_ID3D11Texture2D,
                                             reinterpret_cast<void**>(&texture)))) {
    copy.error = "the render target is no 2D texture";
  } else {
    texture->GetDesc(&description);
    description.Usage = D3D11_USAGE_STAGING;
    description.BindFlags = 0;
    description.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    description.MiscFlags = 0;
    if (FAILED(device->CreateTexture2D(&description, nullptr, &staging))) {
      copy.error = "no staging texture";
    } else {
      context->CopyResource(staging, texture);
      if (FAILED(context->Map(staging, 0, D3D11_MAP_READ, 0, &mapped))) {
        copy.error = "the staging texture cannot be read";
      } else {
        copy.width = static_cast<int>(description.Width);
        copy.height = static_cast<int>(description.Height);
        copy.rgba.resize(byteCount(copy.width, copy.height));
        const std::size_t rowBytes = static_cast<std::size_t>(copy.width) * 4;
        for (UINT row = 0; row < description.Height; ++row) {
          std::memcpy(&copy.rgba[row * rowBytes],
                      static_cast<const unsigned char*>(mapped.pData) + row * mapped.RowPitch,
                      rowBytes);
        }
        context->Unmap(staging, 0);
      }
    }
  }
  // Released as it was had, but what is left to leak.
  const auto release = [&copy](IUnknown* object, Leak kept) {
    if (object == nullptr) return;
    if (copy.leak == kept) {
      copy.leaked = object;
    } else {
      object->Release();
    }
  };
  release(staging, Leak::kStagingTexture);
  if (texture != nullptr) texture->Release();
  release(resource, Leak::kTargetTexture);
  release(target, Leak::kTargetView);
  context->Release();
  release(device, Leak::kDevice);
}

// Where ImGui put the test's window, in pixels of the frame.
struct Rectangle {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  [[nodiscard]] bool holds(int x, int y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
};

class GameWindowTest : public ::testing::Test {
 protected:
  GameWindowTest() {
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    window = GameWindow::create(kWidth, kHeight, error);
  }
  ~GameWindowTest() override {
    window.reset();
    ImGui::DestroyContext();
  }
  GameWindowTest(const GameWindowTest&) = delete;
  GameWindowTest& operator=(const GameWindowTest&) = delete;

  void SetUp() override { ASSERT_NE(window, nullptr) << error; }

  // One frame as the game draws it: the backends' frames, ImGui's, the
  // callback first on the background list, a window of ImGui's over the
  // frame, and the present. Empty, or what present said.
  std::string drawFrame(Copy& copy) {
    window->newFrame();
    ImGui::NewFrame();
    ImDrawList* background = ImGui::GetBackgroundDrawList();
    background->AddCallback(copyRenderTarget, &copy);
    // ImGui 1.75 draws the background list only when it holds a vertex.
    background->PrimReserve(6, 4);
    background->PrimRect(ImVec2(0, 0), ImVec2(0, 0), 0);
    ImGui::SetNextWindowPos(ImVec2(9, 7));
    ImGui::SetNextWindowSize(ImVec2(40, 34));
    // Square corners: a rounded window leaves its corners' pixels as they
    // were.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0F);
    ImGui::Begin("Over the frame", nullptr, ImGuiWindowFlags_NoTitleBar);
    ImGui::PopStyleVar();
    ImGui::TextUnformatted("ImGui");
    const ImVec2 at = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    drawnWindow = {static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(at.x + size.x),
                   static_cast<int>(at.y + size.y)};
    ImGui::End();
    ImGui::Render();
    return window->present(ImGui::GetDrawData());
  }

  // That the callback found `picture` in the render target, whole.
  static void expectCopied(const Copy& copy, int width, int height,
                           const std::vector<unsigned char>& picture) {
    EXPECT_TRUE(copy.ran);
    EXPECT_EQ(copy.error, "");
    ASSERT_EQ(copy.width, width);
    ASSERT_EQ(copy.height, height);
    EXPECT_EQ(pixelsDiffering(copy.rgba, picture), 0U);
  }

  // That what was presented is `picture` with ImGui's window over it where
  // ImGui placed it, and nowhere else.
  void expectShownOverPicture(const std::vector<unsigned char>& picture, int width,
                              int height) const {
    const std::vector<unsigned char> shown = window->lastFrame();
    ASSERT_EQ(shown.size(), picture.size());
    std::size_t inside = 0;
    std::size_t changedInside = 0;
    std::size_t changedOutside = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool changed =
            !sameColour(shown, picture,
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x));
        if (drawnWindow.holds(x, y)) {
          ++inside;
          if (changed) ++changedInside;
        } else if (changed) {
          ++changedOutside;
        }
      }
    }
    EXPECT_GT(inside, 0U);
    EXPECT_EQ(changedOutside, 0U);
    // Its background, nearly opaque, changes every pixel that it covers
    // (the picture has none of its colour there).
    EXPECT_EQ(changedInside, inside);
  }

  std::string error;
  std::unique_ptr<GameWindow> window;
  Rectangle drawnWindow;
};

TEST_F(GameWindowTest, TheCallbackFindsThePictureAndTheFrameShowsImGuiOverIt) {
  // Before any picture, the frame is one of the window's own, of its size.
  Copy before;
  ASSERT_EQ(drawFrame(before), "");
  ASSERT_EQ(before.error, "");
  ASSERT_EQ(before.width, kWidth);
  ASSERT_EQ(before.height, kHeight);
  std::set<unsigned> colours;
  for (std::size_t at = 0; at < before.rgba.size(); at += 4) {
    colours.insert(unsigned{before.rgba[at]} << 16U | unsigned{before.rgba[at + 1]} << 8U |
                   before.rgba[at + 2]);
  }
  EXPECT_GE(colours.size(), 8U);

  const std::vector<unsigned char> picture = distinctPicture(kWidth, kHeight);
  ASSERT_EQ(window->setFrame(kWidth, kHeight, picture), "");
  Copy copy;
  ASSERT_EQ(drawFrame(copy), "");
  // The callback ran before ImGui's window was drawn: the picture alone.
  expectCopied(copy, kWidth, kHeight, picture);
  // What was presented has the window.
  expectShownOverPicture(picture, kWidth, kHeight);
}

TEST_F(GameWindowTest, SetFrameResizesTheWindowAndTheBuffers) {
  struct Size {
    int width;
    int height;
  };
  // Wider, then narrower and taller with odd sides, then back.
  const Size kSizes[] = {{80, 40}, {33, 71}, {kWidth, kHeight}};
  for (const Size& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const std::vector<unsigned char> picture = distinctPicture(size.width, size.height);
    ASSERT_EQ(window->setFrame(size.width, size.height, picture), "");
    EXPECT_EQ(window->width(), size.width);
    EXPECT_EQ(window->height(), size.height);
    Copy copy;
    ASSERT_EQ(drawFrame(copy), "");
    expectCopied(copy, size.width, size.height, picture);
    // The client area, as the Win32 backend measured it for ImGui.
    EXPECT_EQ(ImGui::GetIO().DisplaySize.x, static_cast<float>(size.width));
    EXPECT_EQ(ImGui::GetIO().DisplaySize.y, static_cast<float>(size.height));
    expectShownOverPicture(picture, size.width, size.height);
  }
}

TEST_F(GameWindowTest, SetFrameRefusesWhatIsNoPictureOfItsSizeAndKeepsTheFrame) {
  const std::vector<unsigned char> picture = distinctPicture(kWidth, kHeight);
  ASSERT_EQ(window->setFrame(kWidth, kHeight, picture), "");
  struct Case {
    const char* what;
    int width;
    int height;
    std::size_t bytes;
  };
  const Case kCases[] = {
      {"no columns", 0, kHeight, 0},
      {"no rows", kWidth, 0, 0},
      {"a negative side", -kWidth, kHeight, 0},
      {"a side beyond Direct3D's largest", 16385, 1, byteCount(16385, 1)},
      {"a byte short", 80, 40, byteCount(80, 40) - 1},
      {"a byte over", 80, 40, byteCount(80, 40) + 1},
  };
  for (const Case& refused : kCases) {
    SCOPED_TRACE(refused.what);
    EXPECT_NE(window->setFrame(refused.width, refused.height,
                               std::vector<unsigned char>(refused.bytes, 0x55)),
              "");
    EXPECT_EQ(window->width(), kWidth);
    EXPECT_EQ(window->height(), kHeight);
  }
  Copy copy;
  ASSERT_EQ(drawFrame(copy), "");
  expectCopied(copy, kWidth, kHeight, picture);
}

TEST_F(GameWindowTest, ForeignDeviceReferencesCountWhatACallbackLeaves) {
  struct Case {
    const char* what;
    Leak leak;
    // Whether the window lets go of its own buffers and views after the
    // frame (a setFrame of another size).
    bool resized;
    unsigned long references;
  };
  const Case kCases[] = {
      {"releases everything", Leak::kNothing, false, 0},
      {"releases everything, and the buffers are resized", Leak::kNothing, true, 0},
      {"leaves its staging texture", Leak::kStagingTexture, false, 1},
      {"leaves the device it found", Leak::kDevice, false, 1},
      // A reference more to the window's own view holds the device only
      // once the window's own is gone (as Wine counts).
      {"leaves the render target's view, and the buffers are resized", Leak::kTargetView, true, 1},
  };
  int width = kWidth;
  for (const Case& callback : kCases) {
    SCOPED_TRACE(callback.what);
    Copy copy;
    copy.leak = callback.leak;
    ASSERT_EQ(drawFrame(copy), "");
    ASSERT_EQ(copy.error, "");
    if (callback.resized) {
      width = width == kWidth ? kWidth + 16 : kWidth;
      ASSERT_EQ(window->setFrame(width, kHeight, distinctPicture(width, kHeight)), "");
    }
    EXPECT_EQ(window->foreignDeviceReferences(), callback.references);
    if (copy.leaked != nullptr) copy.leaked->Release();
    EXPECT_EQ(window->foreignDeviceReferences(), 0U);
  }
}

TEST_F(GameWindowTest, AResizeWhileACallbackHoldsTheBackBufferFailsInWordsAndKeepsTheFrame) {
  const std::vector<unsigned char> picture = distinctPicture(kWidth, kHeight);
  ASSERT_EQ(window->setFrame(kWidth, kHeight, picture), "");
  Copy holding;
  holding.leak = Leak::kTargetTexture;
  ASSERT_EQ(drawFrame(holding), "");
  ASSERT_NE(holding.leaked, nullptr);
  const std::string refused = window->setFrame(80, 40, distinctPicture(80, 40));
  EXPECT_NE(refused.find("(IDXGISwapChain::ResizeBuffers) failed (0x887A0001): something still "
                         "holds the back buffer"),
            std::string::npos)
      << refused;
  EXPECT_EQ(window->width(), kWidth);
  EXPECT_EQ(window->height(), kHeight);
  Copy copy;
  ASSERT_EQ(drawFrame(copy), "");
  expectCopied(copy, kWidth, kHeight, picture);

  holding.leaked->Release();
  const std::vector<unsigned char> wider = distinctPicture(80, 40);
  ASSERT_EQ(window->setFrame(80, 40, wider), "");
  Copy after;
  ASSERT_EQ(drawFrame(after), "");
  expectCopied(after, 80, 40, wider);
}

// The DirectX 11 backend keeps its state in globals: while the window has
// it, another window and a frame drawn off screen are refused, and the
// window draws on; after it, both may start it.
TEST_F(GameWindowTest, OneUserOfTheBackendAtATime) {
  const std::vector<unsigned char> picture = distinctPicture(kWidth, kHeight);
  ASSERT_EQ(window->setFrame(kWidth, kHeight, picture), "");
  std::string refused;
  EXPECT_EQ(GameWindow::create(kWidth, kHeight, refused), nullptr);
  EXPECT_NE(refused.find("ImGui's DirectX 11 backend is in use"), std::string::npos) << refused;
  window->newFrame();
  ImGui::NewFrame();
  ImGui::Render();
  const OffscreenFrame offscreen =
      drawOffscreen(*ImGui::GetDrawData(), kWidth, kHeight, ImVec4(0, 0, 0, 1));
  EXPECT_NE(offscreen.error.find("the DirectX 11 backend is in use by the game's window"),
            std::string::npos)
      << offscreen.error;
  Copy copy;
  ASSERT_EQ(drawFrame(copy), "");
  expectCopied(copy, kWidth, kHeight, picture);

  window.reset();
  // Without the window's Win32 backend, ImGui is told its display's size.
  ImGui::GetIO().DisplaySize = ImVec2(kWidth, kHeight);
  ImGui::NewFrame();
  ImGui::Render();
  EXPECT_EQ(drawOffscreen(*ImGui::GetDrawData(), kWidth, kHeight, ImVec4(0, 0, 0, 1)).error, "");
  std::string failure;
  window = GameWindow::create(kWidth, kHeight, failure);
  EXPECT_NE(window, nullptr) << failure;
}

// Runs as the Windows tests without a display do: what create refuses, in
// words, with nothing left behind that stops the next create.
TEST(GameWindowWithoutDisplayTest, CreateFailsInWords) {
  struct Case {
    const char* what;
    bool withContext;
    int width;
    int height;
    const char* sentence;
  };
  const Case kCases[] = {
      {"no ImGui context", false, kWidth, kHeight, "there is none (ImGui::CreateContext)"},
      {"no columns", true, 0, kHeight, "each side must be 1 to 16384"},
      {"a side beyond Direct3D's largest", true, kWidth, 16385, "each side must be 1 to 16384"},
      // Twice: the first failure must free the one window's place.
      {"no display", true, kWidth, kHeight, "opening the window (CreateWindowExW) failed (error "},
      {"no display again", true, kWidth, kHeight,
       "opening the window (CreateWindowExW) failed (error "},
  };
  for (const Case& refused : kCases) {
    SCOPED_TRACE(refused.what);
    if (refused.withContext) ImGui::CreateContext();
    std::string error;
    EXPECT_EQ(GameWindow::create(refused.width, refused.height, error), nullptr);
    EXPECT_NE(error.find(refused.sentence), std::string::npos) << error;
    if (refused.withContext) ImGui::DestroyContext();
  }
}

}  // namespace
}  // namespace kestav::test
