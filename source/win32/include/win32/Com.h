// COM as the plug-in meets it, declared with Windows' names, types and
// values for builds that are not for Windows: identifiers (GUID and its
// kinds), HRESULT and the codes the stand-ins answer, IUnknown, and joining a
// thread to COM and making an object of a class.
#pragma once

#include <cstdint>
#include <cstring>

#include "win32/BaseTypes.h"
#include "win32/Export.h"

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline BOOL IsEqualGUID(REFGUID a, REFGUID b) {
  return std::memcmp(&a, &b, sizeof(GUID)) == 0 ? 1 : 0;
}
inline BOOL IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline BOOL IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b) != 0; }
inline bool operator!=(REFGUID a, REFGUID b) { return !(a == b); }

// Success codes have the top bit clear; S_FALSE is a success.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

#define FACILITY_WIN32 7
// A Win32 error as an HRESULT, as winerror.h's inline function makes it: 0
// (and anything that already reads as an HRESULT) stays as it is.
constexpr HRESULT HRESULT_FROM_WIN32(unsigned long x) {
  return static_cast<HRESULT>(x) <= 0
             ? static_cast<HRESULT>(x)
             : static_cast<HRESULT>((x & 0x0000FFFFU) | (FACILITY_WIN32 << 16) | 0x80000000U);
}

#define S_OK 0
#define S_FALSE static_cast<HRESULT>(1)
#define E_NOTIMPL static_cast<HRESULT>(0x80004001U)
#define E_NOINTERFACE static_cast<HRESULT>(0x80004002U)
#define E_POINTER static_cast<HRESULT>(0x80004003U)
#define E_FAIL static_cast<HRESULT>(0x80004005U)
#define E_OUTOFMEMORY static_cast<HRESULT>(0x8007000EU)
#define E_INVALIDARG static_cast<HRESULT>(0x80070057U)
#define RPC_E_CHANGED_MODE static_cast<HRESULT>(0x80010106U)
#define REGDB_E_CLASSNOTREG static_cast<HRESULT>(0x80040154U)
#define CLASS_E_NOAGGREGATION static_cast<HRESULT>(0x80040110U)
#define CO_E_NOTINITIALIZED static_cast<HRESULT>(0x800401F0U)

// How a thread joins COM (CoInitializeEx's second argument).
enum COINIT {
  COINIT_APARTMENTTHREADED = 0x2,
  COINIT_MULTITHREADED = 0x0,
  COINIT_DISABLE_OLE1DDE = 0x4,
  COINIT_SPEED_OVER_MEMORY = 0x8,
};

// Where an object of a class may run (CoCreateInstance's third argument).
enum CLSCTX {
  CLSCTX_INPROC_SERVER = 0x1,
  CLSCTX_INPROC_HANDLER = 0x2,
  CLSCTX_LOCAL_SERVER = 0x4,
  CLSCTX_REMOTE_SERVER = 0x10,
};
#define CLSCTX_ALL \
  (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Every COM object's first three methods. As on Windows, no virtual
// destructor: an object ends itself in its last Release.
struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
};

extern "C" {
// Joins the calling thread to COM: S_OK the first time, S_FALSE when it has
// joined already in the same way (each success wants its CoUninitialize),
// RPC_E_CHANGED_MODE, and nothing joined, when it has in the other way.
// E_INVALIDARG for a reserved pointer that is not null.
WIN32_STANDIN_API HRESULT CoInitializeEx(void* pvReserved, DWORD dwCoInit);
// Undoes one successful CoInitializeEx of the calling thread; the last one
// takes the thread out of COM. One more than were made does nothing.
WIN32_STANDIN_API void CoUninitialize();
// An object of the class, asked for by one of its interfaces, held once for
// the caller. Served: CLSID_WICImagingFactory, in process. Stricter than
// Windows, where a thread that never joined COM shares the process's
// multithreaded apartment if another thread opened it: here every calling
// thread must have joined, else CO_E_NOTINITIALIZED, so that a thread that
// forgot to is caught. REGDB_E_CLASSNOTREG for any other class, or for a
// context without CLSCTX_INPROC_SERVER; CLASS_E_NOAGGREGATION for an outer
// object; E_NOINTERFACE for an interface the class has not. `*ppv` is null
// on every failure.
WIN32_STANDIN_API HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext,
                                           REFIID riid, void** ppv);
}
