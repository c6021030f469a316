// A module whose getPlugin hands over an empty handle.
#include "FixtureModule.h"

static std::shared_ptr<Quiet> handle;
extern "C" BAKKESMOD_PLUGIN_EXPORT uintptr_t getPlugin() {
  return reinterpret_cast<uintptr_t>(&handle);
}
extern "C" BAKKESMOD_PLUGIN_EXPORT void deleteMe() {}

FIXTURE_RECORD(BAKKESMOD_PLUGIN_API_VERSION, "Quiet", "No object", &getPlugin, &deleteMe)
