// The base class of every plug-in object; each module carries its member code.
#pragma once

#include <memory>

#include "pluginsdk/CVarManagerWrapper.h"
#include "pluginsdk/Export.h"
#include "pluginsdk/GameWrapper.h"

namespace BakkesMod::Plugin {

class BAKKESMOD_PLUGIN_EXPORT BakkesModPlugin {
 public:
  BakkesModPlugin();
  BakkesModPlugin(const BakkesModPlugin& other);
  BakkesModPlugin(BakkesModPlugin&& other) noexcept;
  // Not virtual: the host reaches the object only through a shared handle
  // whose count block destroys it as its real class.
  ~BakkesModPlugin();
  BakkesModPlugin& operator=(const BakkesModPlugin& other);
  BakkesModPlugin& operator=(BakkesModPlugin&& other) noexcept;

  // Called by the host after it has filled both handles.
  virtual void onLoad();
  // Called by the host before it drops the plug-in.
  virtual void onUnload();

  // Filled by the host before onLoad; shared with the host.
  std::shared_ptr<CVarManagerWrapper> cvarManagerRef;
  std::shared_ptr<GameWrapper> gameWrapperRef;
};

}  // namespace BakkesMod::Plugin
