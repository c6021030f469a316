// The Windows Imaging Component stand-in: the imaging factory, a stream on
// a file written through the stand-in's file calls, and the PNG encoder
// with its one frame, in the order WIC wants its calls and answering as WIC
// does when they come out of it.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "ComObjects.h"
#include "PngEncoding.h"
#include "win32/Graphics.h"
#include "win32/Win32.h"

namespace {

using kestav::win32::standin::ComObject;
using kestav::win32::standin::injectedFailure;
using kestav::win32::standin::pngFile;

// Frame::Initialize ignores the bag it is given, so nothing set in this one reaches the PNG.
class PropertyBag final : public ComObject<IPropertyBag2> {
 public:
  PropertyBag() : ComObject("IPropertyBag2") {}

 protected:
  void* interfaceFor(REFIID riid) override {
    if (riid == IID_IPropertyBag2) return static_cast<IPropertyBag2*>(this);
    if (riid == IID_IUnknown) return static_cast<IUnknown*>(this);
    return nullptr;
  }
};

class Stream final : public ComObject<IWICStream> {
 public:
  Stream() : ComObject("IWICStream") {}

  HRESULT InitializeFromFilename(LPCWSTR wzFileName, DWORD dwAccessMode) override {
    // An answer from injectedFailure is returned before the arguments are checked or the object
    // changes, so a call failed this way can be made again on the same object.
    if (const auto failure = injectedFailure(interfaceName(), "InitializeFromFilename")) {
      return *failure;
    }
    if (wzFileName == nullptr) return E_INVALIDARG;
    // The match is exact: GENERIC_READ | GENERIC_WRITE is turned down just as GENERIC_READ is.
    if (dwAccessMode != GENERIC_WRITE) return E_NOTIMPL;
    const std::lock_guard<std::mutex> lock(mutex_);
    // A stream takes one file in its life. A failed open leaves file_ at INVALID_HANDLE_VALUE, so
    // the call may be tried again.
    if (file_ != INVALID_HANDLE_VALUE) return WINCODEC_ERR_WRONGSTATE;
    // As WIC opens it: made, or emptied, for writing; readers let in.
    file_ = CreateFileW(wzFileName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
    return S_OK;
  }

  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    // Cleared ahead of every return, so a caller that reads the count after a failure finds 0.
    if (pcbWritten != nullptr) *pcbWritten = 0;
    if (const auto failure = injectedFailure(interfaceName(), "Write")) return *failure;
    if (pv == nullptr) return E_INVALIDARG;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (file_ == INVALID_HANDLE_VALUE) return WINCODEC_ERR_NOTINITIALIZED;
    DWORD written = 0;
    if (WriteFile(file_, pv, cb, &written, nullptr) == FALSE) {
      return HRESULT_FROM_WIN32(GetLastError());
    }
    // The count may be less than cb while the call still succeeds; Encoder::Commit loops for that
    // reason.
    if (pcbWritten != nullptr) *pcbWritten = written;
    return S_OK;
  }

 protected:
  // Answers for each interface that IWICStream derives from as well as its own, so a caller can
  // ask for the plain IStream that Encoder::Initialize takes.
  void* interfaceFor(REFIID riid) override {
    if (riid == IID_IWICStream) return static_cast<IWICStream*>(this);
    if (riid == IID_IStream) return static_cast<IStream*>(this);
    if (riid == IID_ISequentialStream) return static_cast<ISequentialStream*>(this);
    if (riid == IID_IUnknown) return static_cast<IUnknown*>(this);
    return nullptr;
  }
  void dropContents() override {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    // Resetting the handle keeps a second run from closing it twice, and makes a later Write
    // answer WINCODEC_ERR_NOTINITIALIZED.
    file_ = INVALID_HANDLE_VALUE;
  }

 private:
  std::mutex mutex_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

// Declared ahead because Frame keeps a reference to it. The Frame members that call into Encoder
// are defined after that class, where its methods are known.
class Encoder;

// The encoder's one frame: it holds the encoder, and hands it the finished
// PNG at its Commit.
class Frame final : public ComObject<IWICBitmapFrameEncode> {
 public:
  explicit Frame(Encoder& encoder);

  HRESULT Initialize(IPropertyBag2* /*pIEncoderOptions*/) override {
    if (const auto failure = injectedFailure(interfaceName(), "Initialize")) return *failure;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (initialized_) return WINCODEC_ERR_WRONGSTATE;
    initialized_ = true;
    return S_OK;
  }

  HRESULT SetSize(UINT uiWidth, UINT uiHeight) override {
    if (const auto failure = injectedFailure(interfaceName(), "SetSize")) return *failure;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_) return WINCODEC_ERR_NOTINITIALIZED;
    // The size fixes how the bytes in rows_ divide into rows, so it may change only while no row
    // has been written.
    if (rowsWritten_ > 0 || committed_) return WINCODEC_ERR_WRONGSTATE;
    // PNG's sides are at most 2^31 - 1.
    constexpr UINT kLongestSide = 0x7FFFFFFF;
    if (uiWidth == 0 || uiHeight == 0 || uiWidth > kLongestSide || uiHeight > kLongestSide) {
      return E_INVALIDARG;
    }
    width_ = uiWidth;
    height_ = uiHeight;
    return S_OK;
  }

  HRESULT SetPixelFormat(WICPixelFormatGUID* pPixelFormat) override {
    if (const auto failure = injectedFailure(interfaceName(), "SetPixelFormat")) return *failure;
    if (pPixelFormat == nullptr) return E_INVALIDARG;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_) return WINCODEC_ERR_NOTINITIALIZED;
    // Going from 3 to 4 bytes a pixel with rows already stored would leave rows_ holding both
    // layouts.
    if (rowsWritten_ > 0 || committed_) return WINCODEC_ERR_WRONGSTATE;
    // The two the PNG encoder keeps; any other comes back as the one it
    // gives in its place.
    if (*pPixelFormat != GUID_WICPixelFormat24bppBGR) *pPixelFormat = GUID_WICPixelFormat32bppBGRA;
    // Read after the replacement above. A caller that asks for 8-bit grey gets S_OK, finds
    // 32bppBGRA in its variable and must then send 4 bytes a pixel.
    pixelBytes_ = *pPixelFormat == GUID_WICPixelFormat24bppBGR ? 3 : 4;
    return S_OK;
  }

  HRESULT WritePixels(UINT lineCount, UINT cbStride, UINT cbBufferSize, BYTE* pbPixels) override {
    if (const auto failure = injectedFailure(interfaceName(), "WritePixels")) return *failure;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_) return WINCODEC_ERR_NOTINITIALIZED;
    if (committed_ || width_ == 0 || pixelBytes_ == 0) return WINCODEC_ERR_WRONGSTATE;
    // rowsWritten_ never passes height_, because this check bounds each addition and SetSize is
    // refused once rows exist; the subtraction cannot wrap. With 8 of 10 rows written, a lineCount
    // of 3 is more than the 2 left and is refused.
    if (lineCount > height_ - rowsWritten_) return WINCODEC_ERR_CODECTOOMANYSCANLINES;
    // Worked out in 64 bits, since the widest row, 2^31 - 1 pixels of 4 bytes, does not fit in 32.
    const std::uint64_t rowBytes = std::uint64_t{width_} * pixelBytes_;
    // The last row needs its full stride too. For 3 pixels of 3 bytes with a stride of 12, two
    // lines need a 24-byte buffer, though the last pixel ends at byte 21.
    if (pbPixels == nullptr || cbStride < rowBytes ||
        cbBufferSize < std::uint64_t{cbStride} * lineCount) {
      return E_INVALIDARG;
    }
    // The whole picture is kept until the Commit: one too big for memory
    // fails here, as WIC's cache does.
    if (rowBytes > std::numeric_limits<std::size_t>::max() / height_) return E_OUTOFMEMORY;
    try {
      // Room for the whole picture is taken with the first rows, so the push_backs below do not
      // reallocate and later calls do not run out of memory halfway.
      if (rows_.empty()) rows_.reserve(static_cast<std::size_t>(rowBytes) * height_);
      // PNG's order: red, green, blue (and alpha), from WIC's blue first.
      for (UINT line = 0; line < lineCount; ++line) {
        // Rows are found by stride, so the padding after each row is skipped and rows_ stays
        // tightly packed, as pngFile expects.
        const BYTE* pixel = pbPixels + std::size_t{line} * cbStride;
        for (UINT x = 0; x < width_; ++x, pixel += pixelBytes_) {
          // A pixel stored as 10, 20, 30 (blue, green, red) is kept as 30, 20, 10; a fourth byte,
          // alpha, stays last.
          rows_.push_back(pixel[2]);
          rows_.push_back(pixel[1]);
          rows_.push_back(pixel[0]);
          if (pixelBytes_ == 4) rows_.push_back(pixel[3]);
        }
      }
    } catch (const std::exception&) {
      // Out of memory, or more than a vector holds.
      rows_.resize(static_cast<std::size_t>(rowBytes) * rowsWritten_);
      // With the partial rows cut off, rows_ matches rowsWritten_ again, so the same lines can be
      // sent once more.
      return E_OUTOFMEMORY;
    }
    rowsWritten_ += lineCount;
    return S_OK;
  }

  HRESULT Commit() override;

 protected:
  void* interfaceFor(REFIID riid) override {
    if (riid == IID_IWICBitmapFrameEncode) return static_cast<IWICBitmapFrameEncode*>(this);
    if (riid == IID_IUnknown) return static_cast<IUnknown*>(this);
    return nullptr;
  }
  void dropContents() override;

 private:
  // Valid for as long as the frame holds the reference taken in its constructor.
  Encoder& encoder_;
  std::mutex mutex_;
  bool initialized_ = false;
  // 0 until SetSize succeeds. It sets width_ and height_ together and refuses zeros, so a nonzero
  // width_ also means that height_ is safe to divide by.
  UINT width_ = 0;
  UINT height_ = 0;
  // 0 until SetPixelFormat succeeds, then 3 or 4.
  UINT pixelBytes_ = 0;
  UINT rowsWritten_ = 0;
  // Between calls, until Commit empties it, this holds exactly rowsWritten_ rows of width_ *
  // pixelBytes_ bytes, top row first.
  std::vector<unsigned char> rows_;
  bool committed_ = false;
};

class Encoder final : public ComObject<IWICBitmapEncoder> {
 public:
  Encoder() : ComObject("IWICBitmapEncoder") {}

  HRESULT Initialize(IStream* pIStream, WICBitmapEncoderCacheOption cacheOption) override {
    if (const auto failure = injectedFailure(interfaceName(), "Initialize")) return *failure;
    // Beyond this range check the cache option has no effect: the finished file is held in memory
    // until Commit whichever is chosen.
    if (pIStream == nullptr || cacheOption < WICBitmapEncoderCacheInMemory ||
        cacheOption > WICBitmapEncoderNoCache) {
      return E_INVALIDARG;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    if (stream_ != nullptr) return WINCODEC_ERR_WRONGSTATE;
    // The encoder's own reference, given back in dropContents, so the caller may release the
    // stream before Commit.
    pIStream->AddRef();
    stream_ = pIStream;
    return S_OK;
  }

  HRESULT CreateNewFrame(IWICBitmapFrameEncode** ppIFrameEncode,
                         IPropertyBag2** ppIEncoderOptions) override {
    if (ppIFrameEncode != nullptr) *ppIFrameEncode = nullptr;
    if (ppIEncoderOptions != nullptr) *ppIEncoderOptions = nullptr;
    if (const auto failure = injectedFailure(interfaceName(), "CreateNewFrame")) return *failure;
    if (ppIFrameEncode == nullptr) return E_INVALIDARG;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (stream_ == nullptr) return WINCODEC_ERR_NOTINITIALIZED;
    // A PNG holds one picture.
    if (frameMade_ || committed_) return WINCODEC_ERR_WRONGSTATE;
    auto* frame = new (std::nothrow) Frame(*this);
    if (frame == nullptr) return E_OUTOFMEMORY;
    if (ppIEncoderOptions != nullptr) {
      auto* options = new (std::nothrow) PropertyBag;
      if (options == nullptr) {
        // Releasing the frame also gives back the reference it took on this encoder. frameMade_ is
        // still false, so the caller can try again.
        frame->Release();
        return E_OUTOFMEMORY;
      }
      *ppIEncoderOptions = options;
    }
    // Set only once both objects exist. It is never cleared, so releasing the frame does not make
    // room for another.
    frameMade_ = true;
    *ppIFrameEncode = frame;
    return S_OK;
  }

  HRESULT Commit() override {
    if (const auto failure = injectedFailure(interfaceName(), "Commit")) return *failure;
    std::vector<unsigned char> file;
    IStream* stream = nullptr;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (stream_ == nullptr) return WINCODEC_ERR_NOTINITIALIZED;
      // Done once, and only with its frame done.
      if (committed_ || file_.empty()) return WINCODEC_ERR_WRONGSTATE;
      // Set before the writing starts, and file_ is emptied with it. If a write then fails, a
      // second Commit answers WINCODEC_ERR_WRONGSTATE and does not resume.
      committed_ = true;
      file.swap(file_);
      stream = stream_;
    }
    // The stream is the encoder's until its end, so it is written with no
    // lock held.
    ULONG written = 0;
    // Moves on by what the stream took: of 100 bytes with 60 accepted, the next call offers the 40
    // from offset 60.
    for (std::size_t at = 0; at < file.size(); at += written) {
      const HRESULT result =
          stream->Write(file.data() + at, static_cast<ULONG>(file.size() - at), &written);
      if (FAILED(result)) return result;
      // A stream that reports success but takes nothing would otherwise keep this loop running for
      // ever.
      if (written == 0) return E_FAIL;
    }
    return S_OK;
  }

  // The frame's finished file, to write at Commit.
  void frameDone(std::vector<unsigned char> file) {
    // Frame::Commit never passes an empty file and gets here at most once, so an empty file_
    // before the encoder's Commit means that the frame is not finished.
    const std::lock_guard<std::mutex> lock(mutex_);
    file_ = std::move(file);
  }

 protected:
  void* interfaceFor(REFIID riid) override {
    if (riid == IID_IWICBitmapEncoder) return static_cast<IWICBitmapEncoder*>(this);
    if (riid == IID_IUnknown) return static_cast<IUnknown*>(this);
    return nullptr;
  }
  void dropContents() override {
    IStream* stream = nullptr;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      // Taken out under the lock but released after it, so that whatever the stream does on its
      // last Release happens without the encoder's mutex held.
      stream = std::exchange(stream_, nullptr);
      std::vector<unsigned char>().swap(file_);
    }
    if (stream != nullptr) stream->Release();
  }

 private:
  std::mutex mutex_;
  IStream* stream_ = nullptr;
  bool frameMade_ = false;
  std::vector<unsigned char> file_;
  bool committed_ = false;
};

Frame::Frame(Encoder& encoder) : ComObject("IWICBitmapFrameEncode"), encoder_(encoder) {
  // The frame keeps its encoder alive, while the encoder keeps no pointer to the frame, so the two
  // do not hold each other in a cycle.
  encoder.AddRef();
}

HRESULT Frame::Commit() {
  if (const auto failure = injectedFailure(interfaceName(), "Commit")) return *failure;
  std::vector<unsigned char> file;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_) return WINCODEC_ERR_NOTINITIALIZED;
    // Every row must be written first, and only once.
    if (committed_ || width_ == 0 || pixelBytes_ == 0 || rowsWritten_ < height_) {
      return WINCODEC_ERR_WRONGSTATE;
    }
    file = pngFile(width_, height_, pixelBytes_ == 4, rows_);
    // Nothing has changed yet at this point: the rows are still there and committed_ is false, so
    // Commit can be tried again.
    if (file.empty()) return E_OUTOFMEMORY;
    committed_ = true;
    // Swapping with an empty vector gives the memory back, where clear() could keep the capacity.
    std::vector<unsigned char>().swap(rows_);
  }
  // Called after the frame's lock is let go, so this path never holds the frame's and the
  // encoder's mutexes together.
  encoder_.frameDone(std::move(file));
  return S_OK;
}

void Frame::dropContents() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<unsigned char>().swap(rows_);
  }
  // This may be the encoder's last reference, so encoder_ must not be used after it.
  encoder_.Release();
}

class Factory final : public ComObject<IWICImagingFactory> {
 public:
  Factory() : ComObject("IWICImagingFactory") {}

  HRESULT CreateEncoder(REFGUID guidContainerFormat, const GUID* /*pguidVendor*/,
                        IWICBitmapEncoder** ppIEncoder) override {
    if (ppIEncoder != nullptr) *ppIEncoder = nullptr;
    if (const auto failure = injectedFailure(interfaceName(), "CreateEncoder")) return *failure;
    if (ppIEncoder == nullptr) return E_INVALIDARG;
    // PNG is the one container on offer; the vendor argument is ignored.
    if (guidContainerFormat != GUID_ContainerFormatPng) return WINCODEC_ERR_COMPONENTNOTFOUND;
    auto* encoder = new (std::nothrow) Encoder;
    if (encoder == nullptr) return E_OUTOFMEMORY;
    *ppIEncoder = encoder;
    return S_OK;
  }

  HRESULT CreateStream(IWICStream** ppIWICStream) override {
    if (ppIWICStream != nullptr) *ppIWICStream = nullptr;
    if (const auto failure = injectedFailure(interfaceName(), "CreateStream")) return *failure;
    if (ppIWICStream == nullptr) return E_INVALIDARG;
    auto* stream = new (std::nothrow) Stream;
    if (stream == nullptr) return E_OUTOFMEMORY;
    *ppIWICStream = stream;
    return S_OK;
  }

 protected:
  void* interfaceFor(REFIID riid) override {
    if (riid == IID_IWICImagingFactory) return static_cast<IWICImagingFactory*>(this);
    if (riid == IID_IUnknown) return static_cast<IUnknown*>(this);
    return nullptr;
  }
};

}  // namespace

namespace kestav::win32::standin {

// Gives null when there is no memory, so the caller must check before use.
IWICImagingFactory* newImagingFactory() { return new (std::nothrow) Factory; }

}  // namespace kestav::win32::standin
