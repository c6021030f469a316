// Loads a plug-in module, checks its record, and runs the plug-in's life in a
// host session: create, fill the SDK handles, onLoad ... onUnload, drop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "DynamicLibrary.h"
#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "pluginsdk/HostSession.h"

namespace kestav::host {

// Why a module could not be loaded, in words for the user.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using PluginHandle = std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>;

// An open, checked module, before any plug-in object exists.
class PluginModule {
 public:
  // Throws LoadError when the file is missing, is not a library, or is not a
  // plug-in module this host can drive.
  explicit PluginModule(const std::filesystem::path& path);

  [[nodiscard]] const BakkesMod::Plugin::PluginInfo& record() const noexcept { return *record_; }
  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
  // The module's own shared handle, through getPlugin; borrowed until unload.
  [[nodiscard]] PluginHandle* getPlugin() const;
  void deleteMe() const;
  [[nodiscard]] void* symbol(const char* name) const noexcept { return library_.symbol(name); }
  // Unloads the library, running its static clean-up.
  void close() noexcept { library_.close(); }

 private:
  std::filesystem::path path_;
  DynamicLibrary library_;
  const BakkesMod::Plugin::PluginInfo* record_ = nullptr;
  std::uintptr_t (*getPlugin_)() = nullptr;
  void (*deleteMe_)() = nullptr;
};

// A plug-in loaded into a session. Unloads itself when destroyed.
class LoadedPlugin {
 public:
  // Loads the module, creates the plug-in, fills its handles and calls onLoad.
  LoadedPlugin(const std::filesystem::path& path, sdk::HostSession& session);
  ~LoadedPlugin();
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;

  // onUnload, drop the plug-in's hooks and pending timeouts, release the
  // host's reference, deleteMe, unload the library. Returns what was dropped.
  sdk::HostSession::Dropped unload();

  [[nodiscard]] bool loaded() const noexcept { return plugin_ != nullptr; }
  [[nodiscard]] const BakkesMod::Plugin::PluginInfo& record() const noexcept {
    return module_.record();
  }
  [[nodiscard]] const std::filesystem::path& path() const noexcept { return module_.path(); }
  // The plug-in object; null after unload. Borrowed.
  [[nodiscard]] BakkesMod::Plugin::BakkesModPlugin* object() const noexcept {
    return plugin_.get();
  }

 private:
  sdk::HostSession& session_;
  PluginModule module_;
  sdk::PluginId id_ = 0;
  PluginHandle plugin_;
};

}  // namespace kestav::host
