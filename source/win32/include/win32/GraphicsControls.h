// What the host controls behind the Direct3D 11, WIC and COM stand-in: the
// game's frame as its renderer holds it, the pixels of a texture, the COM
// objects alive, calls made to fail, a copy still running, and the misuses
// of Direct3D it saw. Every control may be called from any thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win32/Export.h"
#include "win32/Graphics.h"

namespace kestav::win32 {

// The game's frame as a renderer holds it while it draws.
struct StandInScreen {
  ID3D11Device* device = nullptr;
  ID3D11DeviceContext* context = nullptr;
  ID3D11Texture2D* texture = nullptr;
  ID3D11RenderTargetView* target = nullptr;
  ID3D11ShaderResourceView* fontView = nullptr;
};

// A new device and its immediate context; a render-target texture (bound
// also as a shader resource, as a back buffer is) of width x height in
// `format` holding `pixels`, `samples` 1 or 4 of them a pixel; a view of it
// bound as the context's render target; and a shader-resource view on a
// small texture of its own, as a font atlas's view is. `pixels` is read,
// not kept: width * height pixels, top row first, in the format's own byte
// order, of the format's size (4 bytes for the 8-bit formats and
// R10G10B10A2, 8 for R16G16B16A16). The caller owns one reference of each
// of the five. Direct3D's own answer when the texture cannot be made (sides
// of 0 or past D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION, E_INVALIDARG;
// E_NOTIMPL for a format the stand-in does not hold), E_INVALIDARG for
// samples other than 1 or 4, E_POINTER for no pixels; `made` is all null
// then. Nothing made here counts as a call for failNextCalls.
WIN32_STANDIN_API HRESULT makeStandInScreen(int width, int height, DXGI_FORMAT format, UINT samples,
                                            const unsigned char* pixels, StandInScreen& made);
// Unbinds the screen's target, as a renderer clears its state before it
// lets go, then releases each of the five and nulls it; a null one is
// skipped. The context holds what is bound to it, as Direct3D's does.
WIN32_STANDIN_API void releaseStandInScreen(StandInScreen& screen);

// A stand-in texture's pixels as it holds them now, whatever its usage and
// whether it is mapped: top row first, rows back to back, in the format's
// byte order (4 bytes a pixel for the 8-bit formats); one value a pixel for
// a multisampled one. Empty for null or a texture the stand-in did not make.
WIN32_STANDIN_API std::vector<unsigned char> standInPixels(ID3D11Texture2D* texture);

// How many stand-in COM objects (devices, their immediate contexts,
// textures, views, WIC factories, streams, encoders, frames, property bags)
// are alive now: what a test compares for leaks. A device's context lives
// as long as the device.
WIN32_STANDIN_API long liveComObjects();

// The next `times` calls named `call` fail with `result` and have no other
// effect (an interface they would give is null), on any thread. A call is
// named by its method alone ("Map", "Commit": the next of any interface's)
// or with its interface ("IWICBitmapFrameEncode::Commit"); COM's functions
// by their own names. The calls that can fail so: CoInitializeEx,
// CoCreateInstance, every object's QueryInterface,
// ID3D11Device::CreateTexture2D, CreateRenderTargetView and
// CreateShaderResourceView, ID3D11DeviceContext::Map,
// IWICImagingFactory::CreateStream and CreateEncoder,
// IWICStream::InitializeFromFilename and Write,
// IWICBitmapEncoder::Initialize, CreateNewFrame and Commit, and
// IWICBitmapFrameEncode::Initialize, SetSize, SetPixelFormat, WritePixels
// and Commit. A name's later call replaces its earlier; `times` 0 clears
// it.
WIN32_STANDIN_API void failNextCalls(const std::string& call, HRESULT result, int times = 1);

// The next `times` Maps with D3D11_MAP_FLAG_DO_NOT_WAIT that would succeed
// answer DXGI_ERROR_WAS_STILL_DRAWING instead, as they do while a copy into
// the texture still runs; a Map without the flag waits, so never does, and
// leaves the count as it is.
WIN32_STANDIN_API void setMapStillDrawing(int times);

// The first misuse of Direct3D (or of a COM object's references) seen since
// the last call, in words naming the call; empty when none. Cleared by the
// call. Misuses: a Map of a texture that is not STAGING with CPU read
// access, a second Map before the Unmap, an Unmap without a Map;
// CopyResource between textures of different size, format family or sample
// count, onto itself, or into an immutable one; ResolveSubresource into a
// multisampled texture, from a single-sampled one, or between textures of
// different size or format; a Release of an object already released to
// none; a texture released while mapped; the immediate context called from
// two threads at the same time. Direct3D does nothing for those of its calls
// that return nothing, and the stand-in too; Map answers E_INVALIDARG.
WIN32_STANDIN_API std::string takeGraphicsMisuse();

// Called inside every call of an immediate context, with the call's name,
// once the context counts as in use by the calling thread and before the
// call does anything, with nothing locked: where a test can use the context
// from another thread to see that misuse caught, without timing. Copied;
// an empty function for none.
WIN32_STANDIN_API void setInsideContextCall(std::function<void(const std::string& call)> inside);

// Clears the calls made to fail, the still-drawing count, the misuse seen and
// the function called inside context calls: a test's set-up.
WIN32_STANDIN_API void resetGraphicsStandIn();

}  // namespace kestav::win32
