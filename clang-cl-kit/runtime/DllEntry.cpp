// The entry point of a DLL, _DllMainCRTStartup, as Microsoft's static runtime
// has it for /MD modules: on load, seed the stack cookie, give the module its
// own exit table and run its C and C++ initialisers, then DllMain; on unload,
// DllMain, then the module's exit table (its statics' destructors), then the
// names that type_info::name cached. A module without a DllMain of its own
// gets one that does nothing.
// A failed load fails as Microsoft's does: when an initialiser fails,
// DllMain never runs; when DllMain refuses the attach, it hears its detach
// at once and the statics go. Either way LoadLibrary fails (error 1114), and
// the detach that Windows then sends finds nothing left to undo, so nothing
// runs twice.
#include <windows.h>

#include "Startup.h"

extern "C" {
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

BOOL WINAPI msvc_kit_default_DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#pragma comment(linker, "/alternatename:DllMain=msvc_kit_default_DllMain")

namespace {
// Whether the module attached and has not yet detached.
bool attached = false;

bool startModule() {
  return msvc_kit_use_module_exit_table() == 0 && _initterm_e(__xi_a, __xi_z) == 0 &&
         (_initterm(__xc_a, __xc_z), true);
}

void stopModule() {
  msvc_kit_run_module_exit_table();
  __std_type_info_destroy_list(&__type_info_root_node);
}
}  // namespace

// No stack buffer here is checked: the cookie changes while this runs.
__declspec(safebuffers) BOOL WINAPI
    _DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH && !attached) {
    return FALSE;
  }
  if (reason == DLL_PROCESS_ATTACH) {
    __security_init_cookie();
    if (!startModule()) {
      stopModule();
      return FALSE;
    }
    attached = true;
  }
  BOOL const result = DllMain(instance, reason, reserved);
  if (reason == DLL_PROCESS_ATTACH && !result) {
    DllMain(instance, DLL_PROCESS_DETACH, reserved);
  }
  if ((reason == DLL_PROCESS_ATTACH && !result) || reason == DLL_PROCESS_DETACH) {
    attached = false;
    stopModule();
  }
  return result;
}
}
