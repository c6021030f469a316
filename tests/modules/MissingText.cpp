// A record without its class name.
#include "FixtureModule.h"

FIXTURE_ENTRIES(Quiet)
FIXTURE_RECORD(BAKKESMOD_PLUGIN_API_VERSION, nullptr, "No class name", &getPlugin, &deleteMe)
