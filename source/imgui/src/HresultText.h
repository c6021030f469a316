// An HRESULT as Microsoft's documentation writes it, for failures that name
// the call that failed: "0x887A0004".
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace kestav {

inline std::string hresultText(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return text;
}

}  // namespace kestav
