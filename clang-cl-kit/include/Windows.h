// The same header under the letter case that Windows code often uses (the
// file system on Windows ignores case; ours does not).
#pragma once
#include <windows.h>
