// atexit and _onexit: what Microsoft's static runtime gives a module. A DLL
// registers into a table of its own that its entry runs when it is unloaded;
// a program registers with the runtime's process-wide table.
#include "Startup.h"

namespace {
_onexit_table_t moduleExitTable;
bool moduleHasOwnExitTable = false;
}  // namespace

extern "C" {
int __cdecl msvc_kit_use_module_exit_table(void) {
  moduleHasOwnExitTable = true;
  return _initialize_onexit_table(&moduleExitTable);
}

int __cdecl msvc_kit_run_module_exit_table(void) { return _execute_onexit_table(&moduleExitTable); }

_onexit_t __cdecl _onexit(_onexit_t function) {
  int const status = moduleHasOwnExitTable ? _register_onexit_function(&moduleExitTable, function)
                                           : _crt_atexit(reinterpret_cast<_PVFV>(function));
  return status == 0 ? function : nullptr;
}

int __cdecl atexit(_PVFV function) {
  return _onexit(reinterpret_cast<_onexit_t>(function)) == nullptr ? -1 : 0;
}
}
