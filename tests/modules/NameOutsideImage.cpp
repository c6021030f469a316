// A record whose plug-in name points at an address no module holds.
#include "FixtureModule.h"

FIXTURE_ENTRIES(Quiet)
FIXTURE_RECORD(BAKKESMOD_PLUGIN_API_VERSION, "Quiet", reinterpret_cast<const char*>(1), &getPlugin,
               &deleteMe)
