// The platform's DirectX 11 backend, imgui_impl_dx11.cpp from its zip, as it
// compiles over Wine's headers with clang-cl: they give COM interfaces no
// __uuidof and have no IID_PPV_ARGS, so IID_PPV_ARGS here names each
// interface's IID constant, which <initguid.h> defines in this file (and so
// in no other file of the same program).
#include <initguid.h>
// After initguid.h, so that the IIDs are defined.
#include <d3d11.h>
#include <dxgi.h>

namespace {

// The interfaces whose IIDs the backend asks for.
REFIID iidOf(IDXGIDevice** /*pointer*/) { return IID_IDXGIDevice; }
REFIID iidOf(IDXGIAdapter** /*pointer*/) { return IID_IDXGIAdapter; }
REFIID iidOf(IDXGIFactory** /*pointer*/) { return IID_IDXGIFactory; }

}  // namespace

#define IID_PPV_ARGS(pointer) iidOf(pointer), reinterpret_cast<void**>(pointer)

#include <imgui_impl_dx11.cpp>
