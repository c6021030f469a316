// The markers around a module's initialiser tables, and _fltused: what
// Microsoft's static runtime puts into every module so that the start-up
// code finds the initialisers the compiler emitted. The tables are read-only,
// as Microsoft's are after the linker merges .CRT into .rdata.
#include "Startup.h"

#pragma section(".CRT$XIA", long, read)
#pragma section(".CRT$XIZ", long, read)
#pragma section(".CRT$XCA", long, read)
#pragma section(".CRT$XCZ", long, read)

extern "C" {
__declspec(allocate(".CRT$XIA")) _PIFV __xi_a[] = {nullptr};
__declspec(allocate(".CRT$XIZ")) _PIFV __xi_z[] = {nullptr};
__declspec(allocate(".CRT$XCA")) _PVFV __xc_a[] = {nullptr};
__declspec(allocate(".CRT$XCZ")) _PVFV __xc_z[] = {nullptr};

// The compiler refers to it in every object that uses floating point; its
// value is what Microsoft's runtime gives it.
int _fltused = 0x9875;
}
