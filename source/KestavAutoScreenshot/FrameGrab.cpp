// The render thread's side of the plug-in's own picture: see OwnPicture.h.
// The copy is made in a draw callback on ImGui's background list, which the
// platform's DirectX 11 backend draws before every window, so that no ImGui
// window is in the picture; the render target it draws into then is the
// game's frame. Nothing here changes what the game has bound.
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "ComIdentities.h"
#include "ComReference.h"
#include "OwnPicture.h"
#include "SystemWords.h"
#include "imgui.h"

namespace kestav {
namespace {

// The formats whose four bytes a pixel the picture is written from: the
// ones games' swap chains use for an 8-bit frame.
bool readable(DXGI_FORMAT format, bool& blueFirst) {
  switch (format) {
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
      blueFirst = false;
      return true;
    case DXGI_FORMAT_B8G8R8A8_UNORM:
    case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
    case DXGI_FORMAT_B8G8R8X8_UNORM:
      blueFirst = true;
      return true;
    default:
      return false;
  }
}

std::string failed(const char* step, HRESULT result) {
  return std::string(step) + " failed: " + resultWords(result);
}

}  // namespace

void FrameGrab::want(OwnPictureRequest request) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (stopped_) return;
  wanted_.push_back(std::move(request));
}

void FrameGrab::onRender() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (stopped_) return;
  if (staging_ != nullptr && !readCopy()) return;
  if (wanted_.empty()) return;
  // Drawn before every window. ImGui draws the background list only when
  // it holds a vertex, so a rectangle of no area follows the callback.
  ImDrawList* background = ImGui::GetBackgroundDrawList();
  background->AddCallback(&FrameGrab::copyCallback, this);
  background->PrimReserve(6, 4);
  background->PrimRect(ImVec2(0.0F, 0.0F), ImVec2(0.0F, 0.0F), 0);
}

void FrameGrab::copyCallback(const ImDrawList* /*list*/, const ImDrawCmd* command) {
  auto& grab = *static_cast<FrameGrab*>(command->UserCallbackData);
  const std::lock_guard<std::mutex> lock(grab.mutex_);
  // A frame drawn twice, or one drawn after the request was given up.
  if (grab.stopped_ || grab.wanted_.empty() || grab.staging_ != nullptr) return;
  OwnPictureRequest request = std::move(grab.wanted_.front());
  grab.wanted_.pop_front();
  grab.copying_ = std::move(request);
  if (std::string failure = grab.copyBoundTarget(); !failure.empty()) {
    grab.releaseCopy();
    grab.finished_.push_back({std::move(*grab.copying_), std::nullopt, std::move(failure)});
    grab.copying_.reset();
  }
}

std::string FrameGrab::copyBoundTarget() {
  // The platform's DirectX 11 backend names its font texture's view in the
  // atlas: the device is the game's.
  auto* const fonts = static_cast<ID3D11ShaderResourceView*>(ImGui::GetIO().Fonts->TexID);
  if (fonts == nullptr) {
    return "the game's frame could not be copied: the platform's ImGui has no font texture, "
           "which the game's Direct3D 11 device is found by";
  }
  ComReference<ID3D11Device> device;
  fonts->GetDevice(device.receive());
  if (!device) return "the game's frame could not be copied: its Direct3D 11 device was not found";
  ComReference<ID3D11DeviceContext> context;
  device->GetImmediateContext(context.receive());
  ComReference<ID3D11RenderTargetView> target;
  context->OMGetRenderTargets(1, target.receive(), nullptr);
  if (!target) {
    return "the game's frame could not be copied: no render target was bound while the platform "
           "drew";
  }
  ComReference<ID3D11Resource> resource;
  target->GetResource(resource.receive());
  ComReference<ID3D11Texture2D> frame;
  if (const HRESULT result = resource->QueryInterface(kTexture2DInterface, frame.receiveUntyped());
      FAILED(result)) {
    return failed(
        "the game's frame could not be copied: its render target is no 2D texture (QueryInterface)",
        result);
  }
  D3D11_TEXTURE2D_DESC description{};
  frame->GetDesc(&description);
  bool blueFirst = false;
  if (!readable(description.Format, blueFirst)) {
    return "the game's frame could not be copied: it is in DXGI format " +
           std::to_string(static_cast<int>(description.Format)) +
           ", which this plug-in does not save (it saves 8-bit RGBA and BGRA frames)";
  }

  // A multisampled frame is resolved into one sample a pixel first. The
  // copies keep the frame's mipmaps and layers, as CopyResource needs; the
  // first is the picture.
  D3D11_TEXTURE2D_DESC copy = description;
  copy.MiscFlags = 0;
  copy.SampleDesc.Count = 1;
  copy.SampleDesc.Quality = 0;
  ComReference<ID3D11Texture2D> resolved;
  ID3D11Texture2D* source = frame.get();
  if (description.SampleDesc.Count > 1) {
    D3D11_TEXTURE2D_DESC single = copy;
    single.Usage = D3D11_USAGE_DEFAULT;
    single.BindFlags = 0;
    single.CPUAccessFlags = 0;
    if (const HRESULT result = device->CreateTexture2D(&single, nullptr, resolved.receive());
        FAILED(result)) {
      return failed(
          "the game's frame could not be copied: a texture to resolve it into (CreateTexture2D)",
          result);
    }
    context->ResolveSubresource(resolved.get(), 0, frame.get(), 0, description.Format);
    source = resolved.get();
  }
  copy.Usage = D3D11_USAGE_STAGING;
  copy.BindFlags = 0;
  copy.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
  ComReference<ID3D11Texture2D> staging;
  if (const HRESULT result = device->CreateTexture2D(&copy, nullptr, staging.receive());
      FAILED(result)) {
    return failed(
        "the game's frame could not be copied: a texture the processor can read (CreateTexture2D)",
        result);
  }
  context->CopyResource(staging.get(), source);
  shape_ = CopiedFrame{
      static_cast<int>(description.Width), static_cast<int>(description.Height), blueFirst, {}};
  staging_ = staging.handOver();
  context_ = context.handOver();
  return {};
}

bool FrameGrab::readCopy() {
  D3D11_MAPPED_SUBRESOURCE mapped{};
  // The card may still be copying: then the next frame looks again.
  const HRESULT result =
      context_->Map(staging_, 0, D3D11_MAP_READ, D3D11_MAP_FLAG_DO_NOT_WAIT, &mapped);
  if (result == DXGI_ERROR_WAS_STILL_DRAWING) return false;
  FrameTaken taken{std::move(*copying_), std::nullopt, {}};
  copying_.reset();
  if (FAILED(result)) {
    taken.failure = failed("the game's frame could not be read back (Map)", result);
  } else {
    CopiedFrame frame = std::move(shape_);
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
    frame.pixels.resize(rowBytes * static_cast<std::size_t>(frame.height));
    const auto* rows = static_cast<const unsigned char*>(mapped.pData);
    for (std::size_t row = 0; row < static_cast<std::size_t>(frame.height); ++row) {
      std::memcpy(frame.pixels.data() + row * rowBytes, rows + row * mapped.RowPitch, rowBytes);
    }
    context_->Unmap(staging_, 0);
    taken.frame = std::move(frame);
  }
  releaseCopy();
  finished_.push_back(std::move(taken));
  return true;
}

void FrameGrab::releaseCopy() noexcept {
  if (staging_ != nullptr) staging_->Release();
  if (context_ != nullptr) context_->Release();
  staging_ = nullptr;
  context_ = nullptr;
}

std::vector<FrameTaken> FrameGrab::takeFinished() {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<FrameTaken> taken;
  taken.swap(finished_);
  return taken;
}

bool FrameGrab::giveUp(std::uint32_t number) {
  const std::lock_guard<std::mutex> lock(mutex_);
  for (auto at = wanted_.begin(); at != wanted_.end(); ++at) {
    if (at->number == number) {
      wanted_.erase(at);
      return true;
    }
  }
  return false;
}

void FrameGrab::stop() noexcept {
  const std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = true;
  wanted_.clear();
  copying_.reset();
  finished_.clear();
  releaseCopy();
}

}  // namespace kestav
