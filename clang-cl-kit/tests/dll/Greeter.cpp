// A DLL of a stranger's: a static built when it loads, the STL's strings
// and a sleep, and one function exported by its plain C name.
#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>

namespace {
// Built by the DLL's start-up code before LoadLibrary returns: an empty
// greeting says the initialisers did not run.
const std::string greeting = std::string("hello from ") + "the DLL";
}  // namespace

// Copies the greeting, cut to fit, into the caller's buffer of `size` bytes
// (borrowed for the call) and returns its whole length.
extern "C" __declspec(dllexport) std::size_t greet(char* buffer, std::size_t size) {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (size > 0) {
    const std::size_t copied = greeting.size() < size ? greeting.size() : size - 1;
    std::memcpy(buffer, greeting.data(), copied);
    buffer[copied] = '\0';
  }
  return greeting.size();
}
