// Loads a plug-in module, checks its record, and runs the plug-in's life in a
// host session: create, fill the SDK handles, onLoad ... onUnload, drop.
// The host is where a plug-in is tried before it goes into the game, so a
// plug-in that throws, or a record that points anywhere, is reported and
// survived.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "DynamicLibrary.h"
#include "HostPlatform.h"
#include "ModuleCopy.h"
#include "ModuleFile.h"
#include "Result.h"
#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "pluginsdk/HostSession.h"

namespace kestav::host {

using PluginHandle = std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>;

// The texts of a module's record, copied out of the module once checked.
struct PluginTexts {
  std::string fileName;
  std::string className;
  std::string pluginName;
  std::string pluginVersion;
};

// An open, checked module, before any plug-in object exists. The system
// loads a private copy of the file (see ModuleCopy).
class PluginModule {
 public:
  // The longest text a record may hold, its end included.
  static constexpr std::size_t kLongestText = 256;

  // Nothing open yet.
  PluginModule() = default;

  // Opens the module at `path` and checks its record; why not when the file
  // is missing, is not a library, or is not a plug-in module this host can
  // drive (and nothing stays open).
  [[nodiscard]] Result load(const std::filesystem::path& path,
                            LoadFrom from = LoadFrom::privateCopy);

  [[nodiscard]] const BakkesMod::Plugin::PluginInfo& record() const noexcept { return *record_; }
  [[nodiscard]] const PluginTexts& texts() const noexcept { return texts_; }
  // The file's name, for messages.
  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  // The file the system loaded: the private copy (gone once closed).
  [[nodiscard]] const std::filesystem::path& loadedFrom() const noexcept { return copy_.path(); }
  // The module's own shared handle, through getPlugin (null when it gives
  // none), borrowed until unload; why not when getPlugin throws or returns
  // an address outside the module.
  [[nodiscard]] ResultOf<PluginHandle*> getPlugin() const;
  void deleteMe() const;
  [[nodiscard]] void* symbol(const char* name) const noexcept { return library_.symbol(name); }
  // Whether `address` lies in the module's image.
  [[nodiscard]] bool contains(const void* address) const noexcept {
    return library_.contains(address, 1);
  }
  // Unloads the library, running its static clean-up, and removes the copy.
  void close() noexcept;
  // Leaves the library mapped for good, for threads of it that still run;
  // removes the copy where the system lets it.
  void keepMapped() noexcept;

 private:
  // Checks the record and the entry points of the library just opened.
  [[nodiscard]] Result checkRecord();

  std::string name_;
  ModuleCopy copy_;
  DynamicLibrary library_;
  const BakkesMod::Plugin::PluginInfo* record_ = nullptr;
  PluginTexts texts_;
  std::uintptr_t (*getPlugin_)() = nullptr;
  void (*deleteMe_)() = nullptr;
};

// A plug-in loaded into a session. Unloads itself when destroyed.
class LoadedPlugin {
 public:
  // What an unload did.
  struct Unloaded {
    sdk::HostSession::Dropped dropped;
    // Failed with what the plug-in threw on its way out, and with threads it
    // left running; done when nothing.
    Result faults;
  };

  // Nothing loaded yet; plug-ins loaded later live in `session` (borrowed
  // for this object's life).
  explicit LoadedPlugin(sdk::HostSession& session) : session_(session) {}

  // Loads the module, creates the plug-in, fills its handles and calls
  // onLoad. When onLoad throws, everything the plug-in set up is dropped and
  // the result says what it threw.
  [[nodiscard]] Result load(const std::filesystem::path& path,
                            LoadFrom from = LoadFrom::privateCopy);
  ~LoadedPlugin();
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;

  // onUnload, drop the plug-in's hooks, commands and pending timeouts,
  // release the host's reference, deleteMe, unload the library. Always
  // finishes, whatever the plug-in throws on the way.
  Unloaded unload() noexcept;

  [[nodiscard]] bool loaded() const noexcept { return plugin_ != nullptr; }
  [[nodiscard]] const PluginTexts& texts() const noexcept { return module_.texts(); }
  [[nodiscard]] const PluginModule& module() const noexcept { return module_; }
  // The threads started since `before` are the host's own, though the
  // plug-in is loaded (a picture of its page drawn): not counted as the
  // plug-in's at unload.
  void hostThreadsSince(const ThreadIds& before);
  // The plug-in object; null after unload. Borrowed.
  [[nodiscard]] BakkesMod::Plugin::BakkesModPlugin* object() const noexcept {
    return plugin_.get();
  }

 private:
  sdk::HostSession& session_;
  // The process's threads before the module came, to tell the ones it
  // leaves running at unload.
  ThreadIds threadsBefore_;
  PluginModule module_;
  sdk::PluginId id_ = 0;
  PluginHandle plugin_;
};

}  // namespace kestav::host
