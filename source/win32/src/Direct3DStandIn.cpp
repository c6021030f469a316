// The Direct3D 11 stand-in: a device and its immediate context, textures
// that hold real pixels, views of them, and the copies, resolves and maps of
// a capture, with Direct3D's checks and the misuses its debug layer reports;
// and the host's frame made of them.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ComObjects.h"
#include "win32/Graphics.h"
#include "win32/GraphicsControls.h"

namespace {

using kestav::win32::standin::ComObject;
using kestav::win32::standin::countDied;
using kestav::win32::standin::injectedFailure;
using kestav::win32::standin::reportMisuse;
using kestav::win32::standin::retire;

// What the host set for the calls to come; never freed, as the objects
// that read it may be released during the process's exit.
struct Controls {
  // Calls of Map still to be answered as not finished. It is atomic because a host thread may set
  // it while the render thread's Map takes from it, so it needs no part of insideMutex.
  std::atomic<int> stillDrawing{0};
  // Guards the function below alone. It is held just long enough to copy or replace that function,
  // never while the function runs, so the hook may itself call setInsideContextCall without a
  // deadlock.
  std::mutex insideMutex;
  std::function<void(const std::string&)> inside;
};

Controls& controls() {
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): never freed, on purpose.
  static Controls* const instance = new Controls;
  return *instance;
}

// One lock for every texture's pixels and state and for the contexts'
// bindings: the render thread copies while the host reads pixels. Never
// held while an object is released, since a release can end others.
std::mutex& graphicsLock() {
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): never freed, on purpose.
  static std::mutex* const instance = new std::mutex;
  return *instance;
}

// Whether this Map is one that a copy still running answers; uses one up.
bool takeStillDrawing() {
  std::atomic<int>& left = controls().stillDrawing;
  // A weak exchange may fail even when the value has not changed, and a failure reloads now, so
  // the loop tries again with the fresh value. With 2 left, two calls get true, whichever threads
  // make them, and the next finds 0, leaves it there and gets false. On success now still holds
  // the value before the decrement, which is why it is above 0 at the return.
  int now = left.load();
  while (now > 0 && !left.compare_exchange_weak(now, now - 1)) {
  }
  return now > 0;
}

// What the stand-in knows of a format it holds: its size, and its family,
// the typeless format that CopyResource lets it be copied within.
struct FormatFacts {
  DXGI_FORMAT format;
  const char* name;
  UINT bytes;
  DXGI_FORMAT family;
};

// A format must be listed here to be held at all: checkDescription answers E_NOTIMPL for a valid
// format that is not. Each family's typeless format has a row of its own that names itself as
// family, which is how typeless() knows it. B8G8R8A8 and B8G8R8X8 are separate families, so a copy
// between them is refused although both take 4 bytes.
constexpr FormatFacts kFormats[] = {
    {DXGI_FORMAT_R16G16B16A16_TYPELESS, "R16G16B16A16_TYPELESS", 8,
     DXGI_FORMAT_R16G16B16A16_TYPELESS},
    {DXGI_FORMAT_R16G16B16A16_FLOAT, "R16G16B16A16_FLOAT", 8, DXGI_FORMAT_R16G16B16A16_TYPELESS},
    {DXGI_FORMAT_R16G16B16A16_UNORM, "R16G16B16A16_UNORM", 8, DXGI_FORMAT_R16G16B16A16_TYPELESS},
    {DXGI_FORMAT_R16G16B16A16_UINT, "R16G16B16A16_UINT", 8, DXGI_FORMAT_R16G16B16A16_TYPELESS},
    {DXGI_FORMAT_R16G16B16A16_SNORM, "R16G16B16A16_SNORM", 8, DXGI_FORMAT_R16G16B16A16_TYPELESS},
    {DXGI_FORMAT_R16G16B16A16_SINT, "R16G16B16A16_SINT", 8, DXGI_FORMAT_R16G16B16A16_TYPELESS},
    {DXGI_FORMAT_R10G10B10A2_TYPELESS, "R10G10B10A2_TYPELESS", 4, DXGI_FORMAT_R10G10B10A2_TYPELESS},
    {DXGI_FORMAT_R10G10B10A2_UNORM, "R10G10B10A2_UNORM", 4, DXGI_FORMAT_R10G10B10A2_TYPELESS},
    {DXGI_FORMAT_R10G10B10A2_UINT, "R10G10B10A2_UINT", 4, DXGI_FORMAT_R10G10B10A2_TYPELESS},
    {DXGI_FORMAT_R8G8B8A8_TYPELESS, "R8G8B8A8_TYPELESS", 4, DXGI_FORMAT_R8G8B8A8_TYPELESS},
    {DXGI_FORMAT_R8G8B8A8_UNORM, "R8G8B8A8_UNORM", 4, DXGI_FORMAT_R8G8B8A8_TYPELESS},
    {DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, "R8G8B8A8_UNORM_SRGB", 4, DXGI_FORMAT_R8G8B8A8_TYPELESS},
    {DXGI_FORMAT_R8G8B8A8_UINT, "R8G8B8A8_UINT", 4, DXGI_FORMAT_R8G8B8A8_TYPELESS},
    {DXGI_FORMAT_R8G8B8A8_SNORM, "R8G8B8A8_SNORM", 4, DXGI_FORMAT_R8G8B8A8_TYPELESS},
    {DXGI_FORMAT_R8G8B8A8_SINT, "R8G8B8A8_SINT", 4, DXGI_FORMAT_R8G8B8A8_TYPELESS},
    {DXGI_FORMAT_B8G8R8A8_UNORM, "B8G8R8A8_UNORM", 4, DXGI_FORMAT_B8G8R8A8_TYPELESS},
    {DXGI_FORMAT_B8G8R8X8_UNORM, "B8G8R8X8_UNORM", 4, DXGI_FORMAT_B8G8R8X8_TYPELESS},
    {DXGI_FORMAT_B8G8R8A8_TYPELESS, "B8G8R8A8_TYPELESS", 4, DXGI_FORMAT_B8G8R8A8_TYPELESS},
    {DXGI_FORMAT_B8G8R8A8_UNORM_SRGB, "B8G8R8A8_UNORM_SRGB", 4, DXGI_FORMAT_B8G8R8A8_TYPELESS},
    {DXGI_FORMAT_B8G8R8X8_TYPELESS, "B8G8R8X8_TYPELESS", 4, DXGI_FORMAT_B8G8R8X8_TYPELESS},
    {DXGI_FORMAT_B8G8R8X8_UNORM_SRGB, "B8G8R8X8_UNORM_SRGB", 4, DXGI_FORMAT_B8G8R8X8_TYPELESS},
};

// DXGI's last format (DXGI_FORMAT_A4B4G4R4_UNORM): past it no value is one.
constexpr unsigned kLastDxgiFormat = 191;

const FormatFacts* factsOf(DXGI_FORMAT format) {
  for (const FormatFacts& facts : kFormats) {
    if (facts.format == format) return &facts;
  }
  return nullptr;
}

bool typeless(const FormatFacts& facts) { return facts.format == facts.family; }

// Rows of a mapped texture are this many bytes apart at least, as drivers
// align them, so that a caller that takes width * 4 for the pitch reads
// the wrong pixels.
constexpr UINT kPitchAlignment = 256;
// What the bytes between rows hold: nothing a picture would.
constexpr unsigned char kPadding = 0xCD;
constexpr UINT kMostTargets = 8;  // D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT

// Direct3D's answer to a texture's description, for what the capture makes:
// E_INVALIDARG where Direct3D refuses it, E_NOTIMPL where Direct3D would
// make it but the stand-in holds no such texture.
HRESULT checkDescription(const D3D11_TEXTURE2D_DESC& desc, const D3D11_SUBRESOURCE_DATA* initial) {
  if (desc.Width == 0 || desc.Height == 0 || desc.Width > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION ||
      desc.Height > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION || desc.ArraySize == 0) {
    return E_INVALIDARG;
  }
  if (desc.Format == DXGI_FORMAT_UNKNOWN || static_cast<unsigned>(desc.Format) > kLastDxgiFormat) {
    return E_INVALIDARG;
  }
  const UINT samples = desc.SampleDesc.Count;
  if (samples != 1 && samples != 2 && samples != 4 && samples != 8) return E_INVALIDARG;
  // The standard pattern's value, or the first quality level.
  constexpr UINT kStandardPattern = 0xFFFFFFFF;
  const UINT quality = desc.SampleDesc.Quality;
  // Quality 0 passes with any allowed sample count. The standard pattern passes with 2, 4 or 8
  // samples but not with 1, and any other quality is refused.
  if (quality != 0 && (samples == 1 || quality != kStandardPattern)) return E_INVALIDARG;
  if (desc.Usage > D3D11_USAGE_STAGING) return E_INVALIDARG;
  constexpr UINT kBufferBinds = D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_INDEX_BUFFER |
                                D3D11_BIND_CONSTANT_BUFFER | D3D11_BIND_STREAM_OUTPUT;
  constexpr UINT kTextureBinds = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET |
                                 D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_UNORDERED_ACCESS |
                                 D3D11_BIND_DECODER | D3D11_BIND_VIDEO_ENCODER;
  if ((desc.BindFlags & ~kTextureBinds) != 0 || (desc.BindFlags & kBufferBinds) != 0) {
    return E_INVALIDARG;
  }
  constexpr UINT kCpuAccess = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
  if ((desc.CPUAccessFlags & ~kCpuAccess) != 0) return E_INVALIDARG;
  // The usage decides the CPU access: none for DEFAULT and IMMUTABLE, exactly WRITE for DYNAMIC,
  // at least one of the two for STAGING. An immutable texture must also bring its pixels, as
  // nothing can fill it later. Together with the rule on multisampled textures below, an immutable
  // texture of several samples can never pass.
  switch (desc.Usage) {
    case D3D11_USAGE_DEFAULT:
      if (desc.CPUAccessFlags != 0) return E_INVALIDARG;
      break;
    case D3D11_USAGE_IMMUTABLE:
      if (desc.CPUAccessFlags != 0 || initial == nullptr) return E_INVALIDARG;
      break;
    case D3D11_USAGE_DYNAMIC:
      if (desc.CPUAccessFlags != D3D11_CPU_ACCESS_WRITE || samples > 1) return E_INVALIDARG;
      break;
    case D3D11_USAGE_STAGING:
      // A staging texture is the processor's: bound to nothing, always
      // with some CPU access, never multisampled.
      if (desc.BindFlags != 0 || desc.CPUAccessFlags == 0 || samples > 1) return E_INVALIDARG;
      break;
  }
  // Direct3D fills no multisampled texture from memory.
  if (samples > 1 && initial != nullptr) return E_INVALIDARG;
  const FormatFacts* facts = factsOf(desc.Format);
  // The source rows may be further apart than the pixels need but not closer, or the copy in
  // makeTexture would run rows into one another. A 100 pixel wide R8G8B8A8 texture needs a
  // SysMemPitch of at least 400. For an unlisted format the bytes per pixel are unknown, so the
  // pitch goes unchecked and the answer comes from the test that follows.
  if (initial != nullptr &&
      (initial->pSysMem == nullptr ||
       (facts != nullptr && initial->SysMemPitch < desc.Width * facts->bytes))) {
    return E_INVALIDARG;
  }
  if (facts == nullptr || desc.MipLevels != 1 || desc.ArraySize != 1 || desc.MiscFlags != 0 ||
      (desc.BindFlags &
       ~static_cast<UINT>(D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET)) != 0) {
    return E_NOTIMPL;
  }
  return S_OK;
}

std::string formatName(DXGI_FORMAT format) {
  const FormatFacts* facts = factsOf(format);
  // A format outside the table is still named in a report, by its number: value 2 reads as "format
  // 2".
  return facts != nullptr ? facts->name : "format " + std::to_string(static_cast<unsigned>(format));
}

// A texture in words, for a misuse's report.
std::string describe(const D3D11_TEXTURE2D_DESC& desc) {
  // Indexed by D3D11_USAGE, so the order must match the enumeration's values 0 to 3.
  // checkDescription turns away larger ones, so a texture that exists has a name here. A result
  // reads, for instance, "a 64x32 R8G8B8A8_UNORM STAGING texture".
  static constexpr const char* kUsages[] = {"DEFAULT", "IMMUTABLE", "DYNAMIC", "STAGING"};
  std::string words = "a " + std::to_string(desc.Width) + "x" + std::to_string(desc.Height) + " " +
                      formatName(desc.Format) + " " + kUsages[desc.Usage] + " texture";
  if (desc.SampleDesc.Count > 1)
    words += " of " + std::to_string(desc.SampleDesc.Count) + " samples";
  return words;
}

// Declared ahead because Child keeps a reference to the device while Device makes Textures and
// Views, which are Children. The members of Child that call into Device are therefore defined
// after it.
class Device;

// What a device made: it holds the device, so that the device lives while
// it does, whoever let go of the device first.
template <class Interface>
class Child : public ComObject<Interface> {
 public:
  Child(const char* interfaceName, Device& device);

  void GetDevice(ID3D11Device** ppDevice) override;

  [[nodiscard]] Device& device() const { return device_; }

 protected:
  void dropContents() override;

 private:
  // Held through the device's count of children, not through its COM references. The two counts
  // are apart so that the device can tell when its users have let go of it while its textures and
  // views still exist.
  Device& device_;
};

class Texture final : public Child<ID3D11Texture2D> {
 public:
  // `pixels` holds `pitch` bytes a row: allocated before, so that making
  // the texture itself cannot fail.
  Texture(Device& device, const D3D11_TEXTURE2D_DESC& desc, const FormatFacts& facts, UINT pitch,
          std::vector<unsigned char> pixels)
      : Child("ID3D11Texture2D", device),
        desc_(desc),
        facts_(facts),
        pitch_(pitch),
        pixels_(std::move(pixels)) {}

  // The bytes from one row's start to the next's.
  static UINT pitchFor(UINT width, const FormatFacts& facts) {
    // Rounds up to the next multiple of kPitchAlignment. For 100 pixels of 4 bytes, 400 + 255 is
    // 655, which holds 256 twice, so the pitch is 512. For 64 pixels, 256 + 255 is 511, which
    // holds it once, so the pitch stays 256 and there is no padding.
    return (width * facts.bytes + kPitchAlignment - 1) / kPitchAlignment * kPitchAlignment;
  }

  void GetDesc(D3D11_TEXTURE2D_DESC* pDesc) override {
    if (pDesc != nullptr) *pDesc = desc_;
  }

  [[nodiscard]] const D3D11_TEXTURE2D_DESC& desc() const { return desc_; }
  [[nodiscard]] const FormatFacts& facts() const { return facts_; }
  // The bytes of a row that hold pixels. It is at most pitch_, and what lies beyond it up to
  // pitch_ is padding, which pixels() leaves out and fill() leaves untouched.
  [[nodiscard]] std::size_t rowBytes() const { return std::size_t{desc_.Width} * facts_.bytes; }

  // The pixels, rows back to back; under the graphics lock.
  [[nodiscard]] std::vector<unsigned char> pixels() const {
    std::vector<unsigned char> rows;
    rows.reserve(rowBytes() * desc_.Height);
    // A texture whose contents were dropped has no buffer while its description still gives a
    // height, so without the test for empty the loop would read from a null pointer. Such a
    // texture yields no rows.
    for (UINT y = 0; y < desc_.Height && !pixels_.empty(); ++y) {
      const auto* from = pixels_.data() + std::size_t{y} * pitch_;
      rows.insert(rows.end(), from, from + rowBytes());
    }
    return rows;
  }
  // Rows `rowPitch` bytes apart, top row first; under the graphics lock.
  void fill(const unsigned char* rows, std::size_t rowPitch) {
    for (UINT y = 0; y < desc_.Height; ++y) {
      std::memcpy(pixels_.data() + std::size_t{y} * pitch_, rows + y * rowPitch, rowBytes());
    }
  }
  // The same pixels as `other`, which has the same size and format size;
  // under the graphics lock.
  void copyFrom(const Texture& other) {
    // Equal width, height and bytes per pixel give equal pitches and so equal buffers, and one
    // copy of the whole buffer will do. The sizes differ when one of the two has already dropped
    // its pixels, and then nothing is copied.
    if (other.pixels_.size() == pixels_.size()) {
      std::copy(other.pixels_.begin(), other.pixels_.end(), pixels_.begin());
    }
  }

  // Under the graphics lock.
  HRESULT map(bool doNotWait, D3D11_MAPPED_SUBRESOURCE& mapped) {
    if (desc_.Usage != D3D11_USAGE_STAGING || (desc_.CPUAccessFlags & D3D11_CPU_ACCESS_READ) == 0) {
      reportMisuse("ID3D11DeviceContext::Map of " + describe(desc_) +
                   ", which is not STAGING with CPU read access");
      return E_INVALIDARG;
    }
    if (mapped_) {
      reportMisuse("ID3D11DeviceContext::Map of " + describe(desc_) +
                   " that is mapped already (a second Map before its Unmap)");
      return E_INVALIDARG;
    }
    // Comes after the misuse checks, so a Map that is refused does not use up one of the answers
    // asked for. A Map without the do-not-wait flag leaves the count as it is and succeeds, as a
    // waiting Map would.
    if (doNotWait && takeStillDrawing()) return DXGI_ERROR_WAS_STILL_DRAWING;
    mapped_ = true;
    // The caller gets the texture's own buffer, not a copy. The pointer stays good because nothing
    // resizes the vector until dropContents frees it. Reading row y means starting at y times
    // RowPitch, not at y times the row's pixel bytes.
    mapped = {pixels_.data(), pitch_, pitch_ * desc_.Height};
    return S_OK;
  }
  // Under the graphics lock.
  void unmap() {
    if (!mapped_) {
      reportMisuse("ID3D11DeviceContext::Unmap of " + describe(desc_) + " that is not mapped");
      return;
    }
    mapped_ = false;
  }

 protected:
  void* interfaceFor(REFIID riid) override {
    if (riid == IID_ID3D11Texture2D) return static_cast<ID3D11Texture2D*>(this);
    if (riid == IID_ID3D11Resource) return static_cast<ID3D11Resource*>(this);
    if (riid == IID_ID3D11DeviceChild) return static_cast<ID3D11DeviceChild*>(this);
    if (riid == IID_IUnknown) return static_cast<IUnknown*>(this);
    return nullptr;
  }
  void dropContents() override {
    bool wasMapped = false;
    {
      const std::lock_guard<std::mutex> lock(graphicsLock());
      wasMapped = std::exchange(mapped_, false);
      // Swapping with an empty vector gives the memory back at once, where clear() would keep its
      // capacity. That matters because thousands of retired objects can be kept, and a capture's
      // pixels are large.
      std::vector<unsigned char>().swap(pixels_);
    }
    if (wasMapped) reportMisuse(describe(desc_) + " released while mapped (no Unmap)");
    // Comes last and outside the graphics lock: letting go of the device can end it when this was
    // its last child, and its end takes part in releasing other objects.
    Child::dropContents();
  }

 private:
  const D3D11_TEXTURE2D_DESC desc_;
  const FormatFacts& facts_;
  const UINT pitch_;
  std::vector<unsigned char> pixels_;
  bool mapped_ = false;
};

Texture* textureOf(ID3D11Resource* resource) { return dynamic_cast<Texture*>(resource); }

// A view of a whole texture: it holds the texture.
template <class Interface>
class View final : public Child<Interface> {
 public:
  View(const char* interfaceName, REFIID iid, Device& device, Texture& texture)
      : Child<Interface>(interfaceName, device), iid_(iid), texture_(texture) {
    texture.AddRef();
  }

  void GetResource(ID3D11Resource** ppResource) override {
    if (ppResource == nullptr) return;
    // The caller receives a reference of its own and owes a Release for it, whatever happens to
    // the view meanwhile.
    texture_.AddRef();
    *ppResource = &texture_;
  }

 protected:
  void* interfaceFor(REFIID riid) override {
    if (riid == iid_) return static_cast<Interface*>(this);
    if (riid == IID_ID3D11View) return static_cast<ID3D11View*>(this);
    if (riid == IID_ID3D11DeviceChild) return static_cast<ID3D11DeviceChild*>(this);
    if (riid == IID_IUnknown) return static_cast<IUnknown*>(this);
    return nullptr;
  }
  void dropContents() override {
    // The texture goes first. Should that be its last reference, it gives up its own hold on the
    // device, while the view's hold still keeps the device alive until the next step.
    texture_.Release();
    Child<Interface>::dropContents();
  }

 private:
  const IID iid_;
  Texture& texture_;
};

// A device's immediate context. It lives as long as its device; while
// anyone holds it, it holds the device.
class Context final : public ComObject<ID3D11DeviceContext> {
 public:
  // Starts with no references, since it is a member of its device and nobody has asked for it yet.
  // The first AddRef is what ties it to the device's count.
  explicit Context(Device& device) : ComObject("ID3D11DeviceContext", 0), device_(device) {}

  ULONG AddRef() override;
  void GetDevice(ID3D11Device** ppDevice) override;
  HRESULT Map(ID3D11Resource* pResource, UINT Subresource, D3D11_MAP MapType, UINT MapFlags,
              D3D11_MAPPED_SUBRESOURCE* pMappedResource) override;
  void Unmap(ID3D11Resource* pResource, UINT Subresource) override;
  void OMSetRenderTargets(UINT NumViews, ID3D11RenderTargetView* const* ppRenderTargetViews,
                          ID3D11DepthStencilView* pDepthStencilView) override;
  void CopyResource(ID3D11Resource* pDstResource, ID3D11Resource* pSrcResource) override;
  void ResolveSubresource(ID3D11Resource* pDstResource, UINT DstSubresource,
                          ID3D11Resource* pSrcResource, UINT SrcSubresource,
                          DXGI_FORMAT Format) override;
  void OMGetRenderTargets(UINT NumViews, ID3D11RenderTargetView** ppRenderTargetViews,
                          ID3D11DepthStencilView** ppDepthStencilView) override;

  // Binds, holding each view, and lets go of what was bound.
  void bind(UINT count, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView* depth);
  // Unbinds everything.
  void clearState() { bind(0, nullptr, nullptr); }
  // Its device ended.
  static void died() { countDied(); }

 protected:
  void* interfaceFor(REFIID riid) override {
    if (riid == IID_ID3D11DeviceContext) return static_cast<ID3D11DeviceContext*>(this);
    if (riid == IID_ID3D11DeviceChild) return static_cast<ID3D11DeviceChild*>(this);
    if (riid == IID_IUnknown) return static_cast<IUnknown*>(this);
    return nullptr;
  }
  void noReferencesLeft() override;

 private:
  // The context marked in use by the calling thread for one call; the
  // misuse told when another thread is in a call already.
  class Use {
   public:
    Use(Context& context, const char* call);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    Context& context_;
    // True for the Use that set user_, so that this one alone clears it. A nested call on the same
    // thread, or one from a second thread, must not clear a mark it did not make.
    bool owner_ = false;
  };

  Device& device_;
  // Guards user_ and userCall_ and is freed before the call does its work. Were it held through
  // the call, a second thread would simply wait and the use from two threads would never be
  // noticed.
  std::mutex useMutex_;
  std::thread::id user_;
  // Not copied: it points to the name given to Use, which must outlive the call. The callers pass
  // string literals.
  const char* userCall_ = nullptr;
  // Under the graphics lock.
  ID3D11RenderTargetView* targets_[kMostTargets] = {};
  ID3D11DepthStencilView* depth_ = nullptr;
};

class Device final : public ComObject<ID3D11Device> {
 public:
  Device() : ComObject("ID3D11Device"), context_(*this) {}

  HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc,
                          const D3D11_SUBRESOURCE_DATA* pInitialData,
                          ID3D11Texture2D** ppTexture2D) override {
    // A failure that was asked for is answered before the arguments are looked at, and the lookup
    // uses up one of its times even when the description is bad. The caller's pointer is cleared
    // so that it never holds an old texture after a failure.
    if (const auto failure = injectedFailure(interfaceName(), "CreateTexture2D")) {
      if (ppTexture2D != nullptr) *ppTexture2D = nullptr;
      return *failure;
    }
    Texture* made = nullptr;
    const HRESULT result = makeTexture(pDesc, pInitialData, ppTexture2D != nullptr, made);
    if (ppTexture2D != nullptr) *ppTexture2D = made;
    return result;
  }

  HRESULT CreateShaderResourceView(ID3D11Resource* pResource,
                                   const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                   ID3D11ShaderResourceView** ppSRView) override {
    return makeView<ID3D11ShaderResourceView>(
        "ID3D11ShaderResourceView", IID_ID3D11ShaderResourceView, D3D11_BIND_SHADER_RESOURCE,
        pResource, pDesc != nullptr, ppSRView, true);
  }

  HRESULT CreateRenderTargetView(ID3D11Resource* pResource,
                                 const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
                                 ID3D11RenderTargetView** ppRTView) override {
    return makeView<ID3D11RenderTargetView>("ID3D11RenderTargetView", IID_ID3D11RenderTargetView,
                                            D3D11_BIND_RENDER_TARGET, pResource, pDesc != nullptr,
                                            ppRTView, true);
  }

  void GetImmediateContext(ID3D11DeviceContext** ppImmediateContext) override {
    if (ppImmediateContext == nullptr) return;
    context_.AddRef();
    *ppImmediateContext = &context_;
  }

  // A texture as CreateTexture2D makes it, without a failure a test asked
  // for; none, and S_FALSE, when none is wanted.
  HRESULT makeTexture(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                      bool wanted, Texture*& made) {
    made = nullptr;
    if (desc == nullptr) return E_INVALIDARG;
    if (const HRESULT checked = checkDescription(*desc, initial); FAILED(checked)) return checked;
    if (!wanted) return S_FALSE;
    // Cannot be null here: checkDescription returns S_OK for listed formats alone.
    const FormatFacts& facts = *factsOf(desc->Format);
    const UINT pitch = Texture::pitchFor(desc->Width, facts);
    std::vector<unsigned char> pixels;
    // An exception must not leave a COM method, so running out of memory becomes a result. The
    // buffer is the one large allocation and is made before the texture, which then takes it over
    // by a move.
    try {
      // Fills the whole buffer with the padding value first. The loop then overwrites the pixel
      // bytes of each row, with the caller's data or with zeros, and the padding stays between
      // rows. With a pitch of 512 and 400 bytes of pixels, the last 112 bytes of a row keep it.
      pixels.assign(std::size_t{pitch} * desc->Height, kPadding);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    for (UINT y = 0; y < desc->Height; ++y) {
      unsigned char* row = pixels.data() + std::size_t{y} * pitch;
      if (initial != nullptr) {
        std::memcpy(row,
                    static_cast<const unsigned char*>(initial->pSysMem) +
                        std::size_t{y} * initial->SysMemPitch,
                    std::size_t{desc->Width} * facts.bytes);
      } else {
        std::memset(row, 0, std::size_t{desc->Width} * facts.bytes);
      }
    }
    made = new (std::nothrow) Texture(*this, *desc, facts, pitch, std::move(pixels));
    return made != nullptr ? S_OK : E_OUTOFMEMORY;
  }

  // A view of a whole texture bound with `bind`, as the device's Create*View
  // makes it (`asked`: with the failure a test asked for).
  template <class Interface>
  HRESULT makeView(const char* viewName, REFIID iid, UINT bind, ID3D11Resource* resource,
                   bool described, Interface** made, bool asked) {
    const char* method =
        bind == D3D11_BIND_RENDER_TARGET ? "CreateRenderTargetView" : "CreateShaderResourceView";
    if (made != nullptr) *made = nullptr;
    if (asked) {
      if (const auto failure = injectedFailure(interfaceName(), method)) return *failure;
    }
    Texture* texture = textureOf(resource);
    // A texture can be viewed only through the device that made it, so that the view and its
    // texture hold the same device.
    if (texture == nullptr || &texture->device() != this) return E_INVALIDARG;
    // Only the whole texture as its own format shows it is served.
    if (described) return E_NOTIMPL;
    // A typeless format needs a description to say how it is read.
    if ((texture->desc().BindFlags & bind) == 0 || typeless(texture->facts())) return E_INVALIDARG;
    // With nowhere to put the view, the call is a check of the arguments: S_FALSE says they would
    // have worked. It has to come after the refusals above for that answer to be true.
    if (made == nullptr) return S_FALSE;
    auto* view = new (std::nothrow) View<Interface>(viewName, iid, *this, *texture);
    if (view == nullptr) return E_OUTOFMEMORY;
    *made = view;
    return S_OK;
  }

  // Adds no reference, unlike GetImmediateContext, so the result may be used only while something
  // else keeps the device alive.
  [[nodiscard]] Context& context() { return context_; }

  void holdForChild() { ++children_; }
  void releaseForChild() {
    // The device ends when both counts are zero. If the last child goes while somebody still holds
    // the device, nothing happens here, and noReferencesLeft ends it later.
    if (--children_ == 0 && references() == 0) end();
  }

 protected:
  void* interfaceFor(REFIID riid) override {
    if (riid == IID_ID3D11Device) return static_cast<ID3D11Device*>(this);
    if (riid == IID_IUnknown) return static_cast<IUnknown*>(this);
    return nullptr;
  }
  // Nobody can reach the context now but through the device's children:
  // its state is cleared, as Direct3D clears it, so that what was bound
  // does not keep the device alive. The device ends with its last child.
  void noReferencesLeft() override {
    // A hold of its own for the length of the clearing, so that the views released by clearState
    // cannot end the device in the middle of it. Say a texture and its bound view are left, held
    // by the binding alone: children_ goes from 2 to 3, the clearing takes it to 1, and
    // releaseForChild brings it to 0 and ends the device. With a texture still held elsewhere it
    // stops at 1 and the device waits.
    holdForChild();
    context_.clearState();
    releaseForChild();
  }

 private:
  void end() {
    // The first arrival sets the flag and goes on, and any later one returns, so the device is
    // counted out and retired once.
    if (ended_.exchange(true)) return;
    // The context is a member and is never retired by itself, so it is counted out here along with
    // the device, and both go from the count of live objects together.
    Context::died();
    countDied();
    retire(this);
  }

  Context context_;
  std::atomic<long> children_{0};
  std::atomic<bool> ended_{false};
};

template <class Interface>
Child<Interface>::Child(const char* interfaceName, Device& device)
    : ComObject<Interface>(interfaceName), device_(device) {
  device.holdForChild();
}

template <class Interface>
void Child<Interface>::GetDevice(ID3D11Device** ppDevice) {
  if (ppDevice == nullptr) return;
  device_.AddRef();
  *ppDevice = &device_;
}

template <class Interface>
void Child<Interface>::dropContents() {
  device_.releaseForChild();
}

Context::Use::Use(Context& context, const char* call) : context_(context) {
  const std::thread::id self = std::this_thread::get_id();
  {
    const std::lock_guard<std::mutex> lock(context.useMutex_);
    // A default thread id stands for no thread, so the context is free. The calling thread's own
    // id means a call made from within a call, for example by the host's hook, which is allowed
    // and passes through without a report.
    if (context.user_ == std::thread::id{}) {
      context.user_ = self;
      context.userCall_ = call;
      owner_ = true;
    } else if (context.user_ != self) {
      reportMisuse(std::string("ID3D11DeviceContext::") + call +
                   " called while another thread was in ID3D11DeviceContext::" + context.userCall_ +
                   ": the immediate context is used from two threads at once");
    }
  }
  // The hook runs for the outermost call alone. A hook that calls the context again would
  // otherwise set itself off without end.
  if (!owner_) return;
  std::function<void(const std::string&)> inside;
  {
    Controls& state = controls();
    const std::lock_guard<std::mutex> lock(state.insideMutex);
    // Copied so that it can run with the lock free. It runs while the context is marked in use, so
    // a call the hook provokes from another thread is reported as a misuse.
    inside = state.inside;
  }
  if (inside) inside(call);
}

Context::Use::~Use() {
  if (!owner_) return;
  const std::lock_guard<std::mutex> lock(context_.useMutex_);
  context_.user_ = {};
  context_.userCall_ = nullptr;
}

ULONG Context::AddRef() {
  const ULONG references = ComObject::AddRef();
  // The first holder of the context takes one reference on the device, and later ones take none.
  // Two calls of GetImmediateContext therefore add 2 to the context and 1 to the device, and
  // noReferencesLeft gives that 1 back when both are released.
  if (references == 1) device_.AddRef();
  return references;
}

// May be the device's last reference, and the context is part of the device, so nothing of the
// context may be touched after this.
void Context::noReferencesLeft() { device_.Release(); }

void Context::GetDevice(ID3D11Device** ppDevice) {
  if (ppDevice == nullptr) return;
  device_.AddRef();
  *ppDevice = &device_;
}

HRESULT Context::Map(ID3D11Resource* pResource, UINT Subresource, D3D11_MAP MapType, UINT MapFlags,
                     D3D11_MAPPED_SUBRESOURCE* pMappedResource) {
  // Has to be a named object: it marks the context in use until the method returns, where an
  // unnamed one would end with this statement. It is declared before the graphics lock is taken,
  // so the hook runs without that lock and may read pixels.
  const Use use(*this, "Map");
  if (pMappedResource != nullptr) *pMappedResource = {};
  if (const auto failure = injectedFailure(interfaceName(), "Map")) return *failure;
  Texture* texture = textureOf(pResource);
  if (texture == nullptr || pMappedResource == nullptr || Subresource != 0 ||
      (MapFlags & ~static_cast<UINT>(D3D11_MAP_FLAG_DO_NOT_WAIT)) != 0 ||
      MapType < D3D11_MAP_READ || MapType > D3D11_MAP_WRITE_NO_OVERWRITE) {
    return E_INVALIDARG;
  }
  // The capture only reads what it copied.
  if (MapType != D3D11_MAP_READ) return E_NOTIMPL;
  const std::lock_guard<std::mutex> lock(graphicsLock());
  return texture->map((MapFlags & D3D11_MAP_FLAG_DO_NOT_WAIT) != 0, *pMappedResource);
}

void Context::Unmap(ID3D11Resource* pResource, UINT Subresource) {
  const Use use(*this, "Unmap");
  Texture* texture = textureOf(pResource);
  // Unmap returns nothing, so a bad resource can be made known through the misuse report alone. An
  // Unmap of a texture that is not mapped is told by the texture itself.
  if (texture == nullptr || Subresource != 0) {
    reportMisuse("ID3D11DeviceContext::Unmap of a resource the stand-in did not map");
    return;
  }
  const std::lock_guard<std::mutex> lock(graphicsLock());
  texture->unmap();
}

void Context::OMSetRenderTargets(UINT NumViews, ID3D11RenderTargetView* const* ppRenderTargetViews,
                                 ID3D11DepthStencilView* pDepthStencilView) {
  const Use use(*this, "OMSetRenderTargets");
  // Direct3D drops a call that binds more than it can.
  if (NumViews > kMostTargets) return;
  bind(NumViews, ppRenderTargetViews, pDepthStencilView);
}

void Context::bind(UINT count, ID3D11RenderTargetView* const* views,
                   ID3D11DepthStencilView* depth) {
  // Slots past count stay null, so binding one view also unbinds the other seven, and a count of 0
  // unbinds all of them.
  ID3D11RenderTargetView* bound[kMostTargets] = {};
  for (UINT at = 0; at < count && at < kMostTargets && views != nullptr; ++at) {
    bound[at] = views[at];
    if (bound[at] != nullptr) bound[at]->AddRef();
  }
  if (depth != nullptr) depth->AddRef();
  {
    const std::lock_guard<std::mutex> lock(graphicsLock());
    // Afterwards the local array and depth hold what was bound before, with the references the
    // context had on them. The new views got theirs before the swap, so binding a view that is
    // already bound does not bring its count to zero on the way.
    std::swap_ranges(std::begin(bound), std::end(bound), std::begin(targets_));
    std::swap(depth, depth_);
  }
  // What was bound before, let go with the lock free.
  for (ID3D11RenderTargetView* view : bound) {
    if (view != nullptr) view->Release();
  }
  if (depth != nullptr) depth->Release();
}

void Context::OMGetRenderTargets(UINT NumViews, ID3D11RenderTargetView** ppRenderTargetViews,
                                 ID3D11DepthStencilView** ppDepthStencilView) {
  const Use use(*this, "OMGetRenderTargets");
  // Held across the AddRef calls: otherwise another thread could unbind a view and let it end
  // between its being read here and its being referenced. Adding references under this lock is
  // fine, as it is releases that must stay outside.
  const std::lock_guard<std::mutex> lock(graphicsLock());
  for (UINT at = 0; at < NumViews && ppRenderTargetViews != nullptr; ++at) {
    // Slots beyond what the context has are written as null, so a caller asking for more than 8
    // still gets a filled array. It owes a Release for each view that is not null.
    ID3D11RenderTargetView* view = at < kMostTargets ? targets_[at] : nullptr;
    if (view != nullptr) view->AddRef();
    ppRenderTargetViews[at] = view;
  }
  if (ppDepthStencilView != nullptr) {
    if (depth_ != nullptr) depth_->AddRef();
    *ppDepthStencilView = depth_;
  }
}

void Context::CopyResource(ID3D11Resource* pDstResource, ID3D11Resource* pSrcResource) {
  const Use use(*this, "CopyResource");
  Texture* to = textureOf(pDstResource);
  Texture* from = textureOf(pSrcResource);
  const char* const call = "ID3D11DeviceContext::CopyResource ";
  if (to == nullptr || from == nullptr) {
    reportMisuse(std::string(call) + "of a resource that is no texture of the stand-in's");
    return;
  }
  const D3D11_TEXTURE2D_DESC& a = to->desc();
  const D3D11_TEXTURE2D_DESC& b = from->desc();
  if (to == from) {
    reportMisuse(call + std::string("of ") + describe(a) + " onto itself");
    return;
  }
  // The family is compared, not the format: R8G8B8A8_UNORM into R8G8B8A8_UNORM_SRGB is allowed and
  // moves the bytes unconverted, while B8G8R8A8_UNORM into R8G8B8A8_UNORM is refused. The
  // descriptions never change after a texture is made, so they are read without the lock.
  if (a.Width != b.Width || a.Height != b.Height || to->facts().family != from->facts().family ||
      a.SampleDesc.Count != b.SampleDesc.Count) {
    reportMisuse(call + std::string("from ") + describe(b) + " into " + describe(a) +
                 ": they differ in size, format or samples");
    return;
  }
  if (a.Usage == D3D11_USAGE_IMMUTABLE) {
    reportMisuse(call + std::string("into ") + describe(a) + ", which is immutable");
    return;
  }
  const std::lock_guard<std::mutex> lock(graphicsLock());
  to->copyFrom(*from);
}

void Context::ResolveSubresource(ID3D11Resource* pDstResource, UINT DstSubresource,
                                 ID3D11Resource* pSrcResource, UINT SrcSubresource,
                                 DXGI_FORMAT Format) {
  const Use use(*this, "ResolveSubresource");
  Texture* to = textureOf(pDstResource);
  Texture* from = textureOf(pSrcResource);
  const std::string call = "ID3D11DeviceContext::ResolveSubresource ";
  if (to == nullptr || from == nullptr || DstSubresource != 0 || SrcSubresource != 0) {
    reportMisuse(call + "of a subresource that is no texture of the stand-in's");
    return;
  }
  const D3D11_TEXTURE2D_DESC& a = to->desc();
  const D3D11_TEXTURE2D_DESC& b = from->desc();
  const FormatFacts* format = factsOf(Format);
  // The first rule broken is the one reported, and nothing is written then. The source may have 2,
  // 4 or 8 samples, and Format must be a typed one of the family both textures share.
  if (a.SampleDesc.Count > 1) {
    reportMisuse(call + "into " + describe(a) + ", which is multisampled");
  } else if (b.SampleDesc.Count == 1) {
    reportMisuse(call + "from " + describe(b) + ", which is single-sampled");
  } else if (a.Usage != D3D11_USAGE_DEFAULT) {
    reportMisuse(call + "into " + describe(a) + ", which is not DEFAULT");
  } else if (a.Width != b.Width || a.Height != b.Height || format == nullptr || typeless(*format) ||
             format->family != to->facts().family || format->family != from->facts().family) {
    reportMisuse(call + "from " + describe(b) + " into " + describe(a) + " as " +
                 formatName(Format) + ": they differ in size or format");
  } else {
    const std::lock_guard<std::mutex> lock(graphicsLock());
    // A texture keeps one value per pixel whatever its sample count, so there is nothing to
    // average and a resolve is the same copy as CopyResource makes.
    to->copyFrom(*from);
  }
}

}  // namespace

namespace kestav::win32 {

// Makes a device, a frame texture filled from pixels, its bound target view, the context and a
// font view. pixels must hold width * height pixels in the given format with no gaps between rows:
// 64x32 at 8 bytes a pixel is 16384 bytes. On success the caller owns every reference in made and
// gives them back with releaseStandInScreen; on failure made is left empty.
HRESULT makeStandInScreen(int width, int height, DXGI_FORMAT format, UINT samples,
                          const unsigned char* pixels, StandInScreen& made) {
  // Overwrites the pointers without releasing them, so a screen still in made has to be released
  // before the call.
  made = {};
  if (samples != 1 && samples != 4) return E_INVALIDARG;
  if (pixels == nullptr) return E_POINTER;
  if (width <= 0 || height <= 0) return E_INVALIDARG;
  auto* device = new (std::nothrow) Device;
  if (device == nullptr) return E_OUTOFMEMORY;
  StandInScreen screen;
  screen.device = device;
  const D3D11_TEXTURE2D_DESC desc{static_cast<UINT>(width),
                                  static_cast<UINT>(height),
                                  1,
                                  1,
                                  format,
                                  {samples, 0},
                                  D3D11_USAGE_DEFAULT,
                                  D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE,
                                  0,
                                  0};
  Texture* texture = nullptr;
  // Calls makeTexture rather than CreateTexture2D, and makeView further down with asked false, so
  // that failures a test has set up are kept for the code under test and not used up by building
  // the screen.
  HRESULT result = device->makeTexture(&desc, nullptr, true, texture);
  if (SUCCEEDED(result)) {
    screen.texture = texture;
    const std::lock_guard<std::mutex> lock(graphicsLock());
    texture->fill(pixels, texture->rowBytes());
  }
  if (SUCCEEDED(result)) {
    result = device->makeView<ID3D11RenderTargetView>(
        "ID3D11RenderTargetView", IID_ID3D11RenderTargetView, D3D11_BIND_RENDER_TARGET, texture,
        false, &screen.target, false);
  }
  if (SUCCEEDED(result)) {
    device->GetImmediateContext(&screen.context);
    // Goes straight to bind, past OMSetRenderTargets, so the host's hook is not run for it. The
    // context takes a reference of its own on the target beside the one in screen.
    device->context().bind(1, &screen.target, nullptr);
    // The font atlas: a small texture of its own, held by its view alone.
    constexpr UINT kAtlasSide = 4;
    const std::vector<unsigned char> white(std::size_t{kAtlasSide} * kAtlasSide * 4, 0xFF);
    const D3D11_TEXTURE2D_DESC atlasDesc{kAtlasSide,
                                         kAtlasSide,
                                         1,
                                         1,
                                         DXGI_FORMAT_R8G8B8A8_UNORM,
                                         {1, 0},
                                         D3D11_USAGE_DEFAULT,
                                         D3D11_BIND_SHADER_RESOURCE,
                                         0,
                                         0};
    const D3D11_SUBRESOURCE_DATA atlasPixels{white.data(), kAtlasSide * 4, 0};
    Texture* atlas = nullptr;
    result = device->makeTexture(&atlasDesc, &atlasPixels, true, atlas);
    if (SUCCEEDED(result)) {
      result = device->makeView<ID3D11ShaderResourceView>(
          "ID3D11ShaderResourceView", IID_ID3D11ShaderResourceView, D3D11_BIND_SHADER_RESOURCE,
          atlas, false, &screen.fontView, false);
      // Given back whether or not the view was made. With a view, the view's reference keeps the
      // atlas alive; without one, this ends it.
      atlas->Release();
    }
  }
  if (FAILED(result)) {
    // Works on a half-built screen, as members not reached yet are null and are passed over. Being
    // local, screen never shows the caller its partial state.
    releaseStandInScreen(screen);
    return result;
  }
  made = screen;
  return S_OK;
}

void releaseStandInScreen(StandInScreen& screen) {
  // Unbinds first, as the context holds references on whatever is bound, including views the
  // caller bound later. Those would otherwise live on for as long as anyone holds the context.
  if (auto* context = dynamic_cast<Context*>(screen.context)) context->clearState();
  const auto release = [](auto*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
  };
  release(screen.target);
  release(screen.texture);
  release(screen.fontView);
  release(screen.context);
  release(screen.device);
}

std::vector<unsigned char> standInPixels(ID3D11Texture2D* texture) {
  const Texture* found = dynamic_cast<Texture*>(texture);
  if (found == nullptr) return {};
  const std::lock_guard<std::mutex> lock(graphicsLock());
  return found->pixels();
}

// Replaces what was left of an earlier setting instead of adding to it, and a negative number
// counts as 0.
void setMapStillDrawing(int times) { controls().stillDrawing = std::max(times, 0); }

// The function is called with the bare name of the method, such as "Map", on the thread that made
// the call and before the method does its work. An empty function turns the hook off.
void setInsideContextCall(std::function<void(const std::string& call)> inside) {
  Controls& state = controls();
  const std::lock_guard<std::mutex> lock(state.insideMutex);
  state.inside = std::move(inside);
}

// Clears the settings and the recorded misuse between uses. Objects that are still alive stay as
// they are, and so does their count. A misuse not yet read is lost, so it has to be taken before
// this.
void resetGraphicsStandIn() {
  standin::clearInjectedFailures();
  standin::takeMisuse();
  setMapStillDrawing(0);
  setInsideContextCall({});
}

}  // namespace kestav::win32
