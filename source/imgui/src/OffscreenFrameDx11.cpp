// Draws an ImGui frame on Windows with Direct3D 11 and the platform's own
// DirectX 11 backend (the one the game draws its ImGui with), into a render
// target of the frame's size that no window shows, and hands back its
// pixels the top row first. OffscreenFrame.cpp does the same with Mesa.
#include <windows.h>
// After windows.h, which declares what they use; the backend's header after
// ImGui's.
#include <d3d11.h>
#include <imgui.h>
#include <imgui_impl_dx11.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "ComPointer.h"
#include "Direct3dDevice.h"
#include "Dx11BackendClaim.h"
#include "HresultText.h"
#include "kestavimgui/OffscreenFrame.h"
#include "kestavimgui/ShaderCompiler.h"

namespace kestav {

namespace {

// The backend for one frame: claimed, started on the device, stopped on
// every way out, and the font atlas's texture name as it was before.
class Backend {
 public:
  Backend(ID3D11Device* device, ID3D11DeviceContext* context)
      : atlas_(*ImGui::GetIO().Fonts), builtWith_(atlas_.TexID), claimed_(claimDx11Backend()) {
    started_ = claimed_ && ImGui_ImplDX11_Init(device, context);
  }
  ~Backend() {
    // It releases the font texture and clears the atlas's name of it.
    if (started_) ImGui_ImplDX11_Shutdown();
    atlas_.TexID = builtWith_;
    if (claimed_) releaseDx11Backend();
  }
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  // False when another user (the game's window) holds the backend.
  [[nodiscard]] bool claimed() const noexcept { return claimed_; }
  [[nodiscard]] bool started() const noexcept { return started_; }
  // The texture the frame's commands were built with, and the backend's.
  [[nodiscard]] ImTextureID builtWith() const noexcept { return builtWith_; }
  [[nodiscard]] ImTextureID fontTexture() const noexcept { return atlas_.TexID; }

 private:
  ImFontAtlas& atlas_;
  ImTextureID builtWith_;
  bool claimed_;
  bool started_ = false;
};

// The frame's commands name the atlas's texture as it was when they were
// built; while they are drawn, the backend's, and after that the old one.
class RenamedTexture {
 public:
  RenamedTexture(ImDrawData& drawData, ImTextureID from, ImTextureID to) : from_(from) {
    for (int list = 0; list < drawData.CmdListsCount; ++list) {
      for (ImDrawCmd& command : drawData.CmdLists[list]->CmdBuffer) {
        if (command.TextureId == from) {
          command.TextureId = to;
          renamed_.push_back(&command);
        }
      }
    }
  }
  ~RenamedTexture() {
    for (ImDrawCmd* command : renamed_) command->TextureId = from_;
  }
  RenamedTexture(const RenamedTexture&) = delete;
  RenamedTexture& operator=(const RenamedTexture&) = delete;

 private:
  ImTextureID from_;
  std::vector<ImDrawCmd*> renamed_;
};

std::string failed(const char* step, HRESULT result) {
  return std::string(step) + " failed (" + hresultText(result) + ")";
}

}  // namespace

OffscreenFrame drawOffscreen(ImDrawData& drawData, int width, int height, ImVec4 clear) {
  OffscreenFrame frame;
  // Direct3D 11's largest texture side.
  constexpr int kLargestSide = D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION;
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
    frame.error = "a picture of " + std::to_string(width) + "x" + std::to_string(height) +
                  " pixels cannot be drawn: each side must be 1 to " + std::to_string(kLargestSide);
    return frame;
  }
  if (const HRESULT loaded = loadShaderCompiler(); FAILED(loaded)) {
    frame.error = failed(
        "loading Direct3D's shader compiler, d3dcompiler_47.dll, which the DirectX 11 backend "
        "compiles its shaders with (LoadLibraryW; Windows 8.1 and later have it, Windows 7 with "
        "update KB4019990)",
        loaded);
    return frame;
  }
  ComPointer<ID3D11Device> device;
  ComPointer<ID3D11DeviceContext> context;
  if (FAILED(makeDevice(device, context, frame.error))) return frame;

  // The picture: a render target of the frame's size, four bytes a pixel,
  // and a copy of it that the processor can read.
  D3D11_TEXTURE2D_DESC description =
      rgbaTexture(width, height, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET);
  ComPointer<ID3D11Texture2D> target;
  if (const HRESULT result = device->CreateTexture2D(&description, nullptr, target.out());
      FAILED(result)) {
    frame.error = failed("the render target's texture (CreateTexture2D)", result);
    return frame;
  }
  ComPointer<ID3D11RenderTargetView> targetView;
  if (const HRESULT result =
          device->CreateRenderTargetView(target.get(), nullptr, targetView.out());
      FAILED(result)) {
    frame.error = failed("the render target's view (CreateRenderTargetView)", result);
    return frame;
  }
  description.Usage = D3D11_USAGE_STAGING;
  description.BindFlags = 0;
  description.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
  ComPointer<ID3D11Texture2D> staging;
  if (const HRESULT result = device->CreateTexture2D(&description, nullptr, staging.out());
      FAILED(result)) {
    frame.error = failed("the staging texture the picture is read from (CreateTexture2D)", result);
    return frame;
  }

  {
    // The backend makes its shaders and the atlas's texture on this device
    // at its first NewFrame, and names the texture in the atlas then: a
    // name unchanged means it could make neither.
    const Backend backend(device.get(), context.get());
    if (!backend.claimed()) {
      frame.error =
          "the DirectX 11 backend is in use by the game's window, and it serves one at a time";
      return frame;
    }
    if (!backend.started()) {
      frame.error = "the DirectX 11 backend did not start on the device (ImGui_ImplDX11_Init)";
      return frame;
    }
    ImGui_ImplDX11_NewFrame();
    if (backend.fontTexture() == backend.builtWith()) {
      frame.error =
          "the DirectX 11 backend made no shaders or font texture (ImGui_ImplDX11_NewFrame: "
          "D3DCompile failed, or the device refused them)";
      return frame;
    }
    const RenamedTexture renamed(drawData, backend.builtWith(), backend.fontTexture());
    ID3D11RenderTargetView* const targets[] = {targetView.get()};
    context->OMSetRenderTargets(1, targets, nullptr);
    const float colour[] = {clear.x, clear.y, clear.z, clear.w};
    context->ClearRenderTargetView(targetView.get(), colour);
    ImGui_ImplDX11_RenderDrawData(&drawData);
    context->OMSetRenderTargets(0, nullptr, nullptr);
  }
  context->CopyResource(staging.get(), target.get());

  // Mapping waits for the copy, and so for the drawing before it.
  D3D11_MAPPED_SUBRESOURCE mapped{};
  if (const HRESULT result = context->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped);
      FAILED(result)) {
    frame.error = failed("reading the picture back (Map of the staging texture)", result);
    return frame;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  frame.rgba.resize(rowBytes * static_cast<std::size_t>(height));
  const auto* rows = static_cast<const unsigned char*>(mapped.pData);
  for (int row = 0; row < height; ++row) {
    std::memcpy(frame.rgba.data() + static_cast<std::size_t>(row) * rowBytes,
                rows + static_cast<std::size_t>(row) * mapped.RowPitch, rowBytes);
  }
  context->Unmap(staging.get(), 0);
  frame.width = width;
  frame.height = height;
  return frame;
}

}  // namespace kestav
