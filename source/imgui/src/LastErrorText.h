// The system's sentence for the calling thread's last Win32 failure
// (GetLastError), for failures that name the call that failed:
// "error 1400: Invalid window handle".
#pragma once

#include <windows.h>

#include <string>

namespace kestav {

inline std::string lastErrorText() {
  const DWORD code = GetLastError();
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string words = length > 0 ? std::string(text, length) : std::string();
  LocalFree(text);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                            words.back() == '.')) {
    words.pop_back();
  }
  return "error " + std::to_string(code) + (words.empty() ? "" : ": " + words);
}

}  // namespace kestav
