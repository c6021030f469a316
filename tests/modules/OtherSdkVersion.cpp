// A module built for an SDK version the host does not speak.
#include "FixtureModule.h"

FIXTURE_ENTRIES(Quiet)
FIXTURE_RECORD(BAKKESMOD_PLUGIN_API_VERSION - 1, "Quiet", "Older SDK", &getPlugin, &deleteMe)
