// Symbol visibility for the SDK library and for the code that plug-in modules carry.
#pragma once

#if defined(_WIN32)
#if defined(PLUGINSDK_BUILDING)
#define PLUGINSDK_API __declspec(dllexport)
#else
#define PLUGINSDK_API __declspec(dllimport)
#endif
#else
#define PLUGINSDK_API __attribute__((visibility("default")))
#endif

// A plug-in module carries the base class's member code and its entry points
// itself and exports them; everyone else only sees the declarations.
#if defined(_WIN32)
#if defined(BAKKESMOD_PLUGIN_MODULE)
#define BAKKESMOD_PLUGIN_EXPORT __declspec(dllexport)
#else
#define BAKKESMOD_PLUGIN_EXPORT
#endif
#else
#define BAKKESMOD_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif
