// A record whose first entry is a function of the right kind, but not the
// module's exported getPlugin.
#include "FixtureModule.h"

FIXTURE_ENTRIES(Quiet)
static uintptr_t another() { return getPlugin(); }
FIXTURE_RECORD(BAKKESMOD_PLUGIN_API_VERSION, "Quiet", "Wrong entry", &another, &deleteMe)
