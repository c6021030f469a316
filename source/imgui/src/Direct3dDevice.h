// The Direct3D 11 device that our ImGui frames are drawn on, off screen or in
// the game's window: the machine's own, else Microsoft's software one (WARP),
// at a level that the platform's DirectX 11 backend draws with.
#pragma once

#include <windows.h>
// After windows.h, which declares what it uses.
#include <d3d11.h>

#include <string>

#include "ComPointer.h"

namespace kestav {

// Makes a device and its immediate context into `device` and `context`. On
// failure, the HRESULT of the last try, and `failure` says why in a
// sentence that names both tries and their HRESULTs.
HRESULT makeDevice(ComPointer<ID3D11Device>& device, ComPointer<ID3D11DeviceContext>& context,
                   std::string& failure);

// A texture of `width` by `height` pixels of R8G8B8A8 (the format our
// frames are drawn and read in), one sample, one level, for `usage` and
// `binding`.
inline D3D11_TEXTURE2D_DESC rgbaTexture(int width, int height, D3D11_USAGE usage, UINT binding) {
  D3D11_TEXTURE2D_DESC description{};
  description.Width = static_cast<UINT>(width);
  description.Height = static_cast<UINT>(height);
  description.MipLevels = 1;
  description.ArraySize = 1;
  description.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
  description.SampleDesc.Count = 1;
  description.Usage = usage;
  description.BindFlags = binding;
  return description;
}

}  // namespace kestav
