// A program that loads the greeter DLL by name at run time, as a host loads
// a plug-in, calls its export and unloads it.
#include <windows.h>

#include <cstddef>
#include <cstdio>

int main() {
  HMODULE const library = LoadLibraryW(L"greeter.dll");
  if (library == nullptr) {
    std::printf("LoadLibrary failed: error %lu\n", GetLastError());
    return 1;
  }
  using Greet = std::size_t(__cdecl*)(char*, std::size_t);
  auto const greet = reinterpret_cast<Greet>(GetProcAddress(library, "greet"));
  if (greet == nullptr) {
    std::printf("greeter.dll exports no greet\n");
    return 1;
  }
  char text[64];
  std::size_t const length = greet(text, sizeof text);
  std::printf("%s (%zu)\n", text, length);
  return FreeLibrary(library) ? 0 : 1;
}
