// The Direct3D 11, WIC and COM stand-in against what Windows answers: the
// game's frame read back as a capture reads it, found from a font view as a
// plug-in finds it, the references each call hands out, a copy still
// running, the misuses Direct3D's debug layer reports, threads joining COM,
// a PNG written through WIC and decoded here with zlib, WIC's calls out of
// order, calls made to fail, and the file calls a capture makes.
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ModuleSupport.h"
#include "win32/GraphicsControls.h"
#include "win32/Win32.h"

namespace kestav::test {
namespace {

namespace fs = std::filesystem;

// One reference, released at the end of its scope.
template <class Interface>
class Held {
 public:
  Held() = default;
  // Takes over a reference the caller already owns: there is no AddRef here, so the one Release in
  // reset() balances the call that handed the pointer out. Wrapping a borrowed pointer this way
  // would release a reference that belongs to someone else.
  explicit Held(Interface* object) : object_(object) {}
  // The source is left null, so exactly one of the two releases the reference. Scene relies on
  // this when it moves textures into its vector and when that vector grows.
  Held(Held&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  // The reference held so far is released before the new one is taken over, so assigning to a full
  // holder, as is done with the array of targets, leaks nothing.
  Held& operator=(Held&& other) noexcept {
    reset();
    object_ = std::exchange(other.object_, nullptr);
    return *this;
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() { reset(); }

  // Empties the holder before giving out its address. The callee writes a raw pointer over
  // whatever is there, so a reference still held would be lost; and if the callee fails without
  // writing, the holder stays null and its destructor has nothing to release.
  Interface** out() {
    reset();
    return &object_;
  }
  // For QueryInterface and CoCreateInstance.
  void** untyped() {
    // Emptied first for the same reason as in out(). The cast drops the type, so the interface id
    // passed beside this pointer has to be the one of Interface; the compiler cannot check that
    // the two agree.
    reset();
    return reinterpret_cast<void**>(&object_);
  }
  [[nodiscard]] Interface* get() const { return object_; }
  Interface* operator->() const { return object_; }
  // Sets the pointer to null after the Release, so a second reset(), or the destructor after an
  // explicit reset(), does not release the same reference twice.
  void reset() {
    if (object_ != nullptr) object_->Release();
    object_ = nullptr;
  }

 private:
  Interface* object_ = nullptr;
};

// The game's frame, released at the end of its scope.
class Screen {
 public:
  // A failure is kept in result_ rather than thrown, so each test has to look at result() before
  // it uses the parts: after a failed call the device and texture pointers are null.
  Screen(int width, int height, DXGI_FORMAT format, UINT samples,
         const std::vector<unsigned char>& pixels)
      : result_(win32::makeStandInScreen(width, height, format, samples, pixels.data(), screen_)) {}
  ~Screen() { win32::releaseStandInScreen(screen_); }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  [[nodiscard]] HRESULT result() const { return result_; }
  const win32::StandInScreen* operator->() const { return &screen_; }
  // Changeable access for a test that releases parts by hand. Such a test sets each pointer it
  // released to null, because the destructor still hands the whole struct to releaseStandInScreen.
  win32::StandInScreen& parts() { return screen_; }

 private:
  // Has to stay declared before result_. Members are initialised in the order of declaration, and
  // the initialiser of result_ passes screen_ to the call that fills it; the other way round,
  // screen_ would be filled first and constructed afterwards.
  win32::StandInScreen screen_;
  HRESULT result_;
};

// Four 16-bit channels take 8 bytes; the other formats these tests read back are 32 bits a pixel.
// A format of another size added to the tests needs its own case here, or the row lengths worked
// out from this will be wrong.
UINT bytesPerPixel(DXGI_FORMAT format) { return format == DXGI_FORMAT_R16G16B16A16_FLOAT ? 8 : 4; }

// Pixels that differ from row to row and from byte to byte.
std::vector<unsigned char> patterned(UINT width, UINT height, UINT bytes, unsigned seed = 1) {
  // With seed 1, byte 0 is 29, byte 1 is 131 + 0 + 29 = 160 and byte 7 is 917 + 1 + 29 = 947, kept
  // as 179. The at / 7 term matters: 131 * at alone repeats every 256 bytes, so data shifted by
  // 256 bytes would compare equal. Another seed shifts each value by a multiple of 29.
  std::vector<unsigned char> pixels(std::size_t{width} * height * bytes);
  for (std::size_t at = 0; at < pixels.size(); ++at) {
    pixels[at] = static_cast<unsigned char>((at * 131 + at / 7 + std::size_t{seed} * 29) & 0xFFU);
  }
  return pixels;
}

D3D11_TEXTURE2D_DESC textureDesc(UINT width, UINT height, DXGI_FORMAT format, UINT samples,
                                 D3D11_USAGE usage, UINT bind, UINT cpu) {
  // Fixed here are one mip level, one array slice, quality level 0 and no misc flags. A test that
  // needs another value for one of these changes that field on the returned struct.
  return {width, height, 1, 1, format, {samples, 0}, usage, bind, cpu, 0};
}

// What a capture reads back of the frame, or the step that failed.
struct ReadBack {
  // Empty when the read succeeded. Callers test this rather than result, since it also tells which
  // of the calls failed.
  std::string failedStep;
  HRESULT result = S_OK;
  // Bytes from the start of one mapped row to the start of the next, which may be more than the
  // pixels of a row take.
  UINT rowPitch = 0;
  // Describes the game's own frame, not the staging copy, so for a multisampled frame
  // SampleDesc.Count is still 4 although the pixels below come from a single-sampled texture.
  D3D11_TEXTURE2D_DESC desc{};
  // Rows back to back, top row first, with the padding of the pitch left out: width * height *
  // bytes per pixel in all.
  std::vector<unsigned char> pixels;
};

// As the plug-in's capture reads the frame: the device from the font
// view, the target bound to its context, the target's texture resolved when
// multisampled, copied into a staging texture and mapped, its rows read by
// the pitch given.
ReadBack readBack(ID3D11ShaderResourceView* fontView) {
  ReadBack read;
  // Fills in the step and result and returns a copy of what has been gathered so far. Returning
  // through it is enough to clean up, because every COM reference in this function sits in a Held
  // that is released on the way out.
  const auto fail = [&read](const char* step, HRESULT result) {
    read.failedStep = step;
    read.result = result;
    return read;
  };
  Held<ID3D11Device> device;
  fontView->GetDevice(device.out());
  Held<ID3D11DeviceContext> context;
  device->GetImmediateContext(context.out());
  Held<ID3D11RenderTargetView> target;
  context->OMGetRenderTargets(1, target.out(), nullptr);
  // OMGetRenderTargets returns nothing, so a null pointer is the one sign that no target is bound.
  // E_FAIL is chosen here to have a result to report.
  if (target.get() == nullptr) return fail("OMGetRenderTargets", E_FAIL);
  Held<ID3D11Resource> resource;
  target->GetResource(resource.out());
  Held<ID3D11Texture2D> frame;
  // GetResource gives the general ID3D11Resource; the size, format and sample count come from
  // GetDesc, which belongs to the Texture2D interface, so that has to be asked for.
  if (const HRESULT result = resource->QueryInterface(IID_ID3D11Texture2D, frame.untyped());
      FAILED(result)) {
    return fail("QueryInterface", result);
  }
  frame->GetDesc(&read.desc);
  const D3D11_TEXTURE2D_DESC& desc = read.desc;
  // A borrowed pointer without a reference of its own: it points at what frame or resolved holds.
  // That is why resolved is declared outside the block below; inside it, the texture would be gone
  // before CopyResource reads it.
  ID3D11Texture2D* source = frame.get();
  Held<ID3D11Texture2D> resolved;
  // A staging texture cannot be multisampled and CopyResource wants equal sample counts, so 4
  // samples a pixel must first be resolved to one. The texture in between is DEFAULT with no bind
  // flags, as it is used for nothing but resolving into and copying from.
  if (desc.SampleDesc.Count > 1) {
    const D3D11_TEXTURE2D_DESC single =
        textureDesc(desc.Width, desc.Height, desc.Format, 1, D3D11_USAGE_DEFAULT, 0, 0);
    if (const HRESULT result = device->CreateTexture2D(&single, nullptr, resolved.out());
        FAILED(result)) {
      return fail("CreateTexture2D", result);
    }
    context->ResolveSubresource(resolved.get(), 0, frame.get(), 0, desc.Format);
    source = resolved.get();
  }
  // Size and format repeat the frame's, because CopyResource copies between textures that match in
  // both. CPU read access is what lets Map read it; the frame itself is a DEFAULT texture and
  // cannot be mapped.
  const D3D11_TEXTURE2D_DESC stagingDesc = textureDesc(
      desc.Width, desc.Height, desc.Format, 1, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
  Held<ID3D11Texture2D> staging;
  if (const HRESULT result = device->CreateTexture2D(&stagingDesc, nullptr, staging.out());
      FAILED(result)) {
    return fail("CreateTexture2D", result);
  }
  context->CopyResource(staging.get(), source);
  D3D11_MAPPED_SUBRESOURCE mapped{};
  // With flags 0 the Map waits until the copy queued just above is done, so there is no
  // still-drawing answer to handle here, unlike with D3D11_MAP_FLAG_DO_NOT_WAIT.
  if (const HRESULT result = context->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped);
      FAILED(result)) {
    return fail("Map", result);
  }
  read.rowPitch = mapped.RowPitch;
  // The bytes of a row that are pixels. 37 pixels of 4 bytes make 148, of 8 bytes 296; the rest up
  // to RowPitch is padding. Copying the mapping in one piece would put that padding among the
  // pixels.
  const std::size_t rowBytes = std::size_t{desc.Width} * bytesPerPixel(desc.Format);
  for (UINT y = 0; y < desc.Height; ++y) {
    const auto* row =
        static_cast<const unsigned char*>(mapped.pData) + std::size_t{y} * mapped.RowPitch;
    read.pixels.insert(read.pixels.end(), row, row + rowBytes);
  }
  // Unmapped before the staging texture is released at the end of the function; letting go of a
  // texture that is still mapped is reported as a misuse.
  context->Unmap(staging.get(), 0);
  return read;
}

// The calling thread in COM for one scope, as a plug-in's own thread joins.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComScope() {
    // Leaves COM only if joining succeeded. S_FALSE, the answer when the thread had joined
    // already, counts as success and needs its own CoUninitialize; after a failure such as
    // RPC_E_CHANGED_MODE one would undo somebody else's joining.
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  [[nodiscard]] HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

// What the encoding gave, or the step that failed.
struct Written {
  std::string failedStep;
  HRESULT result = S_OK;
  // The pixel format the frame settled on, which can differ from the one asked for. The bytes
  // handed to writePng must be laid out in this one.
  GUID format{};
};

// A PNG written as the plug-in writes one through WIC: `pixels` holds
// `height` rows `stride` bytes apart in the format the frame takes for
// `format`, handed over `linesAtOnce` rows a call.
Written writePng(const std::wstring& name, GUID format, UINT width, UINT height, UINT stride,
                 UINT linesAtOnce, std::vector<unsigned char>& pixels) {
  Written written;
  const auto fail = [&written](const char* step, HRESULT result) {
    written.failedStep = step;
    written.result = result;
    return written;
  };
  // Declared before the holders below so that it is destroyed after them: the factory, stream,
  // encoder and frame are all released while the thread is still in COM.
  const ComScope com;
  if (FAILED(com.result())) return fail("CoInitializeEx", com.result());
  Held<IWICImagingFactory> factory;
  HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, factory.untyped());
  if (FAILED(result)) return fail("CoCreateInstance", result);
  Held<IWICStream> stream;
  if (result = factory->CreateStream(stream.out()); FAILED(result)) {
    return fail("CreateStream", result);
  }
  // This is the step that opens the file. Failures before it leave no file behind, while later
  // ones may, which is what the test of failing calls checks.
  if (result = stream->InitializeFromFilename(name.c_str(), GENERIC_WRITE); FAILED(result)) {
    return fail("InitializeFromFilename", result);
  }
  Held<IWICBitmapEncoder> encoder;
  if (result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out());
      FAILED(result)) {
    return fail("CreateEncoder", result);
  }
  if (result = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache); FAILED(result)) {
    return fail("encoder Initialize", result);
  }
  Held<IWICBitmapFrameEncode> frame;
  Held<IPropertyBag2> options;
  if (result = encoder->CreateNewFrame(frame.out(), options.out()); FAILED(result)) {
    return fail("CreateNewFrame", result);
  }
  if (result = frame->Initialize(options.get()); FAILED(result)) {
    return fail("frame Initialize", result);
  }
  if (result = frame->SetSize(width, height); FAILED(result)) return fail("SetSize", result);
  // SetPixelFormat both reads and writes its argument: it takes the wish and puts in what the
  // encoder will accept. 32-bit RGBA, for example, comes back as 32-bit BGRA. The copy in written
  // keeps the answer for the caller.
  written.format = format;
  if (result = frame->SetPixelFormat(&written.format); FAILED(result)) {
    return fail("SetPixelFormat", result);
  }
  // The last call takes what is left: 11 rows at 3 a call go as 3, 3, 3 and 2, and 1000 a call
  // gives one call of 11. linesAtOnce must not be 0, or the loop never moves on. The size passed
  // counts whole strides, so pixels must hold the padding of the last row too.
  for (UINT line = 0; line < height; line += linesAtOnce) {
    const UINT lines = std::min(linesAtOnce, height - line);
    if (result = frame->WritePixels(lines, stride, stride * lines,
                                    pixels.data() + std::size_t{line} * stride);
        FAILED(result)) {
      return fail("WritePixels", result);
    }
  }
  // The frame has to be committed first; the encoder refuses its own Commit while the frame is
  // open. A failing write to the stream shows up only at the encoder's Commit, so both results
  // have to be checked.
  if (result = frame->Commit(); FAILED(result)) return fail("frame Commit", result);
  if (result = encoder->Commit(); FAILED(result)) return fail("encoder Commit", result);
  return written;
}

// A machine name as Windows names it, with its separators.
std::wstring windowsName(const fs::path& path) {
  // Changes nothing but the separators: /tmp/a b.png becomes \tmp\a b.png. This lets the Windows
  // calls be given the backslashes a plug-in would use even where the machine's own paths have
  // slashes.
  std::wstring name = path.wstring();
  for (wchar_t& c : name) {
    if (c == L'/') c = L'\\';
  }
  return name;
}

// Opened as binary so that no line-end translation alters the picture's bytes. A file that cannot
// be opened gives an empty vector, which decodePng then turns down for its missing signature.
std::vector<unsigned char> fileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string fileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A PNG read by the format's own rules, independently of the encoder: its
// chunks (each CRC checked), the header, the IDAT data inflated by zlib and
// every row unfiltered.
struct DecodedPng {
  // Empty when the picture was decoded. When it is set the other fields may be filled in part, so
  // tests assert on it before they compare anything else.
  std::string error;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // PNG's own number: 2 for RGB and 6 for RGBA, the two kinds decoded here. It stays -1 until a
  // header chunk has been read.
  int colourType = -1;
  // Rows back to back, red first, 3 or 4 bytes a pixel, without the filter byte each row starts
  // with in the file.
  std::vector<unsigned char> pixels;
};

// Reads four bytes, most significant first: 00 00 01 02 gives 258. Each byte is widened to 32
// unsigned bits before the shift, since a byte of 0x80 or more shifted by 24 would not fit a
// signed int.
std::uint32_t bigEndian(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

DecodedPng decodePng(const std::vector<unsigned char>& file) {
  DecodedPng png;
  constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The size is tested first, so a shorter file is never compared past its end.
  if (file.size() < sizeof kSignature || std::memcmp(file.data(), kSignature, 8) != 0) {
    png.error = "no PNG signature";
    return png;
  }
  // The data of the IDAT chunks is gathered here before inflating, because PNG lets one zlib
  // stream be cut anywhere into several chunks; a single chunk need not inflate on its own.
  std::vector<unsigned char> packed;
  int bitDepth = 0;
  bool ended = false;
  // Starts just past the 8 bytes of signature and stops at IEND, so bytes after that chunk are not
  // looked at. A file without IEND ends in the error below, not in an endless loop.
  for (std::size_t at = 8; !ended;) {
    // 12 bytes are the least a chunk can take: 4 of length, 4 of type and 4 of CRC around no data.
    // With fewer left, the length could not be read and trusted.
    if (at + 12 > file.size()) {
      png.error = "the file ends inside a chunk, or before IEND";
      return png;
    }
    const std::uint32_t length = bigEndian(&file[at]);
    // Checks the length the chunk claims against the file before its data or CRC is touched, so a
    // wrong length cannot lead to a read past the end.
    if (at + 12 + length > file.size()) {
      png.error = "a chunk runs past the file's end";
      return png;
    }
    const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           file.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const unsigned char* data = &file[at + 8];
    // A chunk's CRC covers its type and its data but not its length field, hence the start at + 4
    // and the 4 extra bytes.
    const uLong crc = ::crc32(0L, &file[at + 4], static_cast<uInt>(length + 4));
    if (crc != bigEndian(&file[at + 8 + length])) {
      png.error = "the CRC of " + type + " is wrong";
      return png;
    }
    // The header's 13 bytes are width (0 to 3), height (4 to 7), bit depth (8), colour type (9),
    // then compression, filter and interlace methods (10 to 12). The last three must be 0, as the
    // code below knows just the standard filters and rows in plain order.
    if (type == "IHDR" && length == 13) {
      png.width = bigEndian(data);
      png.height = bigEndian(data + 4);
      bitDepth = data[8];
      png.colourType = data[9];
      if (data[10] != 0 || data[11] != 0 || data[12] != 0)
        png.error = "not deflate, filtered, flat";
    } else if (type == "IDAT") {
      packed.insert(packed.end(), data, data + length);
    } else if (type == "IEND") {
      ended = true;
    }
    // Moves past this chunk to the next: the header at 8 with 13 data bytes leads to 8 + 12 + 13 =
    // 33.
    at += 12 + length;
  }
  // A file that had no header chunk is caught here as well, since bitDepth is then still 0.
  if (bitDepth != 8 || (png.colourType != 2 && png.colourType != 6)) {
    png.error = "not 8-bit RGB or RGBA";
    return png;
  }
  const std::size_t bytes = png.colourType == 6 ? 4 : 3;
  const std::size_t rowBytes = png.width * bytes;
  // Each row is one filter byte followed by its pixels. A picture of 29 x 11 in RGB has 87 + 1 =
  // 88 bytes a row and 968 in all.
  std::vector<unsigned char> filtered((rowBytes + 1) * png.height);
  // Goes in as the room available and comes out as the bytes produced. Too much data makes
  // uncompress fail, and too little returns Z_OK with a smaller size, so both have to be tested.
  uLongf size = filtered.size();
  if (::uncompress(filtered.data(), &size, packed.data(), packed.size()) != Z_OK ||
      size != filtered.size()) {
    png.error = "the image data does not inflate to its rows";
    return png;
  }
  png.pixels.resize(rowBytes * png.height);
  // Rows must be undone from the top down, because the filters that look upwards work on the
  // finished bytes of the row above, not on the filtered ones.
  for (std::size_t y = 0; y < png.height; ++y) {
    const unsigned filter = filtered[y * (rowBytes + 1)];
    const unsigned char* in = &filtered[y * (rowBytes + 1) + 1];
    unsigned char* out = &png.pixels[y * rowBytes];
    const unsigned char* above = y > 0 ? out - rowBytes : nullptr;
    for (std::size_t x = 0; x < rowBytes; ++x) {
      // The neighbours are taken a whole pixel back, not one byte: red is predicted from red. a is
      // left, b above and c above left; each counts as 0 where it would lie outside the picture,
      // as in the first pixel of a row or in the top row.
      const int a = x >= bytes ? out[x - bytes] : 0;
      const int b = above != nullptr ? above[x] : 0;
      const int c = above != nullptr && x >= bytes ? above[x - bytes] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4: {
          // The Paeth predictor takes whichever neighbour lies nearest to a + b - c. With a = 10,
          // b = 20 and c = 12, p is 18 and the distances are 8, 2 and 6, so b is taken. Ties go to
          // a, then b, then c; another order would decode some pixels wrongly.
          const int p = a + b - c;
          const int pa = std::abs(p - a);
          const int pb = std::abs(p - b);
          const int pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default:
          png.error = "an unknown filter type";
          return png;
      }
      // Filtered bytes are differences modulo 256, so the sum wraps: 200 with a prediction of 100
      // gives 300, stored as 44.
      out[x] = static_cast<unsigned char>((in[x] + predicted) & 0xFF);
    }
  }
  return png;
}

// Each test runs between two resets and has to give back as many COM objects as it made. The
// holders and screens a test keeps in its body are gone by the time TearDown counts, so anything
// above the starting number is a reference that was not released.
class GraphicsStandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win32::resetGraphicsStandIn();
    // Taken after the reset and used as the base for the counts in the tests, so objects that were
    // already alive are not held against this one.
    alive_ = win32::liveComObjects();
  }
  void TearDown() override {
    win32::resetGraphicsStandIn();
    EXPECT_EQ(win32::liveComObjects(), alive_) << "COM objects left alive";
  }

  long alive_ = 0;
};

TEST_F(GraphicsStandInTest, AFramesPixelsReadBackThroughAStagingTextureAreThePixelsGiven) {
  struct Case {
    DXGI_FORMAT format;
    UINT samples;
  };
  const Case kCases[] = {
      {DXGI_FORMAT_R8G8B8A8_UNORM, 1},     {DXGI_FORMAT_B8G8R8A8_UNORM, 1},
      {DXGI_FORMAT_B8G8R8A8_UNORM, 4},     {DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 4},
      {DXGI_FORMAT_B8G8R8X8_UNORM, 1},     {DXGI_FORMAT_R10G10B10A2_UNORM, 1},
      {DXGI_FORMAT_R16G16B16A16_FLOAT, 1},
  };
  // 37 pixels a row: no row of any format fills a whole 256-byte pitch.
  constexpr UINT kWidth = 37;
  constexpr UINT kHeight = 5;
  for (const Case& test : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "format " << test.format << ", " << test.samples << " samples");
    // The format's number serves as the seed, so each format is given bytes of its own and pixels
    // left over from another case would not match.
    const std::vector<unsigned char> pixels =
        patterned(kWidth, kHeight, bytesPerPixel(test.format), test.format);
    Screen screen(kWidth, kHeight, test.format, test.samples, pixels);
    ASSERT_EQ(screen.result(), S_OK);
    // Looks at the texture directly before the capture path is tried, so a wrong frame is told
    // apart from a wrong read-back.
    EXPECT_EQ(win32::standInPixels(screen->texture), pixels);
    const ReadBack read = readBack(screen->fontView);
    ASSERT_EQ(read.failedStep, "") << std::hex << read.result;
    EXPECT_EQ(read.desc.Format, test.format);
    EXPECT_EQ(read.desc.SampleDesc.Count, test.samples);
    // Makes sure that rows really are padded in this test. If the pitch were equal to the row
    // length, a reader that ignored the pitch would pass as well.
    EXPECT_GT(read.rowPitch, kWidth * bytesPerPixel(test.format));
    EXPECT_EQ(read.pixels, pixels);
    EXPECT_EQ(win32::takeGraphicsMisuse(), "");
  }
}

TEST_F(GraphicsStandInTest, ThePlugInFindsTheDeviceAndTargetAndEachObjectAnswersItsInterfaces) {
  Screen screen(4, 3, DXGI_FORMAT_B8G8R8A8_UNORM, 1, patterned(4, 3, 4));
  ASSERT_EQ(screen.result(), S_OK);
  Held<ID3D11Device> device;
  screen->fontView->GetDevice(device.out());
  EXPECT_EQ(device.get(), screen->device);
  Held<ID3D11DeviceContext> context;
  device->GetImmediateContext(context.out());
  EXPECT_EQ(context.get(), screen->context);
  Held<ID3D11Device> contextsDevice;
  context->GetDevice(contextsDevice.out());
  EXPECT_EQ(contextsDevice.get(), screen->device);
  Held<ID3D11RenderTargetView> targets[2];
  // Plain pointers, because the call fills an array of them. Two slots are asked for while one
  // target is bound, so the second has to come back null. The holders take the references over
  // straight afterwards.
  ID3D11RenderTargetView* given[2] = {};
  Held<ID3D11DepthStencilView> depth;
  context->OMGetRenderTargets(2, given, depth.out());
  targets[0] = Held<ID3D11RenderTargetView>(given[0]);
  targets[1] = Held<ID3D11RenderTargetView>(given[1]);
  EXPECT_EQ(targets[0].get(), screen->target);
  EXPECT_EQ(targets[1].get(), nullptr);
  EXPECT_EQ(depth.get(), nullptr);
  Held<ID3D11Resource> resource;
  targets[0]->GetResource(resource.out());
  EXPECT_EQ(resource.get(), static_cast<ID3D11Resource*>(screen->texture));

  struct Case {
    const char* what;
    IUnknown* object;
    const IID* iid;
    // Cast to the interface asked for before it becomes a void pointer, since QueryInterface
    // returns the address of that interface and the comparison is on the bare address.
    void* expected;  // null: E_NOINTERFACE
  };
  ID3D11Texture2D* texture = screen->texture;
  ID3D11RenderTargetView* target = screen->target;
  ID3D11ShaderResourceView* font = screen->fontView;
  const Case kCases[] = {
      {"texture as Texture2D", texture, &IID_ID3D11Texture2D, texture},
      {"texture as Resource", texture, &IID_ID3D11Resource, static_cast<ID3D11Resource*>(texture)},
      {"texture as DeviceChild", texture, &IID_ID3D11DeviceChild,
       static_cast<ID3D11DeviceChild*>(texture)},
      {"texture as IUnknown", texture, &IID_IUnknown, static_cast<IUnknown*>(texture)},
      {"texture as Device", texture, &IID_ID3D11Device, nullptr},
      {"texture as a view", texture, &IID_ID3D11View, nullptr},
      {"target as RenderTargetView", target, &IID_ID3D11RenderTargetView, target},
      {"target as View", target, &IID_ID3D11View, static_cast<ID3D11View*>(target)},
      {"target as ShaderResourceView", target, &IID_ID3D11ShaderResourceView, nullptr},
      {"target as Texture2D", target, &IID_ID3D11Texture2D, nullptr},
      {"font view as ShaderResourceView", font, &IID_ID3D11ShaderResourceView, font},
      {"font view as RenderTargetView", font, &IID_ID3D11RenderTargetView, nullptr},
      {"device as Device", screen->device, &IID_ID3D11Device, screen->device},
      {"device as IUnknown", screen->device, &IID_IUnknown, static_cast<IUnknown*>(screen->device)},
      {"device as DeviceChild", screen->device, &IID_ID3D11DeviceChild, nullptr},
      {"context as DeviceContext", screen->context, &IID_ID3D11DeviceContext, screen->context},
      {"context as DeviceChild", screen->context, &IID_ID3D11DeviceChild,
       static_cast<ID3D11DeviceChild*>(screen->context)},
      {"context as Device", screen->context, &IID_ID3D11Device, nullptr},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    // Starts as a pointer that is not null, so the comparison also shows that a refused
    // QueryInterface clears its output.
    void* answer = &screen;
    const HRESULT result = test.object->QueryInterface(*test.iid, &answer);
    EXPECT_EQ(result, test.expected != nullptr ? S_OK : E_NOINTERFACE);
    EXPECT_EQ(answer, test.expected);
    // A successful QueryInterface added a reference. All interfaces of one COM object share a
    // count, so it can be given back through the pointer the case started from.
    if (answer != nullptr) test.object->Release();
  }
  EXPECT_EQ(texture->QueryInterface(IID_ID3D11Texture2D, nullptr), E_POINTER);

  // Once nothing is bound, the context gives null.
  targets[0].reset();
  context->OMSetRenderTargets(0, nullptr, nullptr);
  // Set to a live target beforehand: if the call wrote nothing for an empty slot, the check for
  // null would fail.
  ID3D11RenderTargetView* none = target;
  context->OMGetRenderTargets(1, &none, nullptr);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(win32::takeGraphicsMisuse(), "");
}

TEST_F(GraphicsStandInTest, EveryReferenceHandedOutIsCountedAndTheLastReleaseEndsEachObject) {
  Screen screen(4, 3, DXGI_FORMAT_R8G8B8A8_UNORM, 1, patterned(4, 3, 4));
  ASSERT_EQ(screen.result(), S_OK);
  // The device, its context, the frame's texture and its view, the font
  // view and its own texture.
  EXPECT_EQ(win32::liveComObjects(), alive_ + 6);
  win32::StandInScreen& parts = screen.parts();
  // The caller's one, and the view's.
  EXPECT_EQ(parts.texture->AddRef(), 3U);
  EXPECT_EQ(parts.texture->Release(), 2U);
  // The caller's one, and the binding's.
  EXPECT_EQ(parts.target->AddRef(), 3U);
  EXPECT_EQ(parts.target->Release(), 2U);

  // Each way of reaching an object holds it once more; a Get that did not
  // would end it at a release here, before its owner's.
  std::vector<IUnknown*> reached;
  // Each round collects six references by the path a capture takes, from the font view to the
  // texture and back to its device, so 18 are open at once before any is released. An uncounted
  // one shows as an object missing from the six.
  for (int round = 0; round < 3; ++round) {
    ID3D11Device* device = nullptr;
    parts.fontView->GetDevice(&device);
    reached.push_back(device);
    ID3D11DeviceContext* context = nullptr;
    device->GetImmediateContext(&context);
    reached.push_back(context);
    ID3D11RenderTargetView* target = nullptr;
    context->OMGetRenderTargets(1, &target, nullptr);
    reached.push_back(target);
    ID3D11Resource* resource = nullptr;
    target->GetResource(&resource);
    reached.push_back(resource);
    void* texture = nullptr;
    ASSERT_EQ(resource->QueryInterface(IID_ID3D11Texture2D, &texture), S_OK);
    reached.push_back(static_cast<ID3D11Texture2D*>(texture));
    ID3D11Device* texturesDevice = nullptr;
    static_cast<ID3D11Texture2D*>(texture)->GetDevice(&texturesDevice);
    reached.push_back(texturesDevice);
  }
  for (IUnknown* object : reached) object->Release();
  EXPECT_EQ(win32::takeGraphicsMisuse(), "");
  EXPECT_EQ(win32::liveComObjects(), alive_ + 6);

  // Let go of the device first, as a renderer may: the texture keeps it,
  // and what was bound is let go with it.
  parts.context->Release();
  parts.context = nullptr;
  // Zero here means that the caller's references are used up, not that the device is gone: the
  // texture still refers to it, and gives it out again further down.
  EXPECT_EQ(parts.device->Release(), 0U);
  // Set to null so that the Screen's destructor does not release again what this test has already
  // let go; the same is done for the other parts.
  parts.device = nullptr;
  parts.target->Release();
  parts.target = nullptr;
  parts.fontView->Release();
  parts.fontView = nullptr;
  EXPECT_GT(win32::liveComObjects(), alive_);
  ID3D11Device* kept = nullptr;
  parts.texture->GetDevice(&kept);
  ASSERT_NE(kept, nullptr);
  ID3D11Texture2D* texture = nullptr;
  const D3D11_TEXTURE2D_DESC desc =
      textureDesc(2, 2, DXGI_FORMAT_B8G8R8A8_UNORM, 1, D3D11_USAGE_DEFAULT, 0, 0);
  // The device reached through the texture must still work and not merely exist, so it is made to
  // create something.
  EXPECT_EQ(kept->CreateTexture2D(&desc, nullptr, &texture), S_OK);
  texture->Release();
  kept->Release();
  // The texture was the last thing holding the device, so with this release both go, and the count
  // must be back where the test began.
  EXPECT_EQ(parts.texture->Release(), 0U);
  parts.texture = nullptr;
  EXPECT_EQ(win32::liveComObjects(), alive_);
  EXPECT_EQ(win32::takeGraphicsMisuse(), "");
}

TEST_F(GraphicsStandInTest, TexturesAndViewsAreMadeOnlyFromWhatDirect3DTakes) {
  Screen screen(4, 2, DXGI_FORMAT_B8G8R8A8_UNORM, 1, patterned(4, 2, 4));
  ASSERT_EQ(screen.result(), S_OK);
  // 64 bytes: 4 x 2 pixels at 8 bytes, the widest format used here. The same buffer, with its
  // pitch of 32, also fills the 4-byte formats, whose rows take 16 bytes and leave the rest
  // unused.
  const std::vector<unsigned char> pixels(std::size_t{4} * 2 * 8, 0x11);
  const D3D11_SUBRESOURCE_DATA initial{pixels.data(), 4 * 8, 0};
  // A pitch of 15 bytes where a row of four 4-byte pixels needs 16: wrong by the smallest amount.
  const D3D11_SUBRESOURCE_DATA shortRows{pixels.data(), 4 * 4 - 1, 0};
  struct Case {
    const char* what;
    D3D11_TEXTURE2D_DESC desc;
    const D3D11_SUBRESOURCE_DATA* initial;
    HRESULT expected;
  };
  constexpr UINT kRead = D3D11_CPU_ACCESS_READ;
  constexpr UINT kWrite = D3D11_CPU_ACCESS_WRITE;
  constexpr UINT kTarget = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
  constexpr UINT kLongest = D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION;
  const auto desc = &textureDesc;
  const DXGI_FORMAT bgra = DXGI_FORMAT_B8G8R8A8_UNORM;
  const D3D11_USAGE staging = D3D11_USAGE_STAGING;
  const D3D11_USAGE plain = D3D11_USAGE_DEFAULT;
  // textureDesc has no parameter for these fields, so they are changed afterwards. A MipLevels of
  // 0 asks Direct3D for the full chain, here 4x2, 2x1 and 1x1.
  D3D11_TEXTURE2D_DESC mipmapped = desc(4, 2, bgra, 1, plain, 0, 0);
  mipmapped.MipLevels = 0;
  D3D11_TEXTURE2D_DESC noSlices = desc(4, 2, bgra, 1, plain, 0, 0);
  noSlices.ArraySize = 0;
  D3D11_TEXTURE2D_DESC qualityOfOne = desc(4, 2, bgra, 1, plain, 0, 0);
  qualityOfOne.SampleDesc.Quality = 1;
  const Case kCases[] = {
      {"a frame's copy to read", desc(4, 2, bgra, 1, staging, 0, kRead), nullptr, S_OK},
      {"a multisampled render target",
       desc(4, 2, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 4, plain, kTarget, 0), nullptr, S_OK},
      {"R10G10B10A2 filled", desc(4, 2, DXGI_FORMAT_R10G10B10A2_UNORM, 1, plain, 0, 0), &initial,
       S_OK},
      {"R16G16B16A16_FLOAT filled", desc(4, 2, DXGI_FORMAT_R16G16B16A16_FLOAT, 1, plain, 0, 0),
       &initial, S_OK},
      {"B8G8R8X8 to read", desc(4, 2, DXGI_FORMAT_B8G8R8X8_UNORM, 1, staging, 0, kRead), nullptr,
       S_OK},
      {"the longest sides", desc(kLongest, 1, bgra, 1, staging, 0, kRead), nullptr, S_OK},
      {"no width", desc(0, 2, bgra, 1, staging, 0, kRead), nullptr, E_INVALIDARG},
      {"no height", desc(4, 0, bgra, 1, staging, 0, kRead), nullptr, E_INVALIDARG},
      {"too wide", desc(kLongest + 1, 2, bgra, 1, staging, 0, kRead), nullptr, E_INVALIDARG},
      {"too high", desc(4, kLongest + 1, bgra, 1, plain, 0, 0), nullptr, E_INVALIDARG},
      {"no slices", noSlices, nullptr, E_INVALIDARG},
      {"no format", desc(4, 2, DXGI_FORMAT_UNKNOWN, 1, plain, 0, 0), nullptr, E_INVALIDARG},
      {"a format DXGI has not", desc(4, 2, static_cast<DXGI_FORMAT>(400), 1, plain, 0, 0), nullptr,
       E_INVALIDARG},
      {"a staging texture bound", desc(4, 2, bgra, 1, staging, D3D11_BIND_SHADER_RESOURCE, kRead),
       nullptr, E_INVALIDARG},
      {"a staging texture with no CPU access", desc(4, 2, bgra, 1, staging, 0, 0), nullptr,
       E_INVALIDARG},
      {"a multisampled staging texture", desc(4, 2, bgra, 4, staging, 0, kRead), nullptr,
       E_INVALIDARG},
      {"3 samples", desc(4, 2, bgra, 3, plain, kTarget, 0), nullptr, E_INVALIDARG},
      {"a quality level for one sample", qualityOfOne, nullptr, E_INVALIDARG},
      {"a multisampled texture filled", desc(4, 2, bgra, 4, plain, 0, 0), &initial, E_INVALIDARG},
      {"a DEFAULT texture with CPU access", desc(4, 2, bgra, 1, plain, 0, kRead), nullptr,
       E_INVALIDARG},
      {"an immutable texture not filled", desc(4, 2, bgra, 1, D3D11_USAGE_IMMUTABLE, 0, 0), nullptr,
       E_INVALIDARG},
      {"a dynamic texture to read", desc(4, 2, bgra, 1, D3D11_USAGE_DYNAMIC, 0, kRead), nullptr,
       E_INVALIDARG},
      {"a texture bound as a vertex buffer",
       desc(4, 2, bgra, 1, plain, D3D11_BIND_VERTEX_BUFFER, 0), nullptr, E_INVALIDARG},
      {"rows shorter than the width", desc(4, 2, bgra, 1, staging, 0, kRead | kWrite), &shortRows,
       E_INVALIDARG},
      // What Direct3D takes and the stand-in holds none of.
      {"a mipmap chain", mipmapped, nullptr, E_NOTIMPL},
      {"a format the stand-in does not hold",
       desc(4, 2, static_cast<DXGI_FORMAT>(2), 1, plain, 0, 0), nullptr, E_NOTIMPL},
  };
  ID3D11Device* device = screen->device;
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    Held<ID3D11Texture2D> texture;
    // The output is first pointed at the frame's texture, without a reference, so that a refused
    // call has to clear it. Were it left in place, the check below would fail and the holder would
    // release a reference it does not own.
    ID3D11Texture2D** out = texture.out();
    *out = screen->texture;
    EXPECT_EQ(device->CreateTexture2D(&test.desc, test.initial, out), test.expected);
    EXPECT_EQ(texture.get() != nullptr, SUCCEEDED(test.expected));
    // With nowhere to put it, Direct3D only checks the description.
    EXPECT_EQ(device->CreateTexture2D(&test.desc, test.initial, nullptr),
              test.expected == S_OK ? S_FALSE : test.expected);
  }
  // The six objects of the screen and no more: textures made by the accepted cases were released
  // by their holders, and the refused ones left nothing behind.
  EXPECT_EQ(win32::liveComObjects(), alive_ + 6);

  // A view only of what the texture is bound as, and of a typed format.
  struct ViewCase {
    const char* what;
    D3D11_TEXTURE2D_DESC desc;
    HRESULT target;
    HRESULT resource;
  };
  const ViewCase kViews[] = {
      {"bound as both", desc(4, 2, bgra, 1, plain, kTarget, 0), S_OK, S_OK},
      {"bound as a shader resource", desc(4, 2, bgra, 1, plain, D3D11_BIND_SHADER_RESOURCE, 0),
       E_INVALIDARG, S_OK},
      {"bound as a render target", desc(4, 2, bgra, 1, plain, D3D11_BIND_RENDER_TARGET, 0), S_OK,
       E_INVALIDARG},
      {"bound as neither", desc(4, 2, bgra, 1, staging, 0, kRead), E_INVALIDARG, E_INVALIDARG},
      {"typeless", desc(4, 2, DXGI_FORMAT_B8G8R8A8_TYPELESS, 1, plain, kTarget, 0), E_INVALIDARG,
       E_INVALIDARG},
  };
  // The texture itself must be created in each case, even the typeless one and the one bound as
  // nothing; it is the views that are refused, each according to its own bind flag.
  for (const ViewCase& test : kViews) {
    SCOPED_TRACE(test.what);
    Held<ID3D11Texture2D> texture;
    ASSERT_EQ(device->CreateTexture2D(&test.desc, nullptr, texture.out()), S_OK);
    Held<ID3D11RenderTargetView> target;
    EXPECT_EQ(device->CreateRenderTargetView(texture.get(), nullptr, target.out()), test.target);
    EXPECT_EQ(target.get() != nullptr, SUCCEEDED(test.target));
    Held<ID3D11ShaderResourceView> resource;
    EXPECT_EQ(device->CreateShaderResourceView(texture.get(), nullptr, resource.out()),
              test.resource);
    EXPECT_EQ(resource.get() != nullptr, SUCCEEDED(test.resource));
  }
  // A texture of another device is none of this one's.
  Screen other(4, 2, DXGI_FORMAT_B8G8R8A8_UNORM, 1, patterned(4, 2, 4));
  Held<ID3D11RenderTargetView> foreign;
  EXPECT_EQ(device->CreateRenderTargetView(other->texture, nullptr, foreign.out()), E_INVALIDARG);

  // The host's frame: 1 or 4 samples, of a size and format Direct3D takes.
  const std::vector<unsigned char> frame = patterned(4, 2, 4);
  struct ScreenCase {
    const char* what;
    int width;
    UINT samples;
    DXGI_FORMAT format;
    HRESULT expected;
  };
  const ScreenCase kScreens[] = {
      {"2 samples", 4, 2, bgra, E_INVALIDARG},
      {"no width", 0, 1, bgra, E_INVALIDARG},
      {"too wide", static_cast<int>(kLongest) + 1, 1, bgra, E_INVALIDARG},
      {"no format", 4, 1, DXGI_FORMAT_UNKNOWN, E_INVALIDARG},
  };
  for (const ScreenCase& test : kScreens) {
    SCOPED_TRACE(test.what);
    win32::StandInScreen made;
    EXPECT_EQ(
        win32::makeStandInScreen(test.width, 2, test.format, test.samples, frame.data(), made),
        test.expected);
    // A failure has to leave the struct empty, since the pointers would otherwise lead to parts
    // that were only half made.
    EXPECT_EQ(made.device, nullptr);
    EXPECT_EQ(made.texture, nullptr);
  }
  // Six objects each for screen and other. None of the refused screens may add to that.
  EXPECT_EQ(win32::liveComObjects(), alive_ + 12);
}

TEST_F(GraphicsStandInTest, AMapThatDoesNotWaitAnswersStillDrawingAsManyTimesAsACopyRuns) {
  Screen screen(4, 2, DXGI_FORMAT_B8G8R8A8_UNORM, 1, patterned(4, 2, 4));
  ASSERT_EQ(screen.result(), S_OK);
  const D3D11_TEXTURE2D_DESC desc = textureDesc(4, 2, DXGI_FORMAT_B8G8R8A8_UNORM, 1,
                                                D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
  Held<ID3D11Texture2D> staging;
  ASSERT_EQ(screen->device->CreateTexture2D(&desc, nullptr, staging.out()), S_OK);
  ID3D11DeviceContext* context = screen->context;
  context->CopyResource(staging.get(), screen->texture);
  // Asks for two still-drawing answers. The waiting Map that follows must not use one up, so the
  // two polls in the loop both get one and the third poll succeeds.
  win32::setMapStillDrawing(2);
  D3D11_MAPPED_SUBRESOURCE mapped{};
  // A Map that waits sees the copy done, and leaves the count alone.
  ASSERT_EQ(context->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped), S_OK);
  context->Unmap(staging.get(), 0);
  for (int poll = 0; poll < 2; ++poll) {
    SCOPED_TRACE(poll);
    EXPECT_EQ(context->Map(staging.get(), 0, D3D11_MAP_READ, D3D11_MAP_FLAG_DO_NOT_WAIT, &mapped),
              DXGI_ERROR_WAS_STILL_DRAWING);
    // The waiting Map above had filled in this pointer, so null here shows that the refused call
    // cleared it and no caller can read through an old address.
    EXPECT_EQ(mapped.pData, nullptr);
  }
  ASSERT_EQ(context->Map(staging.get(), 0, D3D11_MAP_READ, D3D11_MAP_FLAG_DO_NOT_WAIT, &mapped),
            S_OK);
  EXPECT_NE(mapped.pData, nullptr);
  context->Unmap(staging.get(), 0);
  // An answer of still drawing mapped nothing: no Unmap was missing.
  EXPECT_EQ(win32::takeGraphicsMisuse(), "");
}

// The frame and the textures a misuse is made with, all of one device.
struct Scene {
  Scene() : screen(8, 4, DXGI_FORMAT_B8G8R8A8_UNORM, 1, patterned(8, 4, 4)) {}

  ID3D11DeviceContext* context() { return screen->context; }
  ID3D11Texture2D* frame() { return screen->texture; }
  // A new texture, held by the scene.
  ID3D11Texture2D* make(D3D11_USAGE usage, UINT cpu, UINT samples = 1, UINT width = 8,
                        DXGI_FORMAT format = DXGI_FORMAT_B8G8R8A8_UNORM) {
    // Staging textures take no bind flags at all, and creation fails with E_INVALIDARG if one is
    // given.
    const UINT bind = usage == D3D11_USAGE_STAGING ? 0 : D3D11_BIND_SHADER_RESOURCE;
    const D3D11_TEXTURE2D_DESC desc = textureDesc(width, 4, format, samples, usage, bind, cpu);
    Held<ID3D11Texture2D> texture;
    EXPECT_EQ(screen->device->CreateTexture2D(&desc, nullptr, texture.out()), S_OK);
    // Callers get a plain pointer and must not release it. It stays good when the vector grows,
    // because the holders move while the COM objects they point to stay where they are.
    held.push_back(std::move(texture));
    return held.back().get();
  }
  ID3D11Texture2D* staging() { return make(D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_READ); }

  // Declared before held, so it is destroyed after it: the textures are let go first and the frame
  // with its device last.
  Screen screen;
  std::vector<Held<ID3D11Texture2D>> held;
};

bool allZero(ID3D11Texture2D* texture) {
  const std::vector<unsigned char> pixels = win32::standInPixels(texture);
  // An empty answer counts as not zero, since all_of is true for no bytes at all and a texture
  // without pixels would otherwise pass.
  return !pixels.empty() &&
         std::all_of(pixels.begin(), pixels.end(), [](unsigned char byte) { return byte == 0; });
}

TEST_F(GraphicsStandInTest, MisusesOfDirect3DAreReportedInWordsAndMapRefusesThem) {
  struct Case {
    const char* what;
    // Runs against a Scene made for this case alone. It makes the misuse and checks the direct
    // results; the loop at the end compares the wording.
    std::function<void(Scene&)> act;
    const char* words;  // "" when it is no misuse
  };
  const Case kCases[] = {
      {"a Map of the frame, a DEFAULT texture",
       [](Scene& scene) {
         D3D11_MAPPED_SUBRESOURCE mapped{};
         EXPECT_EQ(scene.context()->Map(scene.frame(), 0, D3D11_MAP_READ, 0, &mapped),
                   E_INVALIDARG);
       },
       "not STAGING with CPU read access"},
      {"a Map for reading of a staging texture the processor may only write",
       [](Scene& scene) {
         D3D11_MAPPED_SUBRESOURCE mapped{};
         ID3D11Texture2D* texture = scene.make(D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_WRITE);
         EXPECT_EQ(scene.context()->Map(texture, 0, D3D11_MAP_READ, 0, &mapped), E_INVALIDARG);
       },
       "not STAGING with CPU read access"},
      {"a second Map before the Unmap",
       [](Scene& scene) {
         D3D11_MAPPED_SUBRESOURCE mapped{};
         ID3D11Texture2D* texture = scene.staging();
         EXPECT_EQ(scene.context()->Map(texture, 0, D3D11_MAP_READ, 0, &mapped), S_OK);
         EXPECT_EQ(scene.context()->Map(texture, 0, D3D11_MAP_READ, 0, &mapped), E_INVALIDARG);
         scene.context()->Unmap(texture, 0);
       },
       "a second Map before its Unmap"},
      {"an Unmap without a Map", [](Scene& scene) { scene.context()->Unmap(scene.staging(), 0); },
       "that is not mapped"},
      {"a CopyResource from a frame of another size",
       [](Scene& scene) {
         ID3D11Texture2D* narrow = scene.make(D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_READ, 1, 7);
         scene.context()->CopyResource(narrow, scene.frame());
         // A new texture starts out as zeros while the frame holds a pattern, so a byte other than
         // zero would mean that the copy was carried out in spite of the report.
         EXPECT_TRUE(allZero(narrow)) << "copied all the same";
       },
       "differ in size, format or samples"},
      {"a CopyResource across format families (BGRA into RGBA)",
       [](Scene& scene) {
         ID3D11Texture2D* other = scene.make(D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_READ, 1, 8,
                                             DXGI_FORMAT_R8G8B8A8_UNORM);
         scene.context()->CopyResource(other, scene.frame());
         EXPECT_TRUE(allZero(other)) << "copied all the same";
       },
       "differ in size, format or samples"},
      {"a CopyResource from a multisampled texture into a single-sampled one",
       [](Scene& scene) {
         ID3D11Texture2D* staging = scene.staging();
         scene.context()->CopyResource(staging, scene.make(D3D11_USAGE_DEFAULT, 0, 4));
       },
       "differ in size, format or samples"},
      {"a CopyResource of a texture onto itself",
       [](Scene& scene) { scene.context()->CopyResource(scene.frame(), scene.frame()); },
       "onto itself"},
      {"a CopyResource into an immutable texture",
       [](Scene& scene) {
         // An immutable texture has to be filled when it is created. Zeros are used so that
         // allZero can tell afterwards whether the frame's pattern got in.
         const std::vector<unsigned char> pixels(std::size_t{8} * 4 * 4, 0);
         const D3D11_SUBRESOURCE_DATA initial{pixels.data(), 8 * 4, 0};
         const D3D11_TEXTURE2D_DESC desc =
             textureDesc(8, 4, DXGI_FORMAT_B8G8R8A8_UNORM, 1, D3D11_USAGE_IMMUTABLE,
                         D3D11_BIND_SHADER_RESOURCE, 0);
         Held<ID3D11Texture2D> immutable;
         ASSERT_EQ(scene.screen->device->CreateTexture2D(&desc, &initial, immutable.out()), S_OK);
         scene.context()->CopyResource(immutable.get(), scene.frame());
         EXPECT_TRUE(allZero(immutable.get())) << "copied all the same";
       },
       "which is immutable"},
      {"a ResolveSubresource into a multisampled texture",
       [](Scene& scene) {
         scene.context()->ResolveSubresource(scene.make(D3D11_USAGE_DEFAULT, 0, 4), 0,
                                             scene.make(D3D11_USAGE_DEFAULT, 0, 4), 0,
                                             DXGI_FORMAT_B8G8R8A8_UNORM);
       },
       "which is multisampled"},
      {"a ResolveSubresource from a single-sampled texture",
       [](Scene& scene) {
         ID3D11Texture2D* into = scene.make(D3D11_USAGE_DEFAULT, 0);
         scene.context()->ResolveSubresource(into, 0, scene.frame(), 0, DXGI_FORMAT_B8G8R8A8_UNORM);
         EXPECT_TRUE(allZero(into)) << "resolved all the same";
       },
       "which is single-sampled"},
      {"a Release of a texture already released to none",
       [](Scene& scene) {
         // A plain pointer, because this case calls Release twice itself; a holder would add a
         // third call at the end of the scope.
         ID3D11Texture2D* texture = nullptr;
         const D3D11_TEXTURE2D_DESC desc = textureDesc(
             2, 2, DXGI_FORMAT_B8G8R8A8_UNORM, 1, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
         ASSERT_EQ(scene.screen->device->CreateTexture2D(&desc, nullptr, &texture), S_OK);
         EXPECT_EQ(texture->Release(), 0U);
         // Taken between the two releases to show that the first, rightful one reported nothing
         // and that the report found by the loop comes from the second.
         EXPECT_EQ(win32::takeGraphicsMisuse(), "");
         EXPECT_EQ(texture->Release(), 0U);
       },
       "whose references were all released already"},
      {"a texture released while mapped",
       [](Scene& scene) {
         ID3D11Texture2D* texture = nullptr;
         const D3D11_TEXTURE2D_DESC desc = textureDesc(
             2, 2, DXGI_FORMAT_B8G8R8A8_UNORM, 1, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
         ASSERT_EQ(scene.screen->device->CreateTexture2D(&desc, nullptr, &texture), S_OK);
         D3D11_MAPPED_SUBRESOURCE mapped{};
         EXPECT_EQ(scene.context()->Map(texture, 0, D3D11_MAP_READ, 0, &mapped), S_OK);
         texture->Release();
       },
       "released while mapped"},
      {"the context called on another thread while this one is in a call",
       [](Scene& scene) {
         ID3D11DeviceContext* context = scene.context();
         bool entered = false;
         // The hook runs inside the context's calls and is told their names. It acts on the first
         // CopyResource alone, so the call made by the second thread, which may reach the hook
         // too, does not start yet another thread.
         win32::setInsideContextCall([&entered, context](const std::string& call) {
           if (call != "CopyResource" || entered) return;
           entered = true;
           // The join keeps CopyResource from returning until the other thread has finished its
           // call, so the two overlap on every run and the case does not depend on timing.
           std::thread([context] {
             Held<ID3D11RenderTargetView> target;
             context->OMGetRenderTargets(1, target.out(), nullptr);
           }).join();
         });
         context->CopyResource(scene.staging(), scene.frame());
         // Taken out before entered goes out of scope, since the hook holds a reference to that
         // local.
         win32::setInsideContextCall({});
         EXPECT_TRUE(entered);
       },
       "used from two threads at once"},
      {"the context called on two threads in turn",
       [](Scene& scene) {
         ID3D11DeviceContext* context = scene.context();
         ID3D11Texture2D* staging = scene.staging();
         ID3D11Texture2D* frame = scene.frame();
         // Joined before the next call, so the two threads take turns. That is allowed: the
         // context is bound to no thread, it just must not be in two calls at once.
         std::thread([context, staging, frame] { context->CopyResource(staging, frame); }).join();
         D3D11_MAPPED_SUBRESOURCE mapped{};
         EXPECT_EQ(context->Map(staging, 0, D3D11_MAP_READ, 0, &mapped), S_OK);
         context->Unmap(staging, 0);
       },
       ""},
      {"a copy within a format family (UNORM into UNORM_SRGB), resolved first",
       [](Scene& scene) {
         ID3D11Texture2D* samples = scene.make(D3D11_USAGE_DEFAULT, 0, 4);
         ID3D11Texture2D* resolved = scene.make(D3D11_USAGE_DEFAULT, 0);
         ID3D11Texture2D* srgb = scene.make(D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_READ, 1, 8,
                                            DXGI_FORMAT_B8G8R8A8_UNORM_SRGB);
         scene.context()->ResolveSubresource(resolved, 0, samples, 0, DXGI_FORMAT_B8G8R8A8_UNORM);
         // Replaces the resolved pixels with the frame's known pattern, so that the copy into the
         // sRGB texture has something definite to be compared with. The bytes must arrive
         // unchanged, without a colour conversion.
         scene.context()->CopyResource(resolved, scene.frame());
         scene.context()->CopyResource(srgb, resolved);
         EXPECT_EQ(win32::standInPixels(srgb), win32::standInPixels(scene.frame()));
       },
       ""},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    {
      // Lives in a block of its own, so that its textures and screen are released before the two
      // checks after the block look for late misuses and for objects left alive.
      Scene scene;
      ASSERT_EQ(scene.screen.result(), S_OK);
      test.act(scene);
      // Taken while the scene still exists; what its release might report is then caught
      // separately below.
      const std::string misuse = win32::takeGraphicsMisuse();
      if (*test.words == '\0') {
        EXPECT_EQ(misuse, "");
      } else {
        EXPECT_NE(misuse.find(test.words), std::string::npos) << misuse;
      }
    }
    EXPECT_EQ(win32::takeGraphicsMisuse(), "") << "a misuse in letting go of the scene";
    EXPECT_EQ(win32::liveComObjects(), alive_);
  }
}

TEST_F(GraphicsStandInTest, TheFirstMisuseIsKeptUntilTaken) {
  Scene scene;
  ASSERT_EQ(scene.screen.result(), S_OK);
  // Two different misuses in a row. The report must name the first, and taking it must also clear
  // the second, which would otherwise show up in a later check.
  scene.context()->Unmap(scene.staging(), 0);
  scene.context()->CopyResource(scene.frame(), scene.frame());
  const std::string first = win32::takeGraphicsMisuse();
  EXPECT_NE(first.find("Unmap"), std::string::npos) << first;
  EXPECT_EQ(win32::takeGraphicsMisuse(), "");
}

TEST_F(GraphicsStandInTest, EachThreadJoinsComOnItsOwnAndOnlyAJoinedThreadMakesObjects) {
  // What a thread calls, and what COM answers, in order.
  struct Step {
    const char* what;
    std::function<HRESULT()> call;
    HRESULT expected;
  };
  const auto makeFactory = [](REFCLSID clsid, DWORD context, REFIID iid, IUnknown* outer) {
    // Not null, so that a failure must clear it.
    void* made = &made;
    const HRESULT result = CoCreateInstance(clsid, outer, context, iid, &made);
    // Holds in both directions: a failure must have cleared the pointer, and a success must have
    // set it.
    EXPECT_EQ(made == nullptr, FAILED(result)) << "an object on failure, or none on success";
    if (SUCCEEDED(result)) static_cast<IUnknown*>(made)->Release();
    return result;
  };
  const auto factory = [makeFactory] {
    return makeFactory(CLSID_WICImagingFactory, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                       nullptr);
  };
  // Returns a callable rather than joining at once, so the table can be built on the test's thread
  // while the joining happens on the thread that runs the steps.
  const auto join = [](DWORD how) { return [how] { return CoInitializeEx(nullptr, how); }; };
  const auto leave = [] {
    // CoUninitialize returns nothing, so the step reports S_OK to fit the table. Whether it had an
    // effect is seen from the factory step after it.
    CoUninitialize();
    return S_OK;
  };
  int reserved = 0;
  // The order is part of the test, as each step builds on the ones before. Two joinings succeed
  // (S_OK and S_FALSE), so two leavings are needed before a factory is refused again; the reserved
  // pointer and the change of apartment fail and add nothing to that number. The extra leaving
  // must not upset the joining after it.
  const std::vector<Step> kSteps = {
      {"a factory before joining", factory, CO_E_NOTINITIALIZED},
      {"joining with a reserved pointer", [&reserved] { return CoInitializeEx(&reserved, 0); },
       E_INVALIDARG},
      {"joining the multithreaded apartment", join(COINIT_MULTITHREADED), S_OK},
      {"joining it again", join(COINIT_MULTITHREADED), S_FALSE},
      {"joining a single-threaded apartment then",
       join(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE), RPC_E_CHANGED_MODE},
      {"a factory", factory, S_OK},
      {"a factory as IUnknown",
       [makeFactory] {
         return makeFactory(CLSID_WICImagingFactory, CLSCTX_ALL, IID_IUnknown, nullptr);
       },
       S_OK},
      {"a factory by an interface it has not",
       [makeFactory] {
         return makeFactory(CLSID_WICImagingFactory, CLSCTX_INPROC_SERVER, IID_ID3D11Device,
                            nullptr);
       },
       E_NOINTERFACE},
      {"a class there is not",
       [makeFactory] {
         return makeFactory(IID_ID3D11Device, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr);
       },
       REGDB_E_CLASSNOTREG},
      {"a factory out of process",
       [makeFactory] {
         return makeFactory(CLSID_WICImagingFactory, CLSCTX_LOCAL_SERVER, IID_IUnknown, nullptr);
       },
       REGDB_E_CLASSNOTREG},
      {"a factory inside another object",
       [makeFactory] {
         Held<IWICImagingFactory> outer;
         EXPECT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, outer.untyped()),
                   S_OK);
         return makeFactory(CLSID_WICImagingFactory, CLSCTX_INPROC_SERVER, IID_IUnknown,
                            outer.get());
       },
       CLASS_E_NOAGGREGATION},
      {"leaving once of two", leave, S_OK},
      {"a factory while still joined", factory, S_OK},
      {"leaving the second time", leave, S_OK},
      {"a factory after leaving", factory, CO_E_NOTINITIALIZED},
      {"leaving once more than joined", leave, S_OK},
      {"joining a single-threaded apartment now", join(COINIT_APARTMENTTHREADED), S_OK},
      {"leaving it", leave, S_OK},
  };
  // A thread of its own starts outside COM whatever the test's thread has done before, which the
  // first step depends on.
  std::thread([&kSteps] {
    for (const Step& step : kSteps) {
      SCOPED_TRACE(step.what);
      EXPECT_EQ(step.call(), step.expected);
    }
  }).join();

  // Another thread's joining is its own: this one, never joined, makes no
  // object while the other is in the multithreaded apartment, and joins a
  // single-threaded one.
  HRESULT other = E_FAIL;
  std::thread joined([&] {
    other = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // Started and joined while the outer thread is in its apartment, so the refusal shows that
    // joining counts for one thread and not for the process.
    std::thread([&] {
      EXPECT_EQ(factory(), CO_E_NOTINITIALIZED);
      EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
      EXPECT_EQ(factory(), S_OK);
      CoUninitialize();
    }).join();
    CoUninitialize();
  });
  joined.join();
  EXPECT_EQ(other, S_OK);
}

TEST_F(GraphicsStandInTest, APngWrittenThroughWicDecodesToThePixelsGiven) {
  struct Case {
    const char* what;
    GUID asked;
    GUID given;
    int colourType;
    UINT paddingBytes;  // past each row's pixels
    // 1000 is more than the picture's 11 rows and so means all in one call; 3 leaves a last call
    // of 2 rows.
    UINT linesAtOnce;
  };
  const Case kCases[] = {
      {"24-bit BGR, rows back to back, all at once", GUID_WICPixelFormat24bppBGR,
       GUID_WICPixelFormat24bppBGR, 2, 0, 1000},
      {"24-bit BGR, padded rows, three at a time", GUID_WICPixelFormat24bppBGR,
       GUID_WICPixelFormat24bppBGR, 2, 5, 3},
      {"32-bit BGRA, a row at a time", GUID_WICPixelFormat32bppBGRA, GUID_WICPixelFormat32bppBGRA,
       6, 0, 1},
      {"32-bit RGBA asked for, 32-bit BGRA given", GUID_WICPixelFormat32bppRGBA,
       GUID_WICPixelFormat32bppBGRA, 6, 8, 4},
  };
  const ScratchFolder folder("graphics-png");
  constexpr UINT kWidth = 29;
  constexpr UINT kHeight = 11;
  unsigned seed = 0;
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    const UINT bytes = test.given == GUID_WICPixelFormat24bppBGR ? 3 : 4;
    // 24-bit rows with 5 bytes of padding are 29 * 3 + 5 = 92 bytes apart.
    const UINT stride = kWidth * bytes + test.paddingBytes;
    // The stride is passed as a width of one-byte pixels, so the padding is filled with the
    // pattern as well. An encoder that took padding for pixels would then give a picture that does
    // not match.
    std::vector<unsigned char> pixels = patterned(stride, kHeight, 1, ++seed);
    const fs::path file = folder.path() / ("picture " + std::to_string(seed) + ".png");
    const Written written =
        writePng(windowsName(file), test.asked, kWidth, kHeight, stride, test.linesAtOnce, pixels);
    ASSERT_EQ(written.failedStep, "") << std::hex << written.result;
    EXPECT_TRUE(written.format == test.given) << "another format given back";
    const DecodedPng png = decodePng(fileBytes(file));
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.width, kWidth);
    EXPECT_EQ(png.height, kHeight);
    EXPECT_EQ(png.colourType, test.colourType);
    // PNG's red, green, blue (and alpha) from WIC's blue first.
    std::vector<unsigned char> expected;
    // Built pixel by pixel from the stride, so the padding is left out, with the first and third
    // byte swapped. Alpha, where there is one, stays fourth.
    for (UINT y = 0; y < kHeight; ++y) {
      for (UINT x = 0; x < kWidth; ++x) {
        const unsigned char* pixel = &pixels[std::size_t{y} * stride + std::size_t{x} * bytes];
        expected.insert(expected.end(), {pixel[2], pixel[1], pixel[0]});
        if (bytes == 4) expected.push_back(pixel[3]);
      }
    }
    EXPECT_EQ(png.pixels, expected);
  }
}

// WIC's objects for one case: a factory, a stream, a PNG encoder and, once
// made, its frame; the thread in COM while they live.
struct Wic {
  explicit Wic(const fs::path& file) : name(windowsName(file)) {
    EXPECT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IWICImagingFactory, factory.untyped()),
              S_OK);
    EXPECT_EQ(factory->CreateStream(stream.out()), S_OK);
    EXPECT_EQ(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out()), S_OK);
  }

  // Creates the file. It is separate from the constructor because some cases need a stream that
  // was never opened or that is opened twice.
  HRESULT open() { return stream->InitializeFromFilename(name.c_str(), GENERIC_WRITE); }
  HRESULT start() { return encoder->Initialize(stream.get(), WICBitmapEncoderNoCache); }
  HRESULT newFrame() { return encoder->CreateNewFrame(frame.out(), nullptr); }
  HRESULT pixelFormat() {
    GUID format = GUID_WICPixelFormat24bppBGR;
    return frame->SetPixelFormat(&format);
  }
  // The encoder started and its frame made, for 4 x 2 pixels of 24 bits.
  void ready() {
    // Every one of these has to succeed, in this order: the encoder must be started before it
    // gives a frame, and the frame initialised before it takes a size.
    EXPECT_EQ(open(), S_OK);
    EXPECT_EQ(start(), S_OK);
    EXPECT_EQ(newFrame(), S_OK);
    EXPECT_EQ(frame->Initialize(nullptr), S_OK);
    EXPECT_EQ(frame->SetSize(4, 2), S_OK);
    EXPECT_EQ(pixelFormat(), S_OK);
  }
  // A row is 4 pixels of 3 bytes, so 12. It starts from the top of the buffer on each call, as
  // these cases are about the order of calls and not about the picture.
  HRESULT rows(UINT lines) { return frame->WritePixels(lines, 12, 12 * lines, pixels.data()); }

  // First among the members, so the thread has joined COM before the constructor makes the
  // factory, and leaves it after the holders below have released their objects.
  ComScope com;
  std::wstring name;
  // Four rows, two more than the frame has, so a call that asks for too many rows still has real
  // memory behind it and is refused for the count alone.
  std::vector<unsigned char> pixels = std::vector<unsigned char>(std::size_t{12} * 4, 0x40);
  Held<IWICImagingFactory> factory;
  Held<IWICStream> stream;
  Held<IWICBitmapEncoder> encoder;
  Held<IWICBitmapFrameEncode> frame;
};

TEST_F(GraphicsStandInTest, WicCallsOutOfOrderAnswerAsWicDoes) {
  struct Case {
    const char* what;
    // Does the steps that must succeed itself and returns the result of the call the case is
    // about, which the loop compares.
    std::function<HRESULT(Wic&)> call;
    HRESULT expected;
  };
  const Case kCases[] = {
      {"a frame before the encoder's Initialize", [](Wic& wic) { return wic.newFrame(); },
       WINCODEC_ERR_NOTINITIALIZED},
      {"the encoder's Initialize twice",
       [](Wic& wic) {
         EXPECT_EQ(wic.open(), S_OK);
         EXPECT_EQ(wic.start(), S_OK);
         return wic.start();
       },
       WINCODEC_ERR_WRONGSTATE},
      {"a second frame",
       [](Wic& wic) {
         wic.ready();
         Held<IWICBitmapFrameEncode> second;
         return wic.encoder->CreateNewFrame(second.out(), nullptr);
       },
       WINCODEC_ERR_WRONGSTATE},
      {"the encoder's Commit with no frame",
       [](Wic& wic) {
         EXPECT_EQ(wic.open(), S_OK);
         EXPECT_EQ(wic.start(), S_OK);
         return wic.encoder->Commit();
       },
       WINCODEC_ERR_WRONGSTATE},
      {"the encoder's Commit before its frame's",
       [](Wic& wic) {
         wic.ready();
         EXPECT_EQ(wic.rows(2), S_OK);
         return wic.encoder->Commit();
       },
       WINCODEC_ERR_WRONGSTATE},
      {"SetSize before the frame's Initialize",
       [](Wic& wic) {
         EXPECT_EQ(wic.open(), S_OK);
         EXPECT_EQ(wic.start(), S_OK);
         EXPECT_EQ(wic.newFrame(), S_OK);
         return wic.frame->SetSize(4, 2);
       },
       WINCODEC_ERR_NOTINITIALIZED},
      {"the frame's Initialize twice",
       [](Wic& wic) {
         wic.ready();
         return wic.frame->Initialize(nullptr);
       },
       WINCODEC_ERR_WRONGSTATE},
      {"WritePixels before SetSize",
       [](Wic& wic) {
         EXPECT_EQ(wic.open(), S_OK);
         EXPECT_EQ(wic.start(), S_OK);
         EXPECT_EQ(wic.newFrame(), S_OK);
         EXPECT_EQ(wic.frame->Initialize(nullptr), S_OK);
         EXPECT_EQ(wic.pixelFormat(), S_OK);
         return wic.rows(1);
       },
       WINCODEC_ERR_WRONGSTATE},
      {"WritePixels before SetPixelFormat",
       [](Wic& wic) {
         EXPECT_EQ(wic.open(), S_OK);
         EXPECT_EQ(wic.start(), S_OK);
         EXPECT_EQ(wic.newFrame(), S_OK);
         EXPECT_EQ(wic.frame->Initialize(nullptr), S_OK);
         EXPECT_EQ(wic.frame->SetSize(4, 2), S_OK);
         return wic.rows(1);
       },
       WINCODEC_ERR_WRONGSTATE},
      {"WritePixels past the last row",
       [](Wic& wic) {
         wic.ready();
         EXPECT_EQ(wic.rows(1), S_OK);
         // One row is written already, so two more make 3 for a frame of 2. The frame counts
         // across calls; two rows by themselves would fit.
         return wic.rows(2);
       },
       WINCODEC_ERR_CODECTOOMANYSCANLINES},
      {"WritePixels with a buffer smaller than its rows",
       [](Wic& wic) {
         wic.ready();
         // 23 bytes for two rows of 12: one short.
         return wic.frame->WritePixels(2, 12, 12 * 2 - 1, wic.pixels.data());
       },
       E_INVALIDARG},
      {"WritePixels with a stride shorter than a row",
       [](Wic& wic) {
         wic.ready();
         return wic.frame->WritePixels(2, 11, 12 * 2, wic.pixels.data());
       },
       E_INVALIDARG},
      {"WritePixels with no pixels",
       [](Wic& wic) {
         wic.ready();
         return wic.frame->WritePixels(1, 12, 12, nullptr);
       },
       E_INVALIDARG},
      {"SetSize once rows are written",
       [](Wic& wic) {
         wic.ready();
         EXPECT_EQ(wic.rows(1), S_OK);
         return wic.frame->SetSize(4, 3);
       },
       WINCODEC_ERR_WRONGSTATE},
      {"SetPixelFormat once rows are written",
       [](Wic& wic) {
         wic.ready();
         EXPECT_EQ(wic.rows(1), S_OK);
         return wic.pixelFormat();
       },
       WINCODEC_ERR_WRONGSTATE},
      {"the frame's Commit before every row is written",
       [](Wic& wic) {
         wic.ready();
         EXPECT_EQ(wic.rows(1), S_OK);
         return wic.frame->Commit();
       },
       WINCODEC_ERR_WRONGSTATE},
      {"the frame's Commit twice",
       [](Wic& wic) {
         wic.ready();
         EXPECT_EQ(wic.rows(2), S_OK);
         EXPECT_EQ(wic.frame->Commit(), S_OK);
         return wic.frame->Commit();
       },
       WINCODEC_ERR_WRONGSTATE},
      {"WritePixels after the frame's Commit",
       [](Wic& wic) {
         wic.ready();
         EXPECT_EQ(wic.rows(2), S_OK);
         EXPECT_EQ(wic.frame->Commit(), S_OK);
         return wic.rows(1);
       },
       WINCODEC_ERR_WRONGSTATE},
      {"the encoder's Commit twice",
       [](Wic& wic) {
         wic.ready();
         EXPECT_EQ(wic.rows(2), S_OK);
         EXPECT_EQ(wic.frame->Commit(), S_OK);
         EXPECT_EQ(wic.encoder->Commit(), S_OK);
         return wic.encoder->Commit();
       },
       WINCODEC_ERR_WRONGSTATE},
      {"InitializeFromFilename twice",
       [](Wic& wic) {
         EXPECT_EQ(wic.open(), S_OK);
         return wic.open();
       },
       WINCODEC_ERR_WRONGSTATE},
      {"an encoder on a stream never opened, at its Commit",
       [](Wic& wic) {
         // Everything works on a stream that was never opened until the encoder's Commit, so that
         // is where the error has to be expected.
         EXPECT_EQ(wic.start(), S_OK);
         EXPECT_EQ(wic.newFrame(), S_OK);
         EXPECT_EQ(wic.frame->Initialize(nullptr), S_OK);
         EXPECT_EQ(wic.frame->SetSize(4, 2), S_OK);
         EXPECT_EQ(wic.pixelFormat(), S_OK);
         EXPECT_EQ(wic.rows(2), S_OK);
         EXPECT_EQ(wic.frame->Commit(), S_OK);
         return wic.encoder->Commit();
       },
       WINCODEC_ERR_NOTINITIALIZED},
      {"an encoder of a container WIC has not",
       [](Wic& wic) {
         Held<IWICBitmapEncoder> other;
         // The id of a pixel format, which is a valid GUID but names no container.
         return wic.factory->CreateEncoder(GUID_WICPixelFormat24bppBGR, nullptr, other.out());
       },
       WINCODEC_ERR_COMPONENTNOTFOUND},
      {"a stream on a file in a missing folder",
       [](Wic& wic) {
         return wic.stream->InitializeFromFilename((wic.name + L"\\missing\\a.png").c_str(),
                                                   GENERIC_WRITE);
       },
       HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
      {"a stream on a folder's name",
       [](Wic& wic) {
         // Turns the case's own file name into a folder first, so that opening it for writing
         // meets a folder.
         CreateDirectoryW(wic.name.c_str(), nullptr);
         return wic.open();
       },
       HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
  };
  const ScratchFolder folder("graphics-wic-order");
  int index = 0;
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    {
      // Each case has a new file name, so a file or folder left by one case cannot change what the
      // next one gets.
      Wic wic(folder.path() / ("case " + std::to_string(++index)));
      EXPECT_EQ(test.call(wic), test.expected);
    }
    EXPECT_EQ(win32::liveComObjects(), alive_);
    EXPECT_EQ(win32::takeGraphicsMisuse(), "");
  }
}

// A capture as the plug-in makes one: the frame read back, then written
// as a 24-bit BGR PNG.
Written capture(const win32::StandInScreen& screen, const fs::path& file) {
  // Works for frames with four bytes a pixel and blue first: the loop below keeps bytes 0 to 2 of
  // each pixel and drops the fourth, without changing their order.
  const ReadBack read = readBack(screen.fontView);
  // Passes the failed step on, so the caller sees one result whether the reading or the writing
  // went wrong.
  if (!read.failedStep.empty()) return {read.failedStep, read.result, {}};
  const UINT width = read.desc.Width;
  const UINT height = read.desc.Height;
  std::vector<unsigned char> bgr;
  for (std::size_t pixel = 0; pixel < std::size_t{width} * height; ++pixel) {
    bgr.insert(bgr.end(), &read.pixels[pixel * 4], &read.pixels[pixel * 4] + 3);
  }
  return writePng(windowsName(file), GUID_WICPixelFormat24bppBGR, width, height, width * 3, height,
                  bgr);
}

TEST_F(GraphicsStandInTest, CallsMadeToFailFailAsManyTimesAsAskedAndDoNothingElse) {
  struct Case {
    // A bare name fails the next call of that name on whichever interface comes first: Initialize
    // hits the encoder and Commit the frame, because writePng calls those earlier. With the
    // interface in front, the later one can be picked.
    const char* call;
    HRESULT result;
    // How many calls fail. A capture ends at its first failure and so uses up one each time, which
    // is why this is also the number of attempts.
    int times;
    const char* failedStep;
  };
  const Case kCases[] = {
      {"QueryInterface", E_NOINTERFACE, 1, "QueryInterface"},
      {"CreateTexture2D", E_OUTOFMEMORY, 1, "CreateTexture2D"},
      {"ID3D11Device::CreateTexture2D", DXGI_ERROR_DEVICE_REMOVED, 2, "CreateTexture2D"},
      {"Map", DXGI_ERROR_DEVICE_REMOVED, 1, "Map"},
      {"CoInitializeEx", E_OUTOFMEMORY, 1, "CoInitializeEx"},
      {"CoCreateInstance", REGDB_E_CLASSNOTREG, 2, "CoCreateInstance"},
      {"CreateStream", E_OUTOFMEMORY, 1, "CreateStream"},
      {"InitializeFromFilename", HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION), 1,
       "InitializeFromFilename"},
      {"CreateEncoder", E_OUTOFMEMORY, 1, "CreateEncoder"},
      {"Initialize", E_FAIL, 1, "encoder Initialize"},
      {"IWICBitmapEncoder::Initialize", E_FAIL, 1, "encoder Initialize"},
      {"IWICBitmapFrameEncode::Initialize", E_FAIL, 1, "frame Initialize"},
      {"CreateNewFrame", E_OUTOFMEMORY, 1, "CreateNewFrame"},
      {"SetSize", E_INVALIDARG, 1, "SetSize"},
      {"SetPixelFormat", E_FAIL, 1, "SetPixelFormat"},
      {"WritePixels", E_OUTOFMEMORY, 3, "WritePixels"},
      {"Commit", E_FAIL, 1, "frame Commit"},
      {"IWICBitmapFrameEncode::Commit", E_FAIL, 1, "frame Commit"},
      {"IWICBitmapEncoder::Commit", E_FAIL, 1, "encoder Commit"},
      {"Write", HRESULT_FROM_WIN32(ERROR_DISK_FULL), 1, "encoder Commit"},
  };
  // Until the file is opened, a failure leaves none.
  const std::vector<std::string> kBeforeTheFile = {
      "QueryInterface", "CreateTexture2D",       "Map", "CoInitializeEx", "CoCreateInstance",
      "CreateStream",   "InitializeFromFilename"};
  const std::vector<unsigned char> pixels = patterned(6, 4, 4);
  const ScratchFolder folder("graphics-failures");
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.call);
    Screen screen(6, 4, DXGI_FORMAT_B8G8R8A8_UNORM, 1, pixels);
    ASSERT_EQ(screen.result(), S_OK);
    const fs::path file = folder.path() / "capture.png";
    // The case before ended with a successful capture under this name; if that file stayed, the
    // check that no file exists would fail.
    fs::remove(file);
    win32::failNextCalls(test.call, test.result, test.times);
    for (int attempt = 0; attempt < test.times; ++attempt) {
      SCOPED_TRACE(attempt);
      const Written failed = capture(screen.parts(), file);
      EXPECT_EQ(failed.failedStep, test.failedStep);
      EXPECT_EQ(failed.result, test.result);
      // Checked while the screen is still alive, hence its six objects. More would be a reference
      // left over on the early way out, fewer one released too often.
      EXPECT_EQ(win32::liveComObjects(), alive_ + 6) << "an object left or lost";
      EXPECT_EQ(win32::takeGraphicsMisuse(), "");
      if (std::find(kBeforeTheFile.begin(), kBeforeTheFile.end(), test.failedStep) !=
          kBeforeTheFile.end()) {
        EXPECT_FALSE(fs::exists(file));
      }
    }
    // One capture more than was asked to fail has to work, which shows that the failures stop at
    // the right number and that a failed attempt does not spoil the next.
    const Written written = capture(screen.parts(), file);
    ASSERT_EQ(written.failedStep, "") << std::hex << written.result;
    const DecodedPng png = decodePng(fileBytes(file));
    ASSERT_EQ(png.error, "");
    std::vector<unsigned char> rgb;
    for (std::size_t pixel = 0; pixel < pixels.size() / 4; ++pixel) {
      rgb.insert(rgb.end(), {pixels[pixel * 4 + 2], pixels[pixel * 4 + 1], pixels[pixel * 4]});
    }
    EXPECT_EQ(png.pixels, rgb);
  }
}

TEST_F(GraphicsStandInTest, TheFileCallsOfACaptureAnswerAsWindowsDoes) {
  // What a call gave: its result and the last error just after it.
  struct Outcome {
    BOOL result;
    DWORD error;
  };
  // Any error: Windows leaves the last error as it was after most successes.
  constexpr DWORD kAnyError = 0xFFFFFFFF;
  struct Case {
    const char* what;
    std::function<Outcome(const fs::path& folder)> call;
    BOOL result;
    DWORD error;
    // The files as they are after the call, by name relative to the folder.
    std::vector<std::pair<std::string, std::string>> files;
  };
  const auto name = [](const fs::path& folder, const char* relative) {
    return windowsName(folder / relative);
  };
  const auto made = [name](const char* relative, DWORD disposition, const char* text) {
    return [name, relative, disposition, text](const fs::path& folder) {
      const HANDLE file = CreateFileW(name(folder, relative).c_str(), GENERIC_WRITE, 0, nullptr,
                                      disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
      // The last error is read right after the call, before WriteFile or CloseHandle can replace
      // it. It matters for success too: CREATE_ALWAYS over an existing file succeeds and still
      // sets ERROR_ALREADY_EXISTS.
      const Outcome outcome{file != INVALID_HANDLE_VALUE ? TRUE : FALSE, GetLastError()};
      if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        EXPECT_NE(WriteFile(file, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr),
                  FALSE);
        EXPECT_EQ(written, std::strlen(text));
        CloseHandle(file);
      }
      return outcome;
    };
  };
  const auto folderMade = [name](const char* relative) {
    return [name, relative](const fs::path& folder) {
      // Stored before GetLastError is called, so the error read belongs to this call.
      const BOOL result = CreateDirectoryW(name(folder, relative).c_str(), nullptr);
      return Outcome{result, GetLastError()};
    };
  };
  const auto moved = [name](const char* from, const char* to, DWORD flags) {
    return [name, from, to, flags](const fs::path& folder) {
      const BOOL result = MoveFileExW(name(folder, from).c_str(), name(folder, to).c_str(), flags);
      return Outcome{result, GetLastError()};
    };
  };
  const auto deleted = [name](const char* relative) {
    return [name, relative](const fs::path& folder) {
      const BOOL result = DeleteFileW(name(folder, relative).c_str());
      return Outcome{result, GetLastError()};
    };
  };
  // Every case starts from these: two pictures and a folder.
  const std::vector<std::pair<std::string, std::string>> kStart = {
      {"old.png", "old"}, {"new.png", "new"}, {"shots", "<folder>"}};
  // Gives the starting files with the changes laid over them, so a case names just what differs.
  // Moving new.png over old.png is written as new.png gone and old.png holding "new", which leaves
  // old.png with its new text and the shots folder.
  const auto with = [&kStart](const std::vector<std::pair<std::string, std::string>>& changes) {
    std::vector<std::pair<std::string, std::string>> files = kStart;
    for (const auto& [file, text] : changes) {
      auto found = std::find_if(files.begin(), files.end(),
                                [&file = file](const auto& entry) { return entry.first == file; });
      if (found == files.end()) {
        files.emplace_back(file, text);
      } else {
        found->second = text;
      }
    }
    // A change to "<gone>" stands for a file that must no longer be there, so its entry is dropped
    // rather than looked for.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const auto& entry) { return entry.second == "<gone>"; }),
                files.end());
    return files;
  };
  const Case kCases[] = {
      {"a new folder", folderMade("shots\\2024"), TRUE, kAnyError,
       with({{"shots/2024", "<folder>"}})},
      {"a folder that exists", folderMade("shots"), FALSE, ERROR_ALREADY_EXISTS, with({})},
      {"a folder by a file's name", folderMade("old.png"), FALSE, ERROR_ALREADY_EXISTS, with({})},
      {"a folder in a missing folder", folderMade("missing\\2024"), FALSE, ERROR_PATH_NOT_FOUND,
       with({})},
      {"a new file, CREATE_NEW", made("shots\\a.png", CREATE_NEW, "png"), TRUE, kAnyError,
       with({{"shots/a.png", "png"}})},
      {"a file that exists, CREATE_NEW", made("old.png", CREATE_NEW, "png"), FALSE,
       ERROR_FILE_EXISTS, with({})},
      {"a folder's name, CREATE_NEW", made("shots", CREATE_NEW, "png"), FALSE, ERROR_FILE_EXISTS,
       with({})},
      {"a new file in a missing folder, CREATE_NEW", made("missing\\a.png", CREATE_NEW, "png"),
       FALSE, ERROR_PATH_NOT_FOUND, with({})},
      {"a new file, CREATE_ALWAYS", made("b.png", CREATE_ALWAYS, "png"), TRUE, ERROR_SUCCESS,
       with({{"b.png", "png"}})},
      {"a file that exists, CREATE_ALWAYS", made("old.png", CREATE_ALWAYS, "png"), TRUE,
       ERROR_ALREADY_EXISTS, with({{"old.png", "png"}})},
      {"a folder's name, CREATE_ALWAYS", made("shots", CREATE_ALWAYS, "png"), FALSE,
       ERROR_ACCESS_DENIED, with({})},
      {"writing a file opened for reading",
       [name](const fs::path& folder) {
         const HANDLE file =
             CreateFileW(name(folder, "old.png").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
         DWORD written = 0;
         const BOOL result = WriteFile(file, "png", 3, &written, nullptr);
         // Kept before CloseHandle, which could change the last error.
         const Outcome outcome{result, GetLastError()};
         CloseHandle(file);
         return outcome;
       },
       FALSE, ERROR_ACCESS_DENIED, with({})},
      {"reading a file opened for writing",
       [name](const fs::path& folder) {
         // CREATE_NEW makes the file even though the read is then refused, which is why the case
         // expects an empty c.png in the folder.
         const HANDLE file = CreateFileW(name(folder, "c.png").c_str(), GENERIC_WRITE, 0, nullptr,
                                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
         char buffer[4];
         DWORD read = 0;
         const BOOL result = ReadFile(file, buffer, sizeof buffer, &read, nullptr);
         const Outcome outcome{result, GetLastError()};
         CloseHandle(file);
         return outcome;
       },
       FALSE, ERROR_ACCESS_DENIED, with({{"c.png", ""}})},
      {"a move to a new name", moved("new.png", "shots\\new.png", 0), TRUE, kAnyError,
       with({{"new.png", "<gone>"}, {"shots/new.png", "new"}})},
      {"a move onto a file that exists", moved("new.png", "old.png", 0), FALSE,
       ERROR_ALREADY_EXISTS, with({})},
      {"a move onto a folder that exists", moved("new.png", "shots", 0), FALSE,
       ERROR_ALREADY_EXISTS, with({})},
      {"a move replacing a file", moved("new.png", "old.png", MOVEFILE_REPLACE_EXISTING), TRUE,
       kAnyError, with({{"new.png", "<gone>"}, {"old.png", "new"}})},
      {"a move replacing a folder", moved("new.png", "shots", MOVEFILE_REPLACE_EXISTING), FALSE,
       ERROR_ACCESS_DENIED, with({})},
      {"a move of a missing file", moved("gone.png", "b.png", 0), FALSE, ERROR_FILE_NOT_FOUND,
       with({})},
      {"a move into a missing folder", moved("new.png", "missing\\new.png", 0), FALSE,
       ERROR_PATH_NOT_FOUND, with({})},
      {"a file deleted", deleted("old.png"), TRUE, kAnyError, with({{"old.png", "<gone>"}})},
      {"a missing file deleted", deleted("gone.png"), FALSE, ERROR_FILE_NOT_FOUND, with({})},
      {"a file in a missing folder deleted", deleted("missing\\old.png"), FALSE,
       ERROR_PATH_NOT_FOUND, with({})},
      {"a folder deleted as a file", deleted("shots"), FALSE, ERROR_ACCESS_DENIED, with({})},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    // Made anew for each case, because several of them move or delete the starting files.
    const ScratchFolder folder("graphics-files");
    for (const auto& [file, text] : kStart) {
      if (text == "<folder>") {
        fs::create_directory(folder.path() / file);
      } else {
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // and no handle is open when the case's call runs.
        std::ofstream(folder.path() / file, std::ios::binary) << text;
      }
    }
    const Outcome outcome = test.call(folder.path());
    EXPECT_EQ(outcome.result, test.result);
    if (test.error != kAnyError) {
      EXPECT_EQ(outcome.error, test.error);
    }
    std::vector<std::pair<std::string, std::string>> found;
    // Walks the whole tree, so a file left somewhere unexpected, even inside shots, makes the
    // comparison fail. A refused call is thereby also shown to have changed nothing.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.path())) {
      found.emplace_back(entry.path().lexically_relative(folder.path()).string(),
                         entry.is_directory() ? "<folder>" : fileText(entry.path()));
    }
    std::vector<std::pair<std::string, std::string>> expected = test.files;
    // The order in which a folder is listed is not specified, so both sides are sorted before they
    // are compared.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
  }
}

}  // namespace
}  // namespace kestav::test
