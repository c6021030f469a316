// Fixture: the platform SDK's version and export macros, with its MSVC habits.
#pragma once
#pragma warning(disable : 4251)

#define BAKKESMOD_PLUGIN_API_VERSION 95

enum NOTIFIER_PERMISSION { PERMISSION_ALL = 0 };

#ifdef _BAKKESMOD
#define BAKKESMOD_PLUGIN_EXPORT __declspec(dllimport)
#define BAKKESMOD_PLUGIN_IMPORT __declspec(dllexport)
#else
#define BAKKESMOD_PLUGIN_EXPORT __declspec(dllexport)
#define BAKKESMOD_PLUGIN_IMPORT __declspec(dllimport)
#endif
