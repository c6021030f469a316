// A record whose first entry is a function of the right kind, but not the
// module's exported getPlugin.
#include "FixtureModule.h"

FIXTURE_ENTRIES(Quiet)
// Counts its calls, so that no linker folds it into getPlugin.
static int anotherCalls = 0;
static uintptr_t another() {
  ++anotherCalls;
  return getPlugin();
}
FIXTURE_RECORD(BAKKESMOD_PLUGIN_API_VERSION, "Quiet", "Wrong entry", &another, &deleteMe)
