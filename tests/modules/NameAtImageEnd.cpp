// A record whose plug-in name has no terminating NUL and fills a section of
// its own to the last byte: a NUL lies just past the section, in memory that
// belongs to no part of the image the host may read.
#include "FixtureModule.h"

#pragma section(".fxname", read)
__declspec(allocate(".fxname")) extern const char kName[16];
__declspec(allocate(".fxname")) const char kName[16] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x',
                                                        'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};

FIXTURE_ENTRIES(Quiet)
FIXTURE_RECORD(BAKKESMOD_PLUGIN_API_VERSION, "Quiet", kName, &getPlugin, &deleteMe)
