// The plug-in's version, written once: the module's record, the host, the
// build and its packages all read it here.
#pragma once

#define KESTAV_AUTOSCREENSHOT_VERSION "1.2"
