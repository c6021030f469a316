// Wine's crtdbg.h with the rest of what Microsoft's defines for a release
// build: the report-file handles, and _CrtSetReportFile as a no-op (there is
// no debug runtime here).
#pragma once
#include <vcruntime.h>

#include_next <crtdbg.h>

#ifndef _CRTDBG_FILE_STDERR
typedef void* _HFILE;
#define _CRTDBG_INVALID_HFILE ((_HFILE)(intptr_t)-1)
#define _CRTDBG_HFILE_ERROR ((_HFILE)(intptr_t)-2)
#define _CRTDBG_FILE_STDOUT ((_HFILE)(intptr_t)-4)
#define _CRTDBG_FILE_STDERR ((_HFILE)(intptr_t)-5)
#define _CRTDBG_REPORT_FILE ((_HFILE)(intptr_t)-6)
#endif
#if !defined(_DEBUG) && !defined(_CrtSetReportFile)
#define _CrtSetReportFile(t, f) ((_HFILE)0)
#endif
