// The PNG written with Windows Imaging Component: its factory, a file stream,
// the PNG encoder and one frame of 24-bit BGR pixels; and read with its
// decoder and its converter to 32-bit RGBA.
#include "kestavimgui/WicPng.h"

#include <windows.h>
// After windows.h, which declares what they use.
#include <objbase.h>
#include <wincodec.h>

#include <cstddef>
#include <limits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "ComPointer.h"
#include "HresultText.h"

namespace kestav {

namespace {

// WIC's class and the identifiers it is asked for, as Microsoft's headers
// define them: the build has no uuid.lib to take them from, and Wine's
// headers give clang-cl no __uuidof. The factory is WIC's first one, which
// Windows has had since Vista (the newer one only since Windows 8).
constexpr CLSID kImagingFactoryClass = {
    0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
constexpr IID kImagingFactoryInterface = {
    0xec5ec8a9, 0xc395, 0x4314, {0x9c, 0x77, 0x54, 0xd7, 0xa9, 0x35, 0xff, 0x70}};
constexpr GUID kPngContainer = {
    0x1b7cfaf4, 0x713f, 0x473c, {0xbb, 0xcd, 0x61, 0x37, 0x42, 0x5f, 0xae, 0xaf}};
// Blue, green and red, a byte each, and no alpha: the PNG encoder keeps this
// format, where Wine's gives 32-bit BGRA, alpha and all, for 24-bit RGB.
constexpr GUID kBgr24 = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0c}};
// Red, green, blue and alpha, a byte each: what a picture read is given as.
constexpr GUID kRgba32 = {
    0xf5c7ad2d, 0x6a8d, 0x43dd, {0xa7, 0xa8, 0xa2, 0x99, 0x35, 0x26, 0x1a, 0xe9}};

// The calling thread in COM for one scope, if it was not already; a thread
// already in a single-threaded apartment stays there.
class ComThread {
 public:
  ComThread() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComThread() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComThread(const ComThread&) = delete;
  ComThread& operator=(const ComThread&) = delete;

  [[nodiscard]] HRESULT result() const noexcept {
    return result_ == RPC_E_CHANGED_MODE ? S_OK : result_;
  }

 private:
  HRESULT result_;
};

std::string failed(const char* step, HRESULT result) {
  return "cannot write the PNG: " + std::string(step) + " failed (" + hresultText(result) + ")";
}
std::string unread(const std::string& step, HRESULT result) {
  return "cannot read the PNG: " + step + " failed (" + hresultText(result) + ")";
}

// Everything but the file's removal on failure.
std::string encode(const std::filesystem::path& path, int width, int height,
                   const std::vector<unsigned char>& rgba, bool& fileMade) {
  const ComThread com;
  if (FAILED(com.result())) return failed("joining COM (CoInitializeEx)", com.result());
  ComPointer<IWICImagingFactory> factory;
  HRESULT result =
      CoCreateInstance(kImagingFactoryClass, nullptr, CLSCTX_INPROC_SERVER,
                       kImagingFactoryInterface, reinterpret_cast<void**>(factory.out()));
  if (FAILED(result)) return failed("making WIC's imaging factory (CoCreateInstance)", result);
  ComPointer<IWICStream> stream;
  if (result = factory->CreateStream(stream.out()); FAILED(result)) {
    return failed("making a stream (IWICImagingFactory::CreateStream)", result);
  }
  if (result = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE); FAILED(result)) {
    return failed(("opening " + path.string() + " (IWICStream::InitializeFromFilename)").c_str(),
                  result);
  }
  fileMade = true;
  ComPointer<IWICBitmapEncoder> encoder;
  if (result = factory->CreateEncoder(kPngContainer, nullptr, encoder.out()); FAILED(result)) {
    return failed("making the PNG encoder (IWICImagingFactory::CreateEncoder)", result);
  }
  if (result = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache); FAILED(result)) {
    return failed("starting the PNG encoder (IWICBitmapEncoder::Initialize)", result);
  }
  ComPointer<IWICBitmapFrameEncode> frame;
  ComPointer<IPropertyBag2> options;
  if (result = encoder->CreateNewFrame(frame.out(), options.out()); FAILED(result)) {
    return failed("making the picture's frame (IWICBitmapEncoder::CreateNewFrame)", result);
  }
  if (result = frame->Initialize(options.get()); FAILED(result)) {
    return failed("starting the picture's frame (IWICBitmapFrameEncode::Initialize)", result);
  }
  if (result = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
      FAILED(result)) {
    return failed("giving the frame its size (IWICBitmapFrameEncode::SetSize)", result);
  }
  GUID format = kBgr24;
  if (result = frame->SetPixelFormat(&format); FAILED(result)) {
    return failed("giving the frame its pixel format (IWICBitmapFrameEncode::SetPixelFormat)",
                  result);
  }
  if (!IsEqualGUID(format, kBgr24)) {
    return "cannot write the PNG: the encoder takes no 24-bit BGR pixels "
           "(IWICBitmapFrameEncode::SetPixelFormat offered another format)";
  }
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<unsigned char> bgr(pixels * 3);
  for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
    bgr[pixel * 3] = rgba[pixel * 4 + 2];
    bgr[pixel * 3 + 1] = rgba[pixel * 4 + 1];
    bgr[pixel * 3 + 2] = rgba[pixel * 4];
  }
  if (result = frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width) * 3,
                                  static_cast<UINT>(bgr.size()), bgr.data());
      FAILED(result)) {
    return failed("handing over the pixels (IWICBitmapFrameEncode::WritePixels)", result);
  }
  if (result = frame->Commit(); FAILED(result)) {
    return failed("finishing the frame (IWICBitmapFrameEncode::Commit)", result);
  }
  if (result = encoder->Commit(); FAILED(result)) {
    return failed("finishing the file (IWICBitmapEncoder::Commit)", result);
  }
  return {};
}

}  // namespace

std::string writePngWithWic(const std::filesystem::path& path, int width, int height,
                            const std::vector<unsigned char>& rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return "cannot write the PNG: " + std::to_string(rgba.size()) + " bytes are not " +
           std::to_string(width) + "x" + std::to_string(height) + " pixels of four bytes";
  }
  bool fileMade = false;
  std::string failure = encode(path, width, height, rgba, fileMade);
  // Every COM object is released by now, the stream's file closed: what it
  // wrote of a picture that failed goes.
  if (!failure.empty() && fileMade) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  return failure;
}

std::string readPngWithWic(const std::filesystem::path& path, int& width, int& height,
                           std::vector<unsigned char>& rgba) {
  const ComThread com;
  if (FAILED(com.result())) return unread("joining COM (CoInitializeEx)", com.result());
  ComPointer<IWICImagingFactory> factory;
  HRESULT result =
      CoCreateInstance(kImagingFactoryClass, nullptr, CLSCTX_INPROC_SERVER,
                       kImagingFactoryInterface, reinterpret_cast<void**>(factory.out()));
  if (FAILED(result)) return unread("making WIC's imaging factory (CoCreateInstance)", result);
  // Whichever of WIC's decoders knows the file's first bytes: a PNG's is
  // the one wanted, and another's a picture of the wrong kind.
  ComPointer<IWICBitmapDecoder> decoder;
  if (result = factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.out());
      FAILED(result)) {
    return unread("opening " + path.string() +
                      " with WIC's decoders (IWICImagingFactory::CreateDecoderFromFilename: no "
                      "such file, or none that WIC can read)",
                  result);
  }
  GUID container{};
  if (result = decoder->GetContainerFormat(&container); FAILED(result)) {
    return unread("telling the picture's kind (IWICBitmapDecoder::GetContainerFormat)", result);
  }
  if (!IsEqualGUID(container, kPngContainer)) {
    return "cannot read the PNG: " + path.string() +
           " is a picture of another kind, not a PNG (IWICBitmapDecoder::GetContainerFormat)";
  }
  ComPointer<IWICBitmapFrameDecode> frame;
  if (result = decoder->GetFrame(0, frame.out()); FAILED(result)) {
    return unread("reading the picture's frame (IWICBitmapDecoder::GetFrame)", result);
  }
  UINT columns = 0;
  UINT rows = 0;
  if (result = frame->GetSize(&columns, &rows); FAILED(result)) {
    return unread("reading the picture's size (IWICBitmapFrameDecode::GetSize)", result);
  }
  // One copy hands over at most a UINT's worth of bytes.
  constexpr std::size_t kLargestCopy = std::numeric_limits<UINT>::max();
  if (columns == 0 || rows == 0 || columns > kLargestCopy / 4 / rows) {
    return "cannot read the PNG: a picture of " + std::to_string(columns) + "x" +
           std::to_string(rows) + " pixels is more than one copy of WIC's can hand over";
  }
  ComPointer<IWICFormatConverter> converter;
  if (result = factory->CreateFormatConverter(converter.out()); FAILED(result)) {
    return unread("making a pixel converter (IWICImagingFactory::CreateFormatConverter)", result);
  }
  if (result = converter->Initialize(frame.get(), kRgba32, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom);
      FAILED(result)) {
    return unread("converting the pixels to 32-bit RGBA (IWICFormatConverter::Initialize)", result);
  }
  const std::size_t bytes = std::size_t{columns} * rows * 4;
  std::vector<unsigned char> pixels(bytes);
  if (result = converter->CopyPixels(nullptr, columns * 4, static_cast<UINT>(bytes), pixels.data());
      FAILED(result)) {
    return unread("reading the pixels (IWICFormatConverter::CopyPixels)", result);
  }
  width = static_cast<int>(columns);
  height = static_cast<int>(rows);
  rgba = std::move(pixels);
  return {};
}

}  // namespace kestav
