// What the runtime's static part calls in ucrtbase.dll to start and stop a
// module, as Microsoft's corecrt_startup.h declares it (Wine's maps
// _set_app_type to a name ucrtbase does not export), and the section ranges
// that the compiler fills with a module's initialisers.
#pragma once
#include <stddef.h>

extern "C" {
using _PVFV = void(__cdecl*)(void);
using _PIFV = int(__cdecl*)(void);
using _onexit_t = int(__cdecl*)(void);

struct _onexit_table_t {
  _PVFV* _first;
  _PVFV* _last;
  _PVFV* _end;
};

__declspec(dllimport) void __cdecl _initterm(_PVFV* first, _PVFV* last);
__declspec(dllimport) int __cdecl _initterm_e(_PIFV* first, _PIFV* last);
__declspec(dllimport) int __cdecl _initialize_onexit_table(_onexit_table_t* table);
__declspec(dllimport) int __cdecl _register_onexit_function(_onexit_table_t* table,
                                                            _onexit_t function);
__declspec(dllimport) int __cdecl _execute_onexit_table(_onexit_table_t* table);
__declspec(dllimport) int __cdecl _crt_atexit(_PVFV function);
__declspec(dllimport) void __cdecl __std_type_info_destroy_list(void* rootNode);

// The initialisers of this module: C ones (which may fail) between
// __xi_a and __xi_z, C++ ones between __xc_a and __xc_z. The linker sorts
// the .CRT$X?? sections by name, so the compiler's entries (.CRT$XCU and
// the like) fall between our markers.
extern _PIFV __xi_a[];
extern _PIFV __xi_z[];
extern _PVFV __xc_a[];
extern _PVFV __xc_z[];

// Gives this module an exit table of its own, which atexit then fills:
// a DLL's statics are destroyed when it is unloaded, not at process exit.
int __cdecl msvc_kit_use_module_exit_table(void);
// Runs and empties the module's exit table.
int __cdecl msvc_kit_run_module_exit_table(void);

void __cdecl __security_init_cookie(void);
extern char __type_info_root_node;
}
