// A module whose getPlugin returns an address that is no handle of its own.
#include "FixtureModule.h"

extern "C" BAKKESMOD_PLUGIN_EXPORT uintptr_t getPlugin() { return 0x10; }
extern "C" BAKKESMOD_PLUGIN_EXPORT void deleteMe() {}

FIXTURE_RECORD(BAKKESMOD_PLUGIN_API_VERSION, "Quiet", "Handle outside", &getPlugin, &deleteMe)
