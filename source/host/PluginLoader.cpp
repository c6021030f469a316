// Loads a plug-in module, checks its record, and runs the plug-in's life.
#include "PluginLoader.h"

#include "HostPlatform.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace kestav::host {
namespace {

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

// Runs a call into the plug-in: what it threw, in words, or nothing. The
// words are copied at once, while the code behind what() is still loaded.
template <typename Call>
std::optional<std::string> pluginFault(const char* call, Call&& run) {
  try {
    std::forward<Call>(run)();
    return std::nullopt;
  } catch (const std::exception& error) {
    return std::string(call) + " failed: " + error.what();
  } catch (...) {
    return std::string(call) + " failed (unknown exception)";
  }
}

}  // namespace

Result PluginModule::load(const std::filesystem::path& path, LoadFrom from) {
  close();
  name_ = path.filename().string();
  // The file is checked, then copied, and the copy checked again, since the
  // copy is what the system reads.
  if (Result checked = checkModuleFile(path); !checked.ok()) return checked;
  if (Result copied = copy_.make(path, from); !copied.ok()) return copied;
  if (Result checked = checkModuleFile(copy_.path(), path.string()); !checked.ok()) {
    copy_.remove();
    return checked;
  }
  if (Result opened = library_.load(copy_.path()); !opened.ok()) {
    // The system names the file it read: the copy, which the user never saw.
    std::string reason = opened.reason();
    const std::string copied = copy_.path().string();
    const std::string original = path.string();
    for (auto at = reason.find(copied); at != std::string::npos;
         at = reason.find(copied, at + original.size())) {
      reason.replace(at, copied.size(), original);
    }
    copy_.remove();
    return Result::failed("cannot load " + path.string() + ": " + reason);
  }
  Result checked = checkRecord();
  if (!checked.ok()) close();
  return checked;
}

Result PluginModule::checkRecord() {
  const std::string& where = name_;
  record_ = static_cast<const PluginInfo*>(library_.symbol("exports"));
  if (record_ == nullptr) {
    return Result::failed(where + " is not a plug-in module: it exports no 'exports' record");
  }
  if (!library_.contains(record_, sizeof(PluginInfo))) {
    return Result::failed(where + " has a damaged 'exports' record: it lies outside the module");
  }
  if (record_->apiBuildVersion != BAKKESMOD_PLUGIN_API_VERSION) {
    return Result::failed(where + " was built for SDK version " +
                          std::to_string(record_->apiBuildVersion) + ", this host speaks " +
                          std::to_string(BAKKESMOD_PLUGIN_API_VERSION));
  }
  // Each text must lie in the module and end there, within a sane length.
  const auto text = [&](const char* address, const char* what, std::string& copy) {
    if (address == nullptr) {
      return Result::failed(where + " has an incomplete 'exports' record: its " + what +
                            " is missing");
    }
    std::optional<std::string> copied = library_.text(address, kLongestText);
    if (!copied) {
      return Result::failed(where + " has a damaged 'exports' record: its " + what +
                            (!library_.contains(address, 1) ? " points outside the module"
                             : library_.contains(address, kLongestText)
                                 ? " does not end within " + std::to_string(kLongestText) + " bytes"
                                 : " does not end within the module"));
    }
    copy = std::move(*copied);
    return Result();
  };
  for (Result copied : {text(record_->fileName, "file name", texts_.fileName),
                        text(record_->className, "class name", texts_.className),
                        text(record_->pluginName, "plug-in name", texts_.pluginName),
                        text(record_->pluginVersion, "plug-in version", texts_.pluginVersion)}) {
    if (!copied.ok()) return copied;
  }
  if (record_->initializeFunc == nullptr || record_->delFunc == nullptr) {
    return Result::failed(where + " has an incomplete 'exports' record: an entry point is missing");
  }
  getPlugin_ = reinterpret_cast<std::uintptr_t (*)()>(library_.symbol("getPlugin"));
  deleteMe_ = reinterpret_cast<void (*)()>(library_.symbol("deleteMe"));
  if (getPlugin_ == nullptr || deleteMe_ == nullptr) {
    return Result::failed(where + " is not a plug-in module: it exports no getPlugin or deleteMe");
  }
  if (getPlugin_ != record_->initializeFunc || deleteMe_ != record_->delFunc) {
    return Result::failed(where +
                          " has an 'exports' record whose entries are not getPlugin and deleteMe");
  }
  // An exported name may stand for any address at all.
  if (!library_.contains(reinterpret_cast<const void*>(getPlugin_), 1) ||
      !library_.contains(reinterpret_cast<const void*>(deleteMe_), 1)) {
    return Result::failed(where + " is damaged: its getPlugin or deleteMe lies outside the module");
  }
  return {};
}

ResultOf<PluginHandle*> PluginModule::getPlugin() const {
  std::uintptr_t address = 0;
  if (std::optional<std::string> fault =
          pluginFault("getPlugin", [&] { address = getPlugin_(); })) {
    return Result::failed(name_ + ": " + *fault);
  }
  // The module hands its handle over as an address in an integer, which
  // must be its own static handle.
  auto* given = reinterpret_cast<PluginHandle*>(address);  // NOLINT(performance-no-int-to-ptr)
  if (given != nullptr && !library_.contains(given, sizeof(PluginHandle))) {
    return Result::failed(name_ + ": getPlugin returned an address outside the module");
  }
  return given;
}

void PluginModule::deleteMe() const { deleteMe_(); }

void PluginModule::close() noexcept {
  library_.close();
  copy_.remove();
  record_ = nullptr;
  getPlugin_ = nullptr;
  deleteMe_ = nullptr;
}

void PluginModule::keepMapped() noexcept {
  library_.keepMapped();
  copy_.remove();
}

Result LoadedPlugin::load(const std::filesystem::path& path, LoadFrom from) {
  if (plugin_) return Result::failed("a plug-in is loaded here already");
  threadsBefore_ = runningThreads();
  if (Result opened = module_.load(path, from); !opened.ok()) return opened;
  const ResultOf<PluginHandle*> got = module_.getPlugin();
  Result created = got.result();
  if (created.ok() && (got.value() == nullptr || !*got.value())) {
    created = Result::failed(module_.name() + " created no plug-in object");
  }
  if (!created.ok()) {
    module_.close();
    return created;
  }
  plugin_ = *got.value();
  id_ = session_.newPluginId();
  plugin_->cvarManager = session_.makeCvarManager(id_);
  plugin_->gameWrapper = session_.makeGameWrapper(id_);
  if (std::optional<std::string> fault = pluginFault("onLoad", [this] { plugin_->onLoad(); })) {
    // Nothing it set up may outlive it: a hook left behind would call into
    // the unloaded module.
    session_.dropPlugin(id_);
    plugin_.reset();
    std::string reason = module_.name() + ": " + *fault;
    if (std::optional<std::string> more = pluginFault("deleteMe", [this] { module_.deleteMe(); })) {
      reason += "; " + *more;
    }
    module_.close();
    return Result::failed(reason);
  }
  return {};
}

LoadedPlugin::~LoadedPlugin() { unload(); }

void LoadedPlugin::hostThreadsSince(const ThreadIds& before) {
  for (const std::uint64_t id : runningThreads()) {
    if (std::find(before.begin(), before.end(), id) == before.end()) threadsBefore_.push_back(id);
  }
}

LoadedPlugin::Unloaded LoadedPlugin::unload() noexcept {
  Unloaded result;
  if (!plugin_) return result;
  std::vector<std::string> faults;
  if (std::optional<std::string> fault = pluginFault("onUnload", [this] { plugin_->onUnload(); })) {
    faults.push_back(std::move(*fault));
  }
  result.dropped = session_.dropPlugin(id_);
  plugin_.reset();
  if (std::optional<std::string> fault = pluginFault("deleteMe", [this] { module_.deleteMe(); })) {
    faults.push_back(std::move(*fault));
  }
  // A thread the plug-in started and did not end would run into unmapped
  // code: its module stays, and that is said. A thread that is ending is
  // given a moment.
  std::size_t left = 0;
  for (int wait = 0; wait < 20; ++wait) {
    left = newPluginThreads(threadsBefore_,
                            [this](const void* address) { return module_.contains(address); });
    if (left == 0) break;
    pauseFor(10000);
  }
  if (left > 0) {
    module_.keepMapped();
    faults.push_back("it left " + std::to_string(left) + (left == 1 ? " thread" : " threads") +
                     " running, so its module stays mapped until the host ends");
  } else {
    module_.close();
  }
  std::string said;
  for (const std::string& fault : faults) said += (said.empty() ? "" : "; ") + fault;
  if (!said.empty()) result.faults = Result::failed(std::move(said));
  return result;
}

}  // namespace kestav::host
