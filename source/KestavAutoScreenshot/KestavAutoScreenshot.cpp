// The plug-in module's entry: the record and entry points through which the
// host finds and creates the single plug-in object.
#include "KestavAutoScreenshot.h"

#include "Version.h"
#include "bakkesmod/plugin/bakkesmodplugin.h"

// The semicolon is an empty declaration wherever the macro's expansion ends
// in a brace, and completes it wherever it does not.
BAKKESMOD_PLUGIN(KestavAutoScreenshot, KESTAV_AUTOSCREENSHOT_NAME, KESTAV_AUTOSCREENSHOT_VERSION,
                 0);
