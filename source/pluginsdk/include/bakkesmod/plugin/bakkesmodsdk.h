// The SDK's version, plug-in kinds and export macros, as the platform defines them.
#pragma once

// The SDK version a module built against these headers announces in its record.
#define BAKKESMOD_PLUGIN_API_VERSION 95

// Where a plug-in's console command may run. The platform has more; a
// command that may run everywhere says PERMISSION_ALL.
enum NOTIFIER_PERMISSION { PERMISSION_ALL = 0 };

// What a plug-in is for; a plug-in that fits none of these announces 0.
enum PLUGINTYPE {
  PLUGINTYPE_FREEPLAY = 0x01,
  PLUGINTYPE_CUSTOM_TRAINING = 0x02,
  PLUGINTYPE_SPECTATOR = 0x04,
  PLUGINTYPE_BOTAI = 0x08,
  PLUGINTYPE_REPLAY = 0x10,
  PLUGINTYPE_THREADED = 0x20,
  PLUGINTYPE_THREADEDUNLOAD = 0x40
};

// A plug-in module exports the base class and its entry points, and imports
// the wrappers from the SDK library; the SDK library itself is built with
// _BAKKESMOD, which turns both round.
#if defined(_WIN32)
#if defined(_BAKKESMOD)
#define BAKKESMOD_PLUGIN_EXPORT __declspec(dllimport)
#define BAKKESMOD_PLUGIN_IMPORT __declspec(dllexport)
#else
#define BAKKESMOD_PLUGIN_EXPORT __declspec(dllexport)
#define BAKKESMOD_PLUGIN_IMPORT __declspec(dllimport)
#endif
#else
#define BAKKESMOD_PLUGIN_EXPORT __attribute__((visibility("default")))
#define BAKKESMOD_PLUGIN_IMPORT __attribute__((visibility("default")))
#endif
