// Symbol visibility for the host-side API of the stand-in SDK library.
#pragma once

#if defined(_WIN32)
#if defined(_BAKKESMOD)
#define PLUGINSDK_API __declspec(dllexport)
#else
#define PLUGINSDK_API __declspec(dllimport)
#endif
#else
#define PLUGINSDK_API __attribute__((visibility("default")))
#endif
