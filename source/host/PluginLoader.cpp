// Loads a plug-in module, checks its record, and runs the plug-in's life.
#include "PluginLoader.h"

#include "ModuleFile.h"

#include <cstddef>
#include <optional>
#include <system_error>
#include <utility>

namespace kestav::host {
namespace {

std::filesystem::path absoluteModulePath(const std::filesystem::path& path) {
  if (std::optional<std::string> problem = moduleFileProblem(path)) throw LoadError(*problem);
  // A bare name would send the loader searching the library path.
  std::error_code error;
  return std::filesystem::absolute(path, error);
}

DynamicLibrary openLibrary(const std::filesystem::path& path) {
  try {
    return DynamicLibrary(path);
  } catch (const std::runtime_error& error) {
    throw LoadError("cannot load " + path.string() + ": " + error.what());
  }
}

using BakkesMod::Plugin::PluginInfo;

// The record as every 64-bit module lays it out, whichever compiler built it.
static_assert(sizeof(void*) == 8, "plug-in modules are 64-bit");
static_assert(offsetof(PluginInfo, apiBuildVersion) == 0);
static_assert(offsetof(PluginInfo, fileName) == 8);
static_assert(offsetof(PluginInfo, className) == 16);
static_assert(offsetof(PluginInfo, pluginName) == 24);
static_assert(offsetof(PluginInfo, pluginVersion) == 32);
static_assert(offsetof(PluginInfo, pluginType) == 40);
static_assert(offsetof(PluginInfo, initializeFunc) == 48);
static_assert(offsetof(PluginInfo, delFunc) == 56);
static_assert(sizeof(PluginInfo) == 64);

void checkRecord(const PluginInfo& record, const std::string& where) {
  if (record.apiBuildVersion != BAKKESMOD_PLUGIN_API_VERSION) {
    throw LoadError(where + " was built for SDK version " + std::to_string(record.apiBuildVersion) +
                    ", this host speaks " + std::to_string(BAKKESMOD_PLUGIN_API_VERSION));
  }
  if (record.className == nullptr || record.pluginName == nullptr ||
      record.pluginVersion == nullptr || record.fileName == nullptr) {
    throw LoadError(where + " has an incomplete 'exports' record: a text is missing");
  }
  if (record.initializeFunc == nullptr || record.delFunc == nullptr) {
    throw LoadError(where + " has an incomplete 'exports' record: an entry point is missing");
  }
}

}  // namespace

PluginModule::PluginModule(const std::filesystem::path& path)
    : path_(absoluteModulePath(path)), library_(openLibrary(path_)) {
  const std::string where = path_.filename().string();
  record_ = static_cast<const PluginInfo*>(library_.symbol("exports"));
  if (record_ == nullptr) {
    throw LoadError(where + " is not a plug-in module: it exports no 'exports' record");
  }
  checkRecord(*record_, where);
  getPlugin_ = reinterpret_cast<std::uintptr_t (*)()>(library_.symbol("getPlugin"));
  deleteMe_ = reinterpret_cast<void (*)()>(library_.symbol("deleteMe"));
  if (getPlugin_ == nullptr || deleteMe_ == nullptr) {
    throw LoadError(where + " is not a plug-in module: it exports no getPlugin or deleteMe");
  }
  if (getPlugin_ != record_->initializeFunc || deleteMe_ != record_->delFunc) {
    throw LoadError(where +
                    " has an 'exports' record whose entries are not getPlugin and deleteMe");
  }
}

PluginHandle* PluginModule::getPlugin() const {
  // The module hands its handle over as an address in an integer.
  return reinterpret_cast<PluginHandle*>(getPlugin_());  // NOLINT(performance-no-int-to-ptr)
}

void PluginModule::deleteMe() const { deleteMe_(); }

LoadedPlugin::LoadedPlugin(const std::filesystem::path& path, sdk::HostSession& session)
    : session_(session), module_(path) {
  const PluginHandle* handle = module_.getPlugin();
  if (handle == nullptr || !*handle) {
    throw LoadError(module_.path().filename().string() + " created no plug-in object");
  }
  plugin_ = *handle;
  id_ = session_.newPluginId();
  plugin_->cvarManager = session_.makeCvarManager(id_);
  plugin_->gameWrapper = session_.makeGameWrapper(id_);
  try {
    plugin_->onLoad();
  } catch (...) {
    session_.dropPlugin(id_);
    plugin_.reset();
    module_.deleteMe();
    throw;
  }
}

LoadedPlugin::~LoadedPlugin() { unload(); }

sdk::HostSession::Dropped LoadedPlugin::unload() {
  if (!plugin_) return {};
  plugin_->onUnload();
  const sdk::HostSession::Dropped dropped = session_.dropPlugin(id_);
  plugin_.reset();
  module_.deleteMe();
  module_.close();
  return dropped;
}

}  // namespace kestav::host
