// `page png` on Windows, through the host's console with the game's DLL
// loaded: with an X display (the run under xvfb-run), the page drawn with
// Direct3D 11 and saved as a PNG of the window's size in 8-bit RGB without
// alpha, read back from its bytes and decoded by Windows' own PNG decoder;
// without one, or without Direct3D's shader compiler (a Windows 7 that lacks
// d3dcompiler_47.dll), a sentence that names the step and its HRESULT, no
// file, and the window still there.
#include <windows.h>
// After windows.h, which declares what they use.
#include <objbase.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Console.h"
#include "Harness.h"
#include "ModuleSupport.h"
#include "PageDriver.h"

namespace kestav::test {
namespace {

constexpr int kWidth = static_cast<int>(host::PageDriver::kWidth);
constexpr int kHeight = static_cast<int>(host::PageDriver::kHeight);

class PagePictureTest : public ::testing::Test {
 public:
  PagePictureTest() { EXPECT_TRUE(run("plugin load")) << errors.str(); }

  // Runs one console line; false when it failed.
  bool run(const std::string& line) { return console.execute(line, "test", 1); }
  std::string pngCommand() const { return "page png \"" + picture.string() + "\""; }

  host::Harness harness{KESTAV_MODULE_PATH};
  std::ostringstream out;
  std::ostringstream errors;
  host::Console console{harness, out, errors};
  const ScratchFolder scratch{"kestav-picture"};
  const std::filesystem::path picture = scratch.path() / "page.png";
};

// Runs only under xvfb-run, as the Windows tests' entry windows.page-picture.
using PagePictureWithDisplayTest = PagePictureTest;
// Runs as every other Windows test, whose runs have no display.
using PagePictureWithoutDisplayTest = PagePictureTest;
// Runs only with Wine told to refuse d3dcompiler_47.dll, as the Windows
// tests' entry windows.page-picture-without-shader-compiler.
using PagePictureWithoutShaderCompilerTest = PagePictureTest;

std::uint32_t bigEndian(const std::vector<unsigned char>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24U | std::uint32_t{bytes[at + 1]} << 16U |
         std::uint32_t{bytes[at + 2]} << 8U | std::uint32_t{bytes[at + 3]};
}

// Whether `text` holds an HRESULT as the host writes one: "(0x887A0004)".
bool namesAnHresult(const std::string& text) {
  constexpr std::size_t kDigits = 8;
  for (std::size_t at = text.find("(0x"); at != std::string::npos; at = text.find("(0x", at + 1)) {
    const std::string digits = text.substr(at + 3, kDigits);
    if (digits.size() == kDigits &&
        digits.find_first_not_of("0123456789ABCDEF") == std::string::npos &&
        text.compare(at + 3 + kDigits, 1, ")") == 0) {
      return true;
    }
  }
  return false;
}

// A picture as Windows Imaging Component decodes it, in its own format.
struct Decoded {
  UINT width = 0;
  UINT height = 0;
  bool bgr24 = false;
  // Three bytes a pixel (blue, green, red), the top row first.
  std::vector<unsigned char> bgr;
  std::string error;
};

// WIC's identifiers, which this build has no uuid.lib for.
constexpr CLSID kImagingFactoryClass = {
    0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
constexpr IID kImagingFactoryInterface = {
    0xec5ec8a9, 0xc395, 0x4314, {0x9c, 0x77, 0x54, 0xd7, 0xa9, 0x35, 0xff, 0x70}};
constexpr GUID kBgr24 = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0c}};

Decoded decode(const std::filesystem::path& path) {
  Decoded decoded;
  const HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  IWICImagingFactory* factory = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  WICPixelFormatGUID format{};
  if (FAILED(CoCreateInstance(kImagingFactoryClass, nullptr, CLSCTX_INPROC_SERVER,
                              kImagingFactoryInterface, reinterpret_cast<void**>(&factory)))) {
    decoded.error = "no imaging factory";
  } else if (FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                       WICDecodeMetadataCacheOnDemand, &decoder))) {
    decoded.error = "no decoder takes the file";
  } else if (FAILED(decoder->GetFrame(0, &frame)) ||
             FAILED(frame->GetSize(&decoded.width, &decoded.height)) ||
             FAILED(frame->GetPixelFormat(&format))) {
    decoded.error = "the file's picture cannot be read";
  } else if ((decoded.bgr24 = IsEqualGUID(format, kBgr24))) {
    decoded.bgr.resize(std::size_t{decoded.width} * decoded.height * 3);
    if (FAILED(frame->CopyPixels(nullptr, decoded.width * 3, static_cast<UINT>(decoded.bgr.size()),
                                 decoded.bgr.data()))) {
      decoded.error = "the picture's pixels cannot be read";
    }
  }
  for (IUnknown* object : std::initializer_list<IUnknown*>{frame, decoder, factory}) {
    if (object != nullptr) object->Release();
  }
  if (SUCCEEDED(joined)) CoUninitialize();
  return decoded;
}

TEST_F(PagePictureWithDisplayTest, PagePngSavesThePageAsAnRgbPngOfTheWindowsSize) {
  ASSERT_TRUE(run(pngCommand())) << errors.str();
  EXPECT_NE(out.str().find("page picture: " + picture.string()), std::string::npos) << out.str();

  // The file's own header: a PNG, of the window's size, 8-bit red, green and
  // blue with no alpha (colour type 2).
  std::ifstream in(picture, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
  ASSERT_GE(bytes.size(), 33U);
  const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()));
  EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
  EXPECT_EQ(bigEndian(bytes, 16), static_cast<std::uint32_t>(kWidth));
  EXPECT_EQ(bigEndian(bytes, 20), static_cast<std::uint32_t>(kHeight));
  EXPECT_EQ(bytes[24], 8U);
  EXPECT_EQ(bytes[25], 2U);

  // Its pixels show a page, not one colour: the window's title bar at the
  // top is bluer than the window's body at the bottom.
  const Decoded decoded = decode(picture);
  ASSERT_EQ(decoded.error, "");
  EXPECT_EQ(decoded.width, static_cast<UINT>(kWidth));
  EXPECT_EQ(decoded.height, static_cast<UINT>(kHeight));
  ASSERT_TRUE(decoded.bgr24);
  std::set<std::uint32_t> colours;
  for (std::size_t at = 0; at + 2 < decoded.bgr.size(); at += 3) {
    colours.insert(std::uint32_t{decoded.bgr[at]} << 16U |
                   std::uint32_t{decoded.bgr[at + 1]} << 8U | decoded.bgr[at + 2]);
  }
  EXPECT_GT(colours.size(), 1U);
  const auto blue = [&decoded](int x, int y) {
    return static_cast<int>(
        decoded
            .bgr[(static_cast<std::size_t>(y) * decoded.width + static_cast<std::size_t>(x)) * 3]);
  };
  EXPECT_GT(blue(kWidth / 2, 5), blue(kWidth / 2, kHeight - 5) + 32);
}

// What a `page png` that cannot be drawn does: says why, naming the step and
// its HRESULT, writes nothing, and leaves the window drawing on.
void expectRefusedInWords(PagePictureTest& test, const std::string& step) {
  EXPECT_FALSE(test.run(test.pngCommand()));
  const std::string said = test.errors.str();
  EXPECT_NE(said.find("error: cannot draw the page: " + step), std::string::npos) << said;
  EXPECT_TRUE(namesAnHresult(said)) << said;
  EXPECT_FALSE(std::filesystem::exists(test.picture));
  EXPECT_TRUE(test.run("page")) << test.errors.str();
  EXPECT_NE(test.out.str().find("page: Plugins"), std::string::npos);
}

TEST_F(PagePictureWithoutDisplayTest, PagePngFailsInWordsAndLeavesNoFile) {
  // "... Direct3D 11 made no device (D3D11CreateDevice: a hardware device
  // (0x887A0004), then WARP (0x887A0004)); ...".
  expectRefusedInWords(*this, "Direct3D 11 made no device (D3D11CreateDevice: ");
}

// The host starts without the DLL, which only the picture needs.
TEST_F(PagePictureWithoutShaderCompilerTest, PagePngFailsInWordsAndLeavesNoFile) {
  expectRefusedInWords(*this, "loading Direct3D's shader compiler, d3dcompiler_47.dll");
}

}  // namespace
}  // namespace kestav::test
