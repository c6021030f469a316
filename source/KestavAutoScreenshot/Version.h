// The plug-in's name, as players see it in the platform's plug-in list and
// on its notices, and its version: as text, and as the four numbers of the
// DLL's version resource.
// Made from KestavAutoScreenshot.json, the one place these facts are written,
// by cmake -P cmake/PluginFacts.cmake; every configure checks it.
// clang-format off
#pragma once

#define KESTAV_AUTOSCREENSHOT_VERSION "1.2"
#define KESTAV_AUTOSCREENSHOT_VERSION_NUMBERS 1,2,0,0
#define KESTAV_AUTOSCREENSHOT_NAME "KESTAV Auto Screenshot"
