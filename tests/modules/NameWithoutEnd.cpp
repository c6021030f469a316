// A record whose plug-in name has no terminating NUL.
#include "FixtureModule.h"

// Written as characters, not as a string: the compiler adds no NUL.
#define FIXTURE_X16 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'
#define FIXTURE_X256                                                                             \
  FIXTURE_X16, FIXTURE_X16, FIXTURE_X16, FIXTURE_X16, FIXTURE_X16, FIXTURE_X16, FIXTURE_X16,     \
      FIXTURE_X16, FIXTURE_X16, FIXTURE_X16, FIXTURE_X16, FIXTURE_X16, FIXTURE_X16, FIXTURE_X16, \
      FIXTURE_X16, FIXTURE_X16
static const char kName[] = {FIXTURE_X256, FIXTURE_X256};

FIXTURE_ENTRIES(Quiet)
FIXTURE_RECORD(BAKKESMOD_PLUGIN_API_VERSION, "Quiet", kName, &getPlugin, &deleteMe)
