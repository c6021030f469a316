// The host's view of Windows where there is none: the stand-in's
// declarations, under the same names as the system's headers.
#pragma once

#include "win32/Win32.h"
