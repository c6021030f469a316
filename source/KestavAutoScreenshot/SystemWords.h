// Windows' own sentences for its errors, as the plug-in tells them.
#pragma once

#include <string>

#include "Platform.h"

namespace kestav {

// The system's own sentence for an error it names, without its final stop
// and line end; empty when it has none.
std::string systemWords(DWORD error);

// A COM or Direct3D result as a player can pass it on: the system's
// sentence, when it has one, and the number, "(0x887A0005)".
std::string resultWords(HRESULT result);

}  // namespace kestav
