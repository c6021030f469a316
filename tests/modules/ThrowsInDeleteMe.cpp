// A module whose deleteMe throws, without emptying its handle.
#include "FixtureModule.h"

static std::shared_ptr<Quiet> handle;
extern "C" BAKKESMOD_PLUGIN_EXPORT uintptr_t getPlugin() {
  if (!handle) handle = std::make_shared<Quiet>();
  return reinterpret_cast<uintptr_t>(&handle);
}
extern "C" BAKKESMOD_PLUGIN_EXPORT void deleteMe() { throw 7; }

FIXTURE_RECORD(BAKKESMOD_PLUGIN_API_VERSION, "Quiet", "Throws in deleteMe", &getPlugin, &deleteMe)
