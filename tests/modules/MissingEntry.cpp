// A record without its deleteMe entry.
#include "FixtureModule.h"

FIXTURE_ENTRIES(Quiet)
FIXTURE_RECORD(BAKKESMOD_PLUGIN_API_VERSION, "Quiet", "No deleteMe", &getPlugin, nullptr)
