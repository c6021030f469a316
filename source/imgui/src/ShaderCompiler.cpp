// The program's D3DCompile, which calls the one in d3dcompiler_47.dll: see
// kestavimgui/ShaderCompiler.h.
#include "kestavimgui/ShaderCompiler.h"

// After windows.h, which declares what it uses.
#include <d3dcompiler.h>

namespace {

// Supplies D3DCompile by forwarding each call to the function looked up in the DLL at run time.
// Both loadShaderCompiler and D3DCompile go through compiler(), so whichever runs first does the
// loading, and the outcome is kept for the rest of the run: a failed load is not tried again.
struct Compiler {
  pD3DCompile compile = nullptr;
  HRESULT result = E_FAIL;
};

const Compiler& compiler() {
  static const Compiler loaded = [] {
    Compiler found;
    // The module is not freed, since the pointer kept from it is valid only while the DLL stays
    // loaded.
    HMODULE module = LoadLibraryW(L"d3dcompiler_47.dll");
    if (module == nullptr) {
      found.result = HRESULT_FROM_WIN32(GetLastError());
      return found;
    }
    // GetProcAddress hands every function out under one type.
    found.compile = reinterpret_cast<pD3DCompile>(
        reinterpret_cast<void*>(GetProcAddress(module, "D3DCompile")));
    found.result = found.compile != nullptr ? S_OK : HRESULT_FROM_WIN32(GetLastError());
    return found;
  }();
  return loaded;
}

}  // namespace

HRESULT kestav::loadShaderCompiler() { return compiler().result; }

extern "C" HRESULT WINAPI D3DCompile(const void* data, SIZE_T dataSize, const char* fileName,
                                     const D3D_SHADER_MACRO* defines, ID3DInclude* include,
                                     const char* entryPoint, const char* target, UINT flags,
                                     UINT effectFlags, ID3DBlob** shader, ID3DBlob** errors) {
  const Compiler& loaded = compiler();
  if (loaded.compile == nullptr) {
    // Callers may test or release these after a failure, so they must not keep stale pointers.
    if (shader != nullptr) *shader = nullptr;
    if (errors != nullptr) *errors = nullptr;
    return loaded.result;
  }
  return loaded.compile(data, dataSize, fileName, defines, include, entryPoint, target, flags,
                        effectFlags, shader, errors);
}
