// Direct3D 11, DXGI and Windows Imaging Component as the plug-in's own
// capture calls them, declared with Windows' names, types, values and
// identifiers for builds that are not for Windows: a frame's texture copied
// into one the processor can read, and written as a PNG through WIC. The
// interfaces are abstract classes deriving as on Windows, with only the
// methods the plug-in calls; native calling conventions. The host makes the
// frame (win32/GraphicsControls.h).
#pragma once

#include "win32/BaseTypes.h"
#include "win32/Com.h"

#define DXGI_ERROR_DEVICE_REMOVED static_cast<HRESULT>(0x887A0005U)
#define DXGI_ERROR_WAS_STILL_DRAWING static_cast<HRESULT>(0x887A000AU)
#define WINCODEC_ERR_WRONGSTATE static_cast<HRESULT>(0x88982F04U)
#define WINCODEC_ERR_NOTINITIALIZED static_cast<HRESULT>(0x88982F0CU)
#define WINCODEC_ERR_CODECTOOMANYSCANLINES static_cast<HRESULT>(0x88982F46U)
#define WINCODEC_ERR_COMPONENTNOTFOUND static_cast<HRESULT>(0x88982F50U)

// ---- DXGI

// The formats a frame's texture may come in, with Windows' values; other
// values are formats the stand-in does not hold.
enum DXGI_FORMAT {
  DXGI_FORMAT_UNKNOWN = 0,
  DXGI_FORMAT_R16G16B16A16_TYPELESS = 9,
  DXGI_FORMAT_R16G16B16A16_FLOAT = 10,
  DXGI_FORMAT_R16G16B16A16_UNORM = 11,
  DXGI_FORMAT_R16G16B16A16_UINT = 12,
  DXGI_FORMAT_R16G16B16A16_SNORM = 13,
  DXGI_FORMAT_R16G16B16A16_SINT = 14,
  DXGI_FORMAT_R10G10B10A2_TYPELESS = 23,
  DXGI_FORMAT_R10G10B10A2_UNORM = 24,
  DXGI_FORMAT_R10G10B10A2_UINT = 25,
  DXGI_FORMAT_R8G8B8A8_TYPELESS = 27,
  DXGI_FORMAT_R8G8B8A8_UNORM = 28,
  DXGI_FORMAT_R8G8B8A8_UNORM_SRGB = 29,
  DXGI_FORMAT_R8G8B8A8_UINT = 30,
  DXGI_FORMAT_R8G8B8A8_SNORM = 31,
  DXGI_FORMAT_R8G8B8A8_SINT = 32,
  DXGI_FORMAT_B8G8R8A8_UNORM = 87,
  DXGI_FORMAT_B8G8R8X8_UNORM = 88,
  DXGI_FORMAT_B8G8R8A8_TYPELESS = 90,
  DXGI_FORMAT_B8G8R8A8_UNORM_SRGB = 91,
  DXGI_FORMAT_B8G8R8X8_TYPELESS = 92,
  DXGI_FORMAT_B8G8R8X8_UNORM_SRGB = 93,
  DXGI_FORMAT_FORCE_UINT = 0xFFFFFFFF,
};

struct DXGI_SAMPLE_DESC {
  UINT Count;
  UINT Quality;
};

// ---- Direct3D 11

#define D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION (16384)

enum D3D11_USAGE {
  D3D11_USAGE_DEFAULT = 0,
  D3D11_USAGE_IMMUTABLE = 1,
  D3D11_USAGE_DYNAMIC = 2,
  D3D11_USAGE_STAGING = 3,
};

enum D3D11_BIND_FLAG {
  D3D11_BIND_VERTEX_BUFFER = 0x1,
  D3D11_BIND_INDEX_BUFFER = 0x2,
  D3D11_BIND_CONSTANT_BUFFER = 0x4,
  D3D11_BIND_SHADER_RESOURCE = 0x8,
  D3D11_BIND_STREAM_OUTPUT = 0x10,
  D3D11_BIND_RENDER_TARGET = 0x20,
  D3D11_BIND_DEPTH_STENCIL = 0x40,
  D3D11_BIND_UNORDERED_ACCESS = 0x80,
  D3D11_BIND_DECODER = 0x200,
  D3D11_BIND_VIDEO_ENCODER = 0x400,
};

enum D3D11_CPU_ACCESS_FLAG {
  D3D11_CPU_ACCESS_WRITE = 0x10000,
  D3D11_CPU_ACCESS_READ = 0x20000,
};

enum D3D11_MAP {
  D3D11_MAP_READ = 1,
  D3D11_MAP_WRITE = 2,
  D3D11_MAP_READ_WRITE = 3,
  D3D11_MAP_WRITE_DISCARD = 4,
  D3D11_MAP_WRITE_NO_OVERWRITE = 5,
};

enum D3D11_MAP_FLAG {
  D3D11_MAP_FLAG_DO_NOT_WAIT = 0x100000,
};

struct D3D11_TEXTURE2D_DESC {
  UINT Width;
  UINT Height;
  UINT MipLevels;
  UINT ArraySize;
  DXGI_FORMAT Format;
  DXGI_SAMPLE_DESC SampleDesc;
  D3D11_USAGE Usage;
  UINT BindFlags;
  UINT CPUAccessFlags;
  UINT MiscFlags;
};

// A texture's first contents: rows `SysMemPitch` bytes apart, top row first.
struct D3D11_SUBRESOURCE_DATA {
  const void* pSysMem;
  UINT SysMemPitch;
  UINT SysMemSlicePitch;
};

// A mapped texture: its rows `RowPitch` bytes apart, which is more than a
// row's pixels take.
struct D3D11_MAPPED_SUBRESOURCE {
  void* pData;
  UINT RowPitch;
  UINT DepthPitch;
};

// Views are made here only as the whole texture shows them (a null
// description), so these stay undefined.
struct D3D11_RENDER_TARGET_VIEW_DESC;
struct D3D11_SHADER_RESOURCE_VIEW_DESC;

inline constexpr IID IID_ID3D11DeviceChild = {
    0x1841E5C8, 0x16B0, 0x489B, {0xBC, 0xC8, 0x44, 0xCF, 0xB0, 0xD5, 0xDE, 0xAE}};
inline constexpr IID IID_ID3D11Resource = {
    0xDC8E63F3, 0xD12B, 0x4952, {0xB4, 0x7B, 0x5E, 0x45, 0x02, 0x6A, 0x86, 0x2D}};
inline constexpr IID IID_ID3D11Texture2D = {
    0x6F15AAF2, 0xD208, 0x4E89, {0x9A, 0xB4, 0x48, 0x95, 0x35, 0xD3, 0x4F, 0x9C}};
inline constexpr IID IID_ID3D11View = {
    0x839D1216, 0xBB2E, 0x412B, {0xB7, 0xF4, 0xA9, 0xDB, 0xEB, 0xE0, 0x8E, 0xD1}};
inline constexpr IID IID_ID3D11RenderTargetView = {
    0xDFDBA067, 0x0B8D, 0x4865, {0x87, 0x5B, 0xD7, 0xB4, 0x51, 0x6C, 0xC1, 0x64}};
inline constexpr IID IID_ID3D11ShaderResourceView = {
    0xB0E06FE0, 0x8192, 0x4E1A, {0xB1, 0xCA, 0x36, 0xD7, 0x41, 0x47, 0x10, 0xB2}};
inline constexpr IID IID_ID3D11DepthStencilView = {
    0x9FDAC92A, 0x1876, 0x48C3, {0xAF, 0xAD, 0x25, 0xB9, 0x4F, 0x84, 0xA9, 0xB6}};
inline constexpr IID IID_ID3D11DeviceContext = {
    0xC0BFA96C, 0xE089, 0x44FB, {0x8E, 0xAF, 0x26, 0xF8, 0x79, 0x61, 0x90, 0xDA}};
inline constexpr IID IID_ID3D11Device = {
    0xDB6F6DDB, 0xAC77, 0x4E88, {0x82, 0x53, 0x81, 0x9D, 0xF9, 0xBB, 0xF1, 0x40}};

struct ID3D11Device;

// What a device made. GetDevice holds the device once for the caller.
struct ID3D11DeviceChild : public IUnknown {
  virtual void GetDevice(ID3D11Device** ppDevice) = 0;
};

struct ID3D11Resource : public ID3D11DeviceChild {};

struct ID3D11Texture2D : public ID3D11Resource {
  virtual void GetDesc(D3D11_TEXTURE2D_DESC* pDesc) = 0;
};

// A view holds its resource; GetResource holds it once more for the caller.
struct ID3D11View : public ID3D11DeviceChild {
  virtual void GetResource(ID3D11Resource** ppResource) = 0;
};

struct ID3D11RenderTargetView : public ID3D11View {};
struct ID3D11ShaderResourceView : public ID3D11View {};
struct ID3D11DepthStencilView : public ID3D11View {};

// The device's immediate context: not safe to call from two threads at
// once, as Direct3D's is not. It holds what is bound to it.
struct ID3D11DeviceContext : public ID3D11DeviceChild {
  // Only D3D11_MAP_READ of a staging texture with CPU read access; flags 0
  // or D3D11_MAP_FLAG_DO_NOT_WAIT.
  virtual HRESULT Map(ID3D11Resource* pResource, UINT Subresource, D3D11_MAP MapType, UINT MapFlags,
                      D3D11_MAPPED_SUBRESOURCE* pMappedResource) = 0;
  virtual void Unmap(ID3D11Resource* pResource, UINT Subresource) = 0;
  virtual void OMSetRenderTargets(UINT NumViews, ID3D11RenderTargetView* const* ppRenderTargetViews,
                                  ID3D11DepthStencilView* pDepthStencilView) = 0;
  virtual void CopyResource(ID3D11Resource* pDstResource, ID3D11Resource* pSrcResource) = 0;
  virtual void ResolveSubresource(ID3D11Resource* pDstResource, UINT DstSubresource,
                                  ID3D11Resource* pSrcResource, UINT SrcSubresource,
                                  DXGI_FORMAT Format) = 0;
  // Each view given is held once for the caller; null where none is bound.
  virtual void OMGetRenderTargets(UINT NumViews, ID3D11RenderTargetView** ppRenderTargetViews,
                                  ID3D11DepthStencilView** ppDepthStencilView) = 0;
};

struct ID3D11Device : public IUnknown {
  virtual HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc,
                                  const D3D11_SUBRESOURCE_DATA* pInitialData,
                                  ID3D11Texture2D** ppTexture2D) = 0;
  virtual HRESULT CreateShaderResourceView(ID3D11Resource* pResource,
                                           const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                           ID3D11ShaderResourceView** ppSRView) = 0;
  virtual HRESULT CreateRenderTargetView(ID3D11Resource* pResource,
                                         const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
                                         ID3D11RenderTargetView** ppRTView) = 0;
  virtual void GetImmediateContext(ID3D11DeviceContext** ppImmediateContext) = 0;
};

// ---- Windows Imaging Component

using WICPixelFormatGUID = GUID;
using REFWICPixelFormatGUID = REFGUID;

enum WICBitmapEncoderCacheOption {
  WICBitmapEncoderCacheInMemory = 0x0,
  WICBitmapEncoderCacheTempFile = 0x1,
  WICBitmapEncoderNoCache = 0x2,
  WICBITMAPENCODERCACHEOPTION_FORCE_DWORD = 0x7FFFFFFF,
};

inline constexpr CLSID CLSID_WICImagingFactory = {
    0xCACAF262, 0x9370, 0x4615, {0xA1, 0x3B, 0x9F, 0x55, 0x39, 0xDA, 0x4C, 0x0A}};
inline constexpr IID IID_IWICImagingFactory = {
    0xEC5EC8A9, 0xC395, 0x4314, {0x9C, 0x77, 0x54, 0xD7, 0xA9, 0x35, 0xFF, 0x70}};
inline constexpr IID IID_IWICStream = {
    0x135FF860, 0x22B7, 0x4DDF, {0xB0, 0xF6, 0x21, 0x8F, 0x4F, 0x29, 0x9A, 0x43}};
inline constexpr IID IID_IWICBitmapEncoder = {
    0x00000103, 0xA8F2, 0x4877, {0xBA, 0x0A, 0xFD, 0x2B, 0x66, 0x45, 0xFB, 0x94}};
inline constexpr IID IID_IWICBitmapFrameEncode = {
    0x00000105, 0xA8F2, 0x4877, {0xBA, 0x0A, 0xFD, 0x2B, 0x66, 0x45, 0xFB, 0x94}};
inline constexpr IID IID_ISequentialStream = {
    0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
inline constexpr IID IID_IStream = {
    0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPropertyBag2 = {
    0x22F55882, 0x280B, 0x11D0, {0xA8, 0xA9, 0x00, 0xA0, 0xC9, 0x0C, 0x20, 0x04}};
inline constexpr GUID GUID_ContainerFormatPng = {
    0x1B7CFAF4, 0x713F, 0x473C, {0xBB, 0xCD, 0x61, 0x37, 0x42, 0x5F, 0xAE, 0xAF}};
// Blue, green and red, a byte each.
inline constexpr GUID GUID_WICPixelFormat24bppBGR = {
    0x6FDDC324, 0x4E03, 0x4BFE, {0xB1, 0x85, 0x3D, 0x77, 0x76, 0x8D, 0xC9, 0x0C}};
// Blue, green, red and alpha, a byte each.
inline constexpr GUID GUID_WICPixelFormat32bppBGRA = {
    0x6FDDC324, 0x4E03, 0x4BFE, {0xB1, 0x85, 0x3D, 0x77, 0x76, 0x8D, 0xC9, 0x0F}};
inline constexpr GUID GUID_WICPixelFormat32bppRGBA = {
    0xF5C7AD2D, 0x6A8D, 0x43DD, {0xA7, 0xA8, 0xA2, 0x99, 0x35, 0x26, 0x1A, 0xE9}};

struct ISequentialStream : public IUnknown {
  // Writes `cb` bytes at the stream's position; `*pcbWritten`, when asked,
  // is how many were.
  virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};

struct IStream : public ISequentialStream {};

// An encoder's options; none are read here.
struct IPropertyBag2 : public IUnknown {};

struct IWICStream : public IStream {
  // With GENERIC_WRITE, makes the file or empties it, as CreateFileW does
  // with CREATE_ALWAYS (the same names and errors, as HRESULT_FROM_WIN32 of
  // the Win32 error); the file stays open until the stream's last Release.
  // Only writing is served: E_NOTIMPL for any other access.
  virtual HRESULT InitializeFromFilename(LPCWSTR wzFileName, DWORD dwAccessMode) = 0;
};

// One picture of an encoder: Initialize, SetSize and SetPixelFormat, then
// WritePixels until every row is written, then Commit.
struct IWICBitmapFrameEncode : public IUnknown {
  virtual HRESULT Initialize(IPropertyBag2* pIEncoderOptions) = 0;
  virtual HRESULT SetSize(UINT uiWidth, UINT uiHeight) = 0;
  // Keeps GUID_WICPixelFormat24bppBGR and GUID_WICPixelFormat32bppBGRA, and
  // writes GUID_WICPixelFormat32bppBGRA into `*pPixelFormat` for any other:
  // the caller must look at what it gets back.
  virtual HRESULT SetPixelFormat(WICPixelFormatGUID* pPixelFormat) = 0;
  // `lineCount` rows, `cbStride` bytes apart, from the next one not yet
  // written; `cbBufferSize` is at least cbStride * lineCount.
  virtual HRESULT WritePixels(UINT lineCount, UINT cbStride, UINT cbBufferSize, BYTE* pbPixels) = 0;
  virtual HRESULT Commit() = 0;
};

// The PNG encoder: Initialize on a stream, one frame, then Commit, which
// writes the whole file through the stream.
struct IWICBitmapEncoder : public IUnknown {
  virtual HRESULT Initialize(IStream* pIStream, WICBitmapEncoderCacheOption cacheOption) = 0;
  virtual HRESULT CreateNewFrame(IWICBitmapFrameEncode** ppIFrameEncode,
                                 IPropertyBag2** ppIEncoderOptions) = 0;
  virtual HRESULT Commit() = 0;
};

struct IWICImagingFactory : public IUnknown {
  // GUID_ContainerFormatPng only; WINCODEC_ERR_COMPONENTNOTFOUND for any
  // other container. The vendor is not looked at.
  virtual HRESULT CreateEncoder(REFGUID guidContainerFormat, const GUID* pguidVendor,
                                IWICBitmapEncoder** ppIEncoder) = 0;
  virtual HRESULT CreateStream(IWICStream** ppIWICStream) = 0;
};
