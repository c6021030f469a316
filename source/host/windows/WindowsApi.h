// The host's view of Windows: the system's own headers. The build defines
// NOMINMAX and WIN32_LEAN_AND_MEAN for the host, so that they keep their
// min/max macros away from the standard library's names.
#pragma once

#include <windows.h>
