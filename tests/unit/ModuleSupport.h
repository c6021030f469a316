// Test helpers for every platform: where the module is, whether it is still
// loaded, and a host observer that records what the plug-in reports.
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "pluginsdk/HostSession.h"

#include "Platform.h"
#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace kestav::test {

// True while the process still has the module at `path` loaded.
inline bool moduleStillLoaded(const char* path) {
#if defined(_WIN32)
  return GetModuleHandleA(path) != nullptr;
#else
  void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
#endif
}

// A new, empty folder under the temporary folder, removed with everything in
// it when the test is done. Made with create_directory, which fails when the
// name exists, so two test processes at once (the suite runs in two zones in
// parallel) never share one.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix) {
    std::random_device entropy;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path candidate = base / (prefix + "-" + std::to_string(entropy()));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) {
        path_ = candidate;
        return;
      }
    }
    throw std::runtime_error("cannot make a scratch folder under " + base.string());
  }
  ~ScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

 private:
  std::filesystem::path path_;
};

struct RecordingObserver : sdk::HostObserver {
  void consoleLine(sdk::PluginId /*owner*/, const std::string& text) override {
    consoleLines.push_back(text);
  }
  void variableRegistered(const sdk::ConsoleVariable& variable) override {
    registered.push_back(variable);
    steps.push_back("register " + variable.name);
  }
  void eventHooked(sdk::PluginId /*owner*/, const std::string& eventName) override {
    steps.push_back("hook " + eventName);
  }
  void timeoutSet(sdk::PluginId /*owner*/, float delaySeconds) override {
    timeouts.push_back(delaySeconds);
  }

  std::vector<std::string> consoleLines;
  std::vector<sdk::ConsoleVariable> registered;
  std::vector<float> timeouts;
  // Registrations and hooks, in the order they happened.
  std::vector<std::string> steps;
};

}  // namespace kestav::test
