// What the STL's separately compiled sources (stl/src) expect from the
// toolset's private runtime header and from a newer Windows SDK than Wine 8's
// headers: only the part that the sources compiled here use. Seen by those
// sources alone.
#pragma once
#include <stdlib.h>
#include <vcruntime_new.h>
#include <windows.h>

extern "C" {
__declspec(dllimport) unsigned int __cdecl ___lc_codepage_func(void);
// The collation's code page and the locale names of each category, as the
// UCRT's locale.h declares them.
__declspec(dllimport) unsigned int __cdecl ___lc_collate_cp_func(void);
__declspec(dllimport) wchar_t** __cdecl ___lc_locale_name_func(void);
}

// A block from malloc, freed when the holder goes.
template <class _Ty>
class __crt_unique_heap_ptr {
 public:
  __crt_unique_heap_ptr() noexcept = default;
  explicit __crt_unique_heap_ptr(_Ty* const _New) noexcept : _Ptr(_New) {}
  __crt_unique_heap_ptr(__crt_unique_heap_ptr&& _Other) noexcept : _Ptr(_Other.release()) {}
  __crt_unique_heap_ptr& operator=(__crt_unique_heap_ptr&& _Other) noexcept {
    free(_Ptr);
    _Ptr = _Other.release();
    return *this;
  }
  ~__crt_unique_heap_ptr() { free(_Ptr); }
  explicit operator bool() const noexcept { return _Ptr != nullptr; }
  _Ty* get() const noexcept { return _Ptr; }
  _Ty* release() noexcept {
    _Ty* const _Old = _Ptr;
    _Ptr = nullptr;
    return _Old;
  }

 private:
  _Ty* _Ptr = nullptr;
};
#define _malloc_crt_t(_Type, _Count) \
  __crt_unique_heap_ptr<_Type>(static_cast<_Type*>(malloc(sizeof(_Type) * (_Count))))

// --- Windows 8 to 11 declarations that Wine 8's headers lack -----------------
typedef struct _CREATEFILE2_EXTENDED_PARAMETERS {
  DWORD dwSize;
  DWORD dwFileAttributes;
  DWORD dwFileFlags;
  DWORD dwSecurityQosFlags;
  LPSECURITY_ATTRIBUTES lpSecurityAttributes;
  HANDLE hTemplateFile;
} CREATEFILE2_EXTENDED_PARAMETERS;
extern "C" __declspec(dllimport) HANDLE WINAPI
    CreateFile2(LPCWSTR, DWORD, DWORD, DWORD, CREATEFILE2_EXTENDED_PARAMETERS*);
extern "C" __declspec(dllimport) DWORD WINAPI GetTempPath2W(DWORD, LPWSTR);

typedef struct _FILE_ID_128 {
  BYTE Identifier[16];
} FILE_ID_128;
typedef struct _FILE_ID_INFO {
  ULONGLONG VolumeSerialNumber;
  FILE_ID_128 FileId;
} FILE_ID_INFO;

typedef struct _FILE_DISPOSITION_INFO_EX {
  DWORD Flags;
} FILE_DISPOSITION_INFO_EX;
#define FILE_DISPOSITION_FLAG_DELETE 0x00000001
#define FILE_DISPOSITION_FLAG_POSIX_SEMANTICS 0x00000002
#define FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE 0x00000010
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2

// Wine 8 declares CopyFile2 but does not export it: the same copy through
// CopyFileExW, which every Windows has.
inline HRESULT WINAPI msvc_kit_CopyFile2(PCWSTR _Source, PCWSTR _Target,
                                         COPYFILE2_EXTENDED_PARAMETERS* _Params) {
  if (CopyFileExW(_Source, _Target, nullptr, nullptr, nullptr,
                  _Params ? _Params->dwCopyFlags : 0)) {
    return S_OK;
  }
  return HRESULT_FROM_WIN32(GetLastError());
}
#define CopyFile2 msvc_kit_CopyFile2
