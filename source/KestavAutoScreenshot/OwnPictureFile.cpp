// The plug-in's own thread's side of its own picture: the frame the render
// thread read, encoded as a PNG by Windows Imaging Component and written
// under a name of its own, first as a file no one looks for and then
// renamed, so that a picture is either whole under its name or not there.
#include <string>
#include <vector>

#include "ComIdentities.h"
#include "ComReference.h"
#include "OwnPicture.h"
#include "SystemWords.h"
#include "WideText.h"

namespace kestav {
namespace {

// COM on this thread for one picture: WIC's factory comes through it.
class ComOnThisThread {
 public:
  ComOnThisThread() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComOnThisThread() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComOnThisThread(const ComOnThisThread&) = delete;
  ComOnThisThread& operator=(const ComOnThisThread&) = delete;

  // Another mode set on this thread before is no failure: WIC works in it.
  [[nodiscard]] bool usable() const noexcept {
    return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE;
  }
  [[nodiscard]] HRESULT result() const noexcept { return result_; }

 private:
  HRESULT result_;
};

// The frame's pixels in the order WIC's pixel format names: three bytes a
// pixel blue first, or four with the alpha made opaque (the frame's alpha
// is no part of the picture).
std::vector<BYTE> encoderPixels(const CopiedFrame& frame, bool fourBytes) {
  const std::size_t count =
      static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
  const std::size_t size = fourBytes ? 4 : 3;
  std::vector<BYTE> pixels(count * size);
  const std::size_t blue = frame.blueFirst ? 0 : 2;
  const std::size_t red = frame.blueFirst ? 2 : 0;
  for (std::size_t at = 0; at < count; ++at) {
    const unsigned char* from = frame.pixels.data() + at * 4;
    BYTE* to = pixels.data() + at * size;
    to[0] = from[blue];
    to[1] = from[1];
    to[2] = from[red];
    if (fourBytes) to[3] = 0xFF;
  }
  return pixels;
}

// Encodes `frame` into the file `name`; the step that failed in words, or
// empty. Every object is released before it returns, so the file is closed.
std::string encode(const std::wstring& name, const CopiedFrame& frame,
                   const std::atomic<bool>& cancelled) {
  const auto failed = [](const char* step, HRESULT result) {
    return std::string(step) + " failed: " + resultWords(result);
  };
  ComReference<IWICImagingFactory> factory;
  if (const HRESULT result = CoCreateInstance(kImagingFactoryClass, nullptr, CLSCTX_INPROC_SERVER,
                                              kImagingFactoryInterface, factory.receiveUntyped());
      FAILED(result)) {
    return failed("Windows Imaging Component (CoCreateInstance)", result);
  }
  ComReference<IWICStream> stream;
  if (const HRESULT result = factory->CreateStream(stream.receive()); FAILED(result)) {
    return failed("a stream (CreateStream)", result);
  }
  if (const HRESULT result = stream->InitializeFromFilename(name.c_str(), GENERIC_WRITE);
      FAILED(result)) {
    return failed("making the file (InitializeFromFilename)", result);
  }
  ComReference<IWICBitmapEncoder> encoder;
  if (const HRESULT result = factory->CreateEncoder(kPngContainer, nullptr, encoder.receive());
      FAILED(result)) {
    return failed("the PNG encoder (CreateEncoder)", result);
  }
  if (const HRESULT result = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
      FAILED(result)) {
    return failed("the PNG encoder (Initialize)", result);
  }
  ComReference<IWICBitmapFrameEncode> picture;
  ComReference<IPropertyBag2> options;
  if (const HRESULT result = encoder->CreateNewFrame(picture.receive(), options.receive());
      FAILED(result)) {
    return failed("the PNG's picture (CreateNewFrame)", result);
  }
  if (const HRESULT result = picture->Initialize(options.get()); FAILED(result)) {
    return failed("the PNG's picture (Initialize)", result);
  }
  if (const HRESULT result =
          picture->SetSize(static_cast<UINT>(frame.width), static_cast<UINT>(frame.height));
      FAILED(result)) {
    return failed("the PNG's size (SetSize)", result);
  }
  // Three bytes a pixel: no alpha. An encoder may give another format back.
  WICPixelFormatGUID format = kPixels24Bgr;
  if (const HRESULT result = picture->SetPixelFormat(&format); FAILED(result)) {
    return failed("the PNG's pixel format (SetPixelFormat)", result);
  }
  const bool fourBytes = IsEqualGUID(format, kPixels32Bgra) != FALSE;
  if (!fourBytes && IsEqualGUID(format, kPixels24Bgr) == FALSE) {
    return "the PNG encoder offered a pixel format this plug-in does not write";
  }
  if (cancelled.load()) return {};
  std::vector<BYTE> pixels = encoderPixels(frame, fourBytes);
  const UINT stride = static_cast<UINT>(frame.width) * (fourBytes ? 4U : 3U);
  if (const HRESULT result = picture->WritePixels(static_cast<UINT>(frame.height), stride,
                                                  static_cast<UINT>(pixels.size()), pixels.data());
      FAILED(result)) {
    return failed("writing the pixels (WritePixels)", result);
  }
  if (cancelled.load()) return {};
  if (const HRESULT result = picture->Commit(); FAILED(result)) {
    return failed("finishing the PNG's picture (Commit)", result);
  }
  if (const HRESULT result = encoder->Commit(); FAILED(result)) {
    return failed("finishing the PNG (Commit)", result);
  }
  return {};
}

std::string sizeText(const CopiedFrame& frame) {
  return std::to_string(frame.width) + "x" + std::to_string(frame.height);
}

}  // namespace

std::string writeOwnPicture(const OwnPictureRequest& request, const CopiedFrame& frame,
                            const std::atomic<bool>& cancelled) {
  const std::string folder = narrow(request.folder);
  // The folder, and any folder above it that is missing (a data folder the
  // platform has not made yet).
  for (std::size_t end = request.folder.find_first_of(L"\\/", 3);;
       end = request.folder.find_first_of(L"\\/", end + 1)) {
    const std::wstring level = request.folder.substr(0, end);
    if (CreateDirectoryW(level.c_str(), nullptr) == FALSE) {
      const DWORD error = GetLastError();
      if (error != ERROR_ALREADY_EXISTS && end == std::wstring::npos) {
        return "No picture taken: the folder " + folder +
               " could not be made: " + systemWords(error) + " (error " + std::to_string(error) +
               ")";
      }
    }
    if (end == std::wstring::npos) break;
  }
  const std::wstring base = request.folder + L"\\" + request.stem;
  // Named so that no picture tool takes it for a picture.
  const std::wstring partial = base + L".png.partial";
  const std::string encoded = [&] {
    const ComOnThisThread com;
    if (!com.usable()) return "COM (CoInitializeEx) failed: " + resultWords(com.result());
    return encode(partial, frame, cancelled);
  }();
  if (cancelled.load()) {
    DeleteFileW(partial.c_str());
    return {};
  }
  if (!encoded.empty()) {
    DeleteFileW(partial.c_str());
    return "No picture taken: writing " + narrow(partial) + ": " + encoded;
  }
  // Never over a file that is there, whoever made it.
  constexpr int kLastNumber = 99;
  for (int number = 1; number <= kLastNumber; ++number) {
    const std::wstring name =
        base + (number == 1 ? std::wstring() : L" (" + std::to_wstring(number) + L")") + L".png";
    if (MoveFileExW(partial.c_str(), name.c_str(), 0) != FALSE) {
      return "Picture taken: " + narrow(name) + " (" + sizeText(frame) + ")";
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) continue;
    DeleteFileW(partial.c_str());
    return "No picture taken: " + narrow(partial) + " could not be renamed " + narrow(name) + ": " +
           systemWords(error) + " (error " + std::to_string(error) + ")";
  }
  DeleteFileW(partial.c_str());
  return "No picture taken: " + folder + " holds " + std::to_string(kLastNumber) +
         " pictures named " + narrow(request.stem) + " already";
}

}  // namespace kestav
