// The SDK base class's member code, which every plug-in module carries and exports.
#include "pluginsdk/BakkesModPlugin.h"

namespace BakkesMod::Plugin {

// Copies add a reference to each handle; moves take both words over.
// Assignments go member by member, cvarManagerRef first, and the handles
// store the new value before releasing the old one. The destructor releases
// gameWrapperRef, then cvarManagerRef.
BakkesModPlugin::BakkesModPlugin() = default;
BakkesModPlugin::BakkesModPlugin(const BakkesModPlugin& other) = default;
BakkesModPlugin::BakkesModPlugin(BakkesModPlugin&& other) noexcept = default;
BakkesModPlugin::~BakkesModPlugin() = default;
BakkesModPlugin& BakkesModPlugin::operator=(const BakkesModPlugin& other) = default;
BakkesModPlugin& BakkesModPlugin::operator=(BakkesModPlugin&& other) noexcept = default;

void BakkesModPlugin::onLoad() {}
void BakkesModPlugin::onUnload() {}

}  // namespace BakkesMod::Plugin
