// The user32 and C runtime calls that the plug-in makes, declared with their
// Windows names, types and signatures, for builds that are not for Windows.
#pragma once

#include <cstdint>
#include <ctime>

#include "win32/Export.h"

using BYTE = std::uint8_t;
using DWORD = std::uint32_t;
using BOOL = int;
using HANDLE = void*;
using ULONG_PTR = std::uintptr_t;
using SHORT = std::int16_t;
using WCHAR = wchar_t;
// NOLINTBEGIN(bugprone-reserved-identifier): these are the runtime's own names.
using __time64_t = std::int64_t;
using errno_t = int;

#define KEYEVENTF_EXTENDEDKEY 0x0001
#define KEYEVENTF_KEYUP 0x0002

#define VK_MENU 0x12
#define VK_SNAPSHOT 0x2C
#define VK_LWIN 0x5B
#define VK_F9 0x78
#define VK_F12 0x7B

#define FALSE 0
#define TRUE 1
#define MAX_PATH 260
// NOLINTNEXTLINE(performance-no-int-to-ptr): Windows' own value.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFU
#define FILE_ATTRIBUTE_DIRECTORY 0x10
#define FILE_ATTRIBUTE_NORMAL 0x80
#define FILE_LIST_DIRECTORY 0x1
#define FILE_SHARE_READ 0x1
#define FILE_SHARE_WRITE 0x2
#define FILE_SHARE_DELETE 0x4
#define OPEN_EXISTING 3
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000
#define FILE_FLAG_OVERLAPPED 0x40000000
#define FILE_NOTIFY_CHANGE_FILE_NAME 0x1
#define FILE_NOTIFY_CHANGE_DIR_NAME 0x2
#define FILE_NOTIFY_CHANGE_SIZE 0x8
#define FILE_NOTIFY_CHANGE_LAST_WRITE 0x10
#define FILE_ACTION_ADDED 1
#define FILE_ACTION_REMOVED 2
#define FILE_ACTION_MODIFIED 3
#define FILE_ACTION_RENAMED_OLD_NAME 4
#define FILE_ACTION_RENAMED_NEW_NAME 5
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INVALID_NAME 123
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_DIRECTORY 267
#define ERROR_OPERATION_ABORTED 995
#define ERROR_IO_INCOMPLETE 996

// An asynchronous request; `Internal` holds its status while it runs.
struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};

// One change that ReadDirectoryChangesW reports; the name follows, not
// NUL-terminated, FileNameLength bytes long.
struct FILE_NOTIFY_INFORMATION {
  DWORD NextEntryOffset;
  DWORD Action;
  DWORD FileNameLength;
  WCHAR FileName[1];
};

extern "C" {
// Sends one key event to the keyboard input (here: to the host's key sink).
WIN32_STANDIN_API void keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR dwExtraInfo);
// The virtual-key code in the low byte and the shift state in the high byte
// of the key that types `ch` in the current layout; -1 when there is none.
WIN32_STANDIN_API SHORT VkKeyScanW(WCHAR ch);

// Seconds since 1970-01-01 00:00:00 UTC (here: the host's virtual clock).
WIN32_STANDIN_API __time64_t _time64(__time64_t* destTime);
// Broken-down UTC time; EINVAL, with every field -1, for a negative time.
WIN32_STANDIN_API errno_t _gmtime64_s(struct tm* tmDest, const __time64_t* sourceTime);
// Broken-down local time (by TZ); EINVAL, with every field -1, for a
// negative time.
WIN32_STANDIN_API errno_t _localtime64_s(struct tm* tmDest, const __time64_t* sourceTime);
// Normalises a broken-down local time (by TZ) and returns its calendar time.
WIN32_STANDIN_API __time64_t _mktime64(struct tm* timeptr);
// strftime itself is the stand-in's for the whole process: it ends the
// process, as Windows' does, on a field out of range for a conversion.

// The file system, as far as watching a folder for new files goes (here:
// the machine's own, through inotify). Names are wide UTF-32 text here.
// The calling thread's last error.
WIN32_STANDIN_API DWORD GetLastError();
// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_NORMAL for anything
// else; INVALID_FILE_ATTRIBUTES and the error when there is none.
WIN32_STANDIN_API DWORD GetFileAttributesW(const WCHAR* lpFileName);
// Opens a folder for change reports: FILE_LIST_DIRECTORY with
// FILE_FLAG_BACKUP_SEMANTICS, as Windows wants it; anything else is refused
// with ERROR_INVALID_PARAMETER.
WIN32_STANDIN_API HANDLE CreateFileW(const WCHAR* lpFileName, DWORD dwDesiredAccess,
                                     DWORD dwShareMode, void* lpSecurityAttributes,
                                     DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                                     HANDLE hTemplateFile);
// Asks for the folder's next changes, overlapped: returns at once, and
// GetOverlappedResult tells when they came.
WIN32_STANDIN_API BOOL ReadDirectoryChangesW(HANDLE hDirectory, void* lpBuffer, DWORD nBufferLength,
                                             BOOL bWatchSubtree, DWORD dwNotifyFilter,
                                             DWORD* lpBytesReturned, OVERLAPPED* lpOverlapped,
                                             void* lpCompletionRoutine);
WIN32_STANDIN_API BOOL GetOverlappedResult(HANDLE hFile, OVERLAPPED* lpOverlapped,
                                           DWORD* lpNumberOfBytesTransferred, BOOL bWait);
WIN32_STANDIN_API BOOL CancelIoEx(HANDLE hFile, OVERLAPPED* lpOverlapped);
WIN32_STANDIN_API BOOL CloseHandle(HANDLE hObject);
}
// NOLINTEND(bugprone-reserved-identifier)
