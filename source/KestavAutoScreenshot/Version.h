// The plug-in's version, written once: the module's record, the host, the
// build and its packages all read it here.
#pragma once

#define KESTAV_AUTOSCREENSHOT_VERSION "1.2"
// The name players see: in the platform's plug-in list and on the plug-in's
// notices over the game.
#define KESTAV_AUTOSCREENSHOT_NAME "KESTAV Auto Screenshot"
