// Symbol visibility for the Win32 stand-in library.
#pragma once

#define WIN32_STANDIN_API __attribute__((visibility("default")))
