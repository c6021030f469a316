// Direct3D's shader compiler, d3dcompiler_47.dll, loaded when first needed
// rather than when the program starts: the platform's DirectX 11 backend
// compiles its two shaders with D3DCompile, and a program that imported it
// would not start at all where the DLL is missing (Windows 8.1 and later
// have it; Windows 7 only with update KB4019990), though only a picture of
// the page needs it. The program's D3DCompile is the one beside this header,
// which calls the DLL's.
#pragma once

#include <windows.h>

namespace kestav {

// Loads the DLL and finds its D3DCompile, once for the process (the DLL then
// stays loaded). S_OK when found; else why not, as an HRESULT, which
// D3DCompile then returns too. Any thread.
HRESULT loadShaderCompiler();

}  // namespace kestav
