// The entry point of a console program, mainCRTStartup, as Microsoft's
// static runtime has it for /MD programs: seed the stack cookie, let
// ucrtbase parse the command line and the environment, run the C and C++
// initialisers, call main and exit with its result (which runs the
// process's exit table, where atexit put the statics' destructors).
#include <windows.h>

#include "Startup.h"

// The program's own; the compiler gives main its plain name whatever its
// parameters.
int __cdecl main(int argc, char** argv, char** envp);

extern "C" {
enum _crt_argv_mode { _crt_argv_no_arguments, _crt_argv_unexpanded_arguments };
enum _crt_app_type { _crt_unknown_app, _crt_console_app, _crt_gui_app };
__declspec(dllimport) void __cdecl _set_app_type(_crt_app_type type);
__declspec(dllimport) int __cdecl _configure_narrow_argv(_crt_argv_mode mode);
__declspec(dllimport) int __cdecl _initialize_narrow_environment(void);
__declspec(dllimport) char** __cdecl _get_initial_narrow_environment(void);
__declspec(dllimport) int* __cdecl __p___argc(void);
__declspec(dllimport) char*** __cdecl __p___argv(void);
__declspec(dllimport) __declspec(noreturn) void __cdecl exit(int status);
__declspec(dllimport) __declspec(noreturn) void __cdecl _exit(int status);

// Exit status when the runtime cannot start: what Microsoft's uses.
constexpr int kStartFailure = 255;

__declspec(safebuffers) int mainCRTStartup(void) {
  __security_init_cookie();
  _set_app_type(_crt_console_app);
  if (_configure_narrow_argv(_crt_argv_unexpanded_arguments) != 0 ||
      _initialize_narrow_environment() != 0 || _initterm_e(__xi_a, __xi_z) != 0) {
    _exit(kStartFailure);
  }
  _initterm(__xc_a, __xc_z);
  exit(main(*__p___argc(), *__p___argv(), _get_initial_narrow_environment()));
}
}
