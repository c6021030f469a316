// A device of the machine's own, else WARP: see Direct3dDevice.h.
#include "Direct3dDevice.h"

#include <iterator>
#include <utility>

#include "HresultText.h"

namespace kestav {

namespace {

// The backend's shaders are shader model 4: any device of level 10.0 or
// more draws them. Direct3D 11.1's level is left out, which a runtime
// without it refuses as an invalid argument.
constexpr D3D_FEATURE_LEVEL kLevels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1,
                                         D3D_FEATURE_LEVEL_10_0};

}  // namespace

HRESULT makeDevice(ComPointer<ID3D11Device>& device, ComPointer<ID3D11DeviceContext>& context,
                   std::string& failure) {
  HRESULT result = E_FAIL;
  std::string tried;
  for (const auto& [type, name] : {std::pair{D3D_DRIVER_TYPE_HARDWARE, "a hardware device"},
                                   std::pair{D3D_DRIVER_TYPE_WARP, "WARP"}}) {
    D3D_FEATURE_LEVEL level{};
    result =
        D3D11CreateDevice(nullptr, type, nullptr, 0, kLevels, static_cast<UINT>(std::size(kLevels)),
                          D3D11_SDK_VERSION, device.out(), &level, context.out());
    if (SUCCEEDED(result)) return result;
    tried += std::string(tried.empty() ? "" : ", then ") + name + " (" + hresultText(result) + ")";
  }
  failure = "Direct3D 11 made no device (D3D11CreateDevice: " + tried +
            "); under Wine it needs an X display";
  return result;
}

}  // namespace kestav
