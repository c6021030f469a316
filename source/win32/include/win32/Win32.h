// The user32, kernel32, shell32, advapi32 and C runtime calls that the
// plug-in makes, declared with their Windows names, types and signatures, for
// builds that are not for Windows; with COM's (Com.h) and Direct3D 11's and
// WIC's (Graphics.h), as <windows.h> brings in the rest of the SDK.
#pragma once

#include <cstdint>
#include <ctime>

#include "win32/BaseTypes.h"
#include "win32/Com.h"
#include "win32/Export.h"
#include "win32/Graphics.h"
#include "win32/VirtualKeys.h"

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
#define FILE_ATTRIBUTE_READONLY 0x1
#define FILE_ATTRIBUTE_HIDDEN 0x2
#define FILE_ATTRIBUTE_DIRECTORY 0x10
#define FILE_ATTRIBUTE_ARCHIVE 0x20
#define FILE_ATTRIBUTE_DEVICE 0x40
#define FILE_ATTRIBUTE_NORMAL 0x80
#define FILE_ATTRIBUTE_OFFLINE 0x1000
#define FILE_ATTRIBUTE_RECALL_ON_OPEN 0x40000
#define FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS 0x400000
#define FILE_TYPE_UNKNOWN 0
#define FILE_TYPE_DISK 1
#define FILE_TYPE_CHAR 2
#define FILE_TYPE_PIPE 3
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define GENERIC_READ 0x80000000U
#define GENERIC_WRITE 0x40000000U
#define FILE_LIST_DIRECTORY 0x1
#define FILE_READ_ATTRIBUTES 0x80
#define FILE_SHARE_READ 0x1
#define FILE_SHARE_WRITE 0x2
#define FILE_SHARE_DELETE 0x4
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define MOVEFILE_REPLACE_EXISTING 0x1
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
#define ERROR_SUCCESS 0
#define ERROR_INVALID_FUNCTION 1
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_SAME_DEVICE 17
#define ERROR_NO_MORE_FILES 18
#define ERROR_NOT_READY 21
#define ERROR_SHARING_VIOLATION 32
#define ERROR_LOCK_VIOLATION 33
#define ERROR_NOT_SUPPORTED 50
#define ERROR_BAD_NETPATH 53
#define ERROR_NETNAME_DELETED 64
#define ERROR_BAD_DEV_TYPE 66
#define ERROR_BAD_NET_NAME 67
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_DISK_FULL 112
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_INVALID_NAME 123
#define ERROR_NEGATIVE_SEEK 131
#define ERROR_BAD_PATHNAME 161
#define ERROR_ALREADY_EXISTS 183
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_MORE_DATA 234
#define ERROR_DIRECTORY 267
#define ERROR_OPERATION_ABORTED 995
#define ERROR_IO_INCOMPLETE 996
#define ERROR_NOTIFY_ENUM_DIR 1022
#define ERROR_NETWORK_UNREACHABLE 1231
#define ERROR_UNSUPPORTED_TYPE 1630
#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x1000
// Windows' value: the LONG 0x80000001 sign-extended to a pointer's width.
// NOLINTBEGIN(performance-no-int-to-ptr): Windows' own value.
#define HKEY_CURRENT_USER \
  (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(0x80000001U))))
// NOLINTEND(performance-no-int-to-ptr)
#define RRF_RT_REG_SZ 0x2
#define REG_SZ 1

// An asynchronous request; `Internal` holds its status while it runs.
struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};

// 100-nanosecond intervals since 1601-01-01 00:00:00 UTC.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

// A 64-bit signed number, as a whole or in its two halves.
union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    std::int32_t HighPart;
  } u;
  std::int64_t QuadPart;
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

// One entry of a folder, as FindFirstFileW and FindNextFileW tell of it.
struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};

using KNOWNFOLDERID = GUID;
using REFKNOWNFOLDERID = const GUID&;

// The known folders the plug-in asks for, with Windows' own identifiers.
inline constexpr GUID FOLDERID_Documents = {
    0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}};
inline constexpr GUID FOLDERID_Pictures = {
    0x33E28130, 0x4E1E, 0x4676, {0x83, 0x5A, 0x98, 0x39, 0x5C, 0x3B, 0xC3, 0xBB}};
inline constexpr GUID FOLDERID_Screenshots = {
    0xB7BEDE81, 0xDF94, 0x4682, {0xA7, 0xD8, 0x57, 0xA5, 0x26, 0x20, 0xB8, 0x6F}};
inline constexpr GUID FOLDERID_Videos = {
    0x18989B1D, 0x99B5, 0x455B, {0x84, 0x1C, 0xAB, 0x7C, 0x74, 0xE4, 0xDD, 0xFC}};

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
// FILE_ATTRIBUTE_DIRECTORY for a folder; FILE_ATTRIBUTE_DEVICE for a FIFO,
// socket or device, which no Windows folder holds and nothing should open;
// FILE_ATTRIBUTE_NORMAL for any other file. Attributes that a test gave the
// name (setFileAttributesFor) come on top, in place of NORMAL, which Windows
// gives only alone. INVALID_FILE_ATTRIBUTES and the error when there is none.
WIN32_STANDIN_API DWORD GetFileAttributesW(const WCHAR* lpFileName);
// Opens a folder (FILE_FLAG_BACKUP_SEMANTICS, as Windows wants it), a file
// for reading (GENERIC_READ, OPEN_EXISTING), or makes one for writing
// (GENERIC_WRITE): CREATE_NEW refuses a name that exists with
// ERROR_FILE_EXISTS, CREATE_ALWAYS empties a file that exists and says so
// with ERROR_ALREADY_EXISTS as its last error (0 when it made the file), as
// Windows does. Never waits: a FIFO, socket or device is refused with
// ERROR_ACCESS_DENIED, and so is a folder's name for writing. A missing
// folder on the way is ERROR_PATH_NOT_FOUND. A reader that does not share
// writing is refused with ERROR_SHARING_VIOLATION while anyone holds the file
// open for writing, as Windows refuses it; one that shares writing never is.
// A writer's own sharing is not enforced.
WIN32_STANDIN_API HANDLE CreateFileW(const WCHAR* lpFileName, DWORD dwDesiredAccess,
                                     DWORD dwShareMode, void* lpSecurityAttributes,
                                     DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                                     HANDLE hTemplateFile);
// Reads from a file opened for reading; only the plain form, not overlapped.
// ERROR_ACCESS_DENIED for a file opened only for writing.
WIN32_STANDIN_API BOOL ReadFile(HANDLE hFile, void* lpBuffer, DWORD nNumberOfBytesToRead,
                                DWORD* lpNumberOfBytesRead, OVERLAPPED* lpOverlapped);
// Writes all of the bytes to a file opened for writing, at its position;
// only the plain form, not overlapped. ERROR_ACCESS_DENIED for a file opened
// only for reading, ERROR_DISK_FULL when the disk (or the user's quota) is.
WIN32_STANDIN_API BOOL WriteFile(HANDLE hFile, const void* lpBuffer, DWORD nNumberOfBytesToWrite,
                                 DWORD* lpNumberOfBytesWritten, OVERLAPPED* lpOverlapped);
// Makes a folder (the security attributes are not looked at):
// ERROR_ALREADY_EXISTS when the name exists, file or folder;
// ERROR_PATH_NOT_FOUND when the folder it goes in does not.
WIN32_STANDIN_API BOOL CreateDirectoryW(LPCWSTR lpPathName, void* lpSecurityAttributes);
// Deletes a file: ERROR_FILE_NOT_FOUND when there is none,
// ERROR_PATH_NOT_FOUND when its folder is missing, ERROR_ACCESS_DENIED for a
// folder.
WIN32_STANDIN_API BOOL DeleteFileW(LPCWSTR lpFileName);
// Renames a file or folder on the same volume (ERROR_NOT_SAME_DEVICE
// across volumes). Without MOVEFILE_REPLACE_EXISTING a name that exists is
// refused with ERROR_ALREADY_EXISTS, decided in the one step that renames,
// so that no other writer's file is replaced in between; with it, a file
// that exists is replaced in one step, and a folder is refused with
// ERROR_ACCESS_DENIED, as Windows refuses it. ERROR_FILE_NOT_FOUND when the
// file to move is missing, ERROR_PATH_NOT_FOUND when a folder on either way
// is. Any other flag is refused with ERROR_INVALID_PARAMETER.
WIN32_STANDIN_API BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName,
                                   DWORD dwFlags);
// The attributes (as GetFileAttributesW), times, size, volume and index of an
// open file or folder; a folder's size is 0, as Windows gives it.
WIN32_STANDIN_API BOOL GetFileInformationByHandle(HANDLE hFile,
                                                  BY_HANDLE_FILE_INFORMATION* lpFileInformation);
WIN32_STANDIN_API BOOL GetFileSizeEx(HANDLE hFile, LARGE_INTEGER* lpFileSize);
// Moves the position that ReadFile reads from; ERROR_NEGATIVE_SEEK, and the
// position kept, for one before the file's start.
WIN32_STANDIN_API BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove,
                                        LARGE_INTEGER* lpNewFilePointer, DWORD dwMoveMethod);
// FILE_TYPE_DISK for every handle CreateFileW gives here (it opens nothing
// else); FILE_TYPE_UNKNOWN and ERROR_INVALID_HANDLE for no handle.
WIN32_STANDIN_API DWORD GetFileType(HANDLE hFile);
// The machine's real UTC time, as file times count it: not the host's
// virtual clock, because the file times it is compared with are real.
WIN32_STANDIN_API void GetSystemTimeAsFileTime(FILETIME* lpSystemTimeAsFileTime);
// Milliseconds of the machine's monotonic clock since it started.
WIN32_STANDIN_API ULONGLONG GetTickCount64();
// Suspends the calling thread for at least `dwMilliseconds` of real time
// (not the host's virtual clock).
WIN32_STANDIN_API void Sleep(DWORD dwMilliseconds);
// The entries of a folder, "." and ".." first (but at the root, as at a
// drive's), the rest in the order of their names. Only the pattern
// FOLDER\* (either separator) is served; any other is refused with
// ERROR_INVALID_PARAMETER rather than answered wrongly. The search is a
// snapshot, taken by FindFirstFileW.
WIN32_STANDIN_API HANDLE FindFirstFileW(const WCHAR* lpFileName, WIN32_FIND_DATAW* lpFindFileData);
// ERROR_NO_MORE_FILES after the last entry.
WIN32_STANDIN_API BOOL FindNextFileW(HANDLE hFindFile, WIN32_FIND_DATAW* lpFindFileData);
WIN32_STANDIN_API BOOL FindClose(HANDLE hFindFile);
// The full name of `lpFileName`, from the working folder when it is
// relative; "." and ".." are resolved by name, as Windows does. Windows
// counts in UTF-16 units, and WCHAR is 32 bits here: whether the name fits
// `nBufferLength` and the size asked for when it does not are Windows'
// counts (a character past U+FFFF takes two), so that a buffer of MAX_PATH
// takes the names that Windows' takes. On success the count returned is of
// the WCHARs written, without the NUL, so that it can be used as the name's
// length; it is Windows' count but for characters past U+FFFF.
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
// request on, in the folder and, with bWatchSubtree, in every folder below;
// the first request's filter and bWatchSubtree hold for the handle, as on
// Windows. Too many changes for the buffer, or for the machine to keep,
// come back as 0 bytes. A record's name takes 4 bytes a character here,
// where Windows' take 2, so a buffer holds fewer records than on Windows.
// Once the folder itself is deleted, the request, and any after it, ends
// with ERROR_ACCESS_DENIED.
WIN32_STANDIN_API BOOL ReadDirectoryChangesW(HANDLE hDirectory, void* lpBuffer, DWORD nBufferLength,
                                             BOOL bWatchSubtree, DWORD dwNotifyFilter,
                                             DWORD* lpBytesReturned, OVERLAPPED* lpOverlapped,
                                             void* lpCompletionRoutine);
WIN32_STANDIN_API BOOL GetOverlappedResult(HANDLE hFile, OVERLAPPED* lpOverlapped,
                                           DWORD* lpNumberOfBytesTransferred, BOOL bWait);
WIN32_STANDIN_API BOOL CancelIoEx(HANDLE hFile, OVERLAPPED* lpOverlapped);
WIN32_STANDIN_API BOOL CloseHandle(HANDLE hObject);

// The user's folders, as shell32 and advapi32 answer them, here from the
// stand-in's home folder (kestav::win32::setHomeFolder).
// A known folder's full name, in Windows' layout under the home folder:
// FOLDERID_Documents HOME\Documents, FOLDERID_Pictures HOME\Pictures,
// FOLDERID_Screenshots HOME\Pictures\Screenshots, FOLDERID_Videos
// HOME\Videos, with Windows' separators. Given whether the folder exists or
// not, as Windows gives a known folder that has a name; `*ppszPath` is the
// caller's, to free with CoTaskMemFree. E_FAIL, and a null name, for any
// other folder. The flags and the token are not looked at.
WIN32_STANDIN_API HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID rfid, DWORD dwFlags, HANDLE hToken,
                                               PWSTR* ppszPath);
// Frees what SHGetKnownFolderPath gave; null is nothing to free.
WIN32_STANDIN_API void CoTaskMemFree(void* pv);
// One value only: HKEY_CURRENT_USER Software\Valve\Steam SteamPath, the
// folder HOME/Steam when it exists, with forward separators as Steam writes
// it. REG_SZ, NUL included; sizes in bytes, of this build's 32-bit WCHARs.
// Null `pvData` asks the size; a short buffer is ERROR_MORE_DATA with the
// size needed. ERROR_FILE_NOT_FOUND for any other key or value, and for
// SteamPath when there is no Steam folder; ERROR_UNSUPPORTED_TYPE when the
// flags (RRF_RT_*) do not take REG_SZ. Key and value names in any case.
WIN32_STANDIN_API LONG RegGetValueW(HKEY hkey, const WCHAR* lpSubKey, const WCHAR* lpValue,
                                    DWORD dwFlags, DWORD* pdwType, void* pvData, DWORD* pcbData);
}
// NOLINTEND(bugprone-reserved-identifier)
