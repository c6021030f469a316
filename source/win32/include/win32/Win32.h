// The user32 and C runtime calls that the plug-in makes, declared with their
// Windows names, types and signatures, for builds that are not for Windows.
#pragma once

#include <cstdint>
#include <ctime>

#include "win32/Export.h"
#include "win32/VirtualKeys.h"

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

// Windows' virtual keys, from the one list of them.
#define WIN32_STANDIN_VIRTUAL_KEY(constant, code, name) inline constexpr int constant = code;
KESTAV_VIRTUAL_KEYS(WIN32_STANDIN_VIRTUAL_KEY)
#undef WIN32_STANDIN_VIRTUAL_KEY

#define FALSE 0
#define TRUE 1
#define MAX_PATH 260
// NOLINTNEXTLINE(performance-no-int-to-ptr): Windows' own value.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFU
#define FILE_ATTRIBUTE_DIRECTORY 0x10
#define FILE_ATTRIBUTE_NORMAL 0x80
#define GENERIC_READ 0x80000000U
#define FILE_LIST_DIRECTORY 0x1
#define FILE_READ_ATTRIBUTES 0x80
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
#define ERROR_INVALID_FUNCTION 1
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_NOT_READY 21
#define ERROR_SHARING_VIOLATION 32
#define ERROR_NOT_SUPPORTED 50
#define ERROR_BAD_NETPATH 53
#define ERROR_NETNAME_DELETED 64
#define ERROR_BAD_DEV_TYPE 66
#define ERROR_BAD_NET_NAME 67
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_INVALID_NAME 123
#define ERROR_BAD_PATHNAME 161
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_DIRECTORY 267
#define ERROR_OPERATION_ABORTED 995
#define ERROR_IO_INCOMPLETE 996
#define ERROR_NOTIFY_ENUM_DIR 1022
#define ERROR_NETWORK_UNREACHABLE 1231
#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x1000

// An asynchronous request; `Internal` holds its status while it runs.
struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

// What GetFileInformationByHandle tells of an open file or folder: the
// volume and the index name it on this machine.
struct BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD dwVolumeSerialNumber;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD nNumberOfLinks;
  DWORD nFileIndexHigh;
  DWORD nFileIndexLow;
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

// The file system, as far as watching a folder for new pictures goes (here:
// the machine's own, through inotify). Names are wide UTF-32 text here, and
// take either separator, as Windows' do.
// The calling thread's last error.
WIN32_STANDIN_API DWORD GetLastError();
// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_NORMAL for anything
// else; INVALID_FILE_ATTRIBUTES and the error when there is none.
WIN32_STANDIN_API DWORD GetFileAttributesW(const WCHAR* lpFileName);
// Opens a folder (FILE_FLAG_BACKUP_SEMANTICS, as Windows wants it), or a
// file for reading (GENERIC_READ). A reader that does not share writing is
// refused with ERROR_SHARING_VIOLATION while anyone holds the file open for
// writing, as Windows refuses it.
WIN32_STANDIN_API HANDLE CreateFileW(const WCHAR* lpFileName, DWORD dwDesiredAccess,
                                     DWORD dwShareMode, void* lpSecurityAttributes,
                                     DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                                     HANDLE hTemplateFile);
// Reads from a file opened for reading; only the plain form, not overlapped.
WIN32_STANDIN_API BOOL ReadFile(HANDLE hFile, void* lpBuffer, DWORD nNumberOfBytesToRead,
                                DWORD* lpNumberOfBytesRead, OVERLAPPED* lpOverlapped);
// The volume and index of an open file or folder.
WIN32_STANDIN_API BOOL GetFileInformationByHandle(HANDLE hFile,
                                                  BY_HANDLE_FILE_INFORMATION* lpFileInformation);
// The full name of `lpFileName`, from the working folder when it is
// relative; "." and ".." are resolved by name, as Windows does.
WIN32_STANDIN_API DWORD GetFullPathNameW(const WCHAR* lpFileName, DWORD nBufferLength,
                                         WCHAR* lpBuffer, WCHAR** lpFilePart);
// DRIVE_REMOTE for a folder on a network file system, DRIVE_FIXED for one
// on this machine, DRIVE_NO_ROOT_DIR for none.
WIN32_STANDIN_API unsigned GetDriveTypeW(const WCHAR* lpRootPathName);
// The system's words for an error (FORMAT_MESSAGE_FROM_SYSTEM only): the
// characters written, 0 when it has none.
WIN32_STANDIN_API DWORD FormatMessageW(DWORD dwFlags, const void* lpSource, DWORD dwMessageId,
                                       DWORD dwLanguageId, WCHAR* lpBuffer, DWORD nSize,
                                       void* Arguments);
// Asks for the folder's next changes, overlapped: returns at once, and
// GetOverlappedResult tells when they came. Changes are kept from the first
// request on, in the folder and, with bWatchSubtree, in every folder below.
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
