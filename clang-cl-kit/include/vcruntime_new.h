// The allocation functions as Microsoft's vcruntime_new.h declares them. The
// module's own definitions are in the runtime's static part, as Microsoft's
// are in its static libraries: every module allocates from ucrtbase's heap,
// so memory may be freed on the other side of a DLL boundary.
#pragma once
#include <vcruntime.h>

#pragma pack(push, _CRT_PACKING)

extern "C++" {
namespace std {
// Declares the global operators that C++ code allocates and frees through, in plain, nothrow,
// sized and aligned forms, plus inline placement forms. Overload resolution picks the form from
// its extra arguments: align_val_t is a separate enum over size_t, so an alignment is not taken
// for a size, and nothrow_t selects the forms that give null. A block from an aligned new must go
// back through an aligned delete, and a plain one through a plain delete.
enum class align_val_t : size_t {};
struct nothrow_t {
  // Being explicit, it stops a bare {} argument from turning into a nothrow_t and selecting a
  // nothrow overload by accident.
  explicit nothrow_t() = default;
};
extern nothrow_t const nothrow;
}  // namespace std

[[nodiscard]] void* __cdecl operator new(size_t _Size);
[[nodiscard]] void* __cdecl operator new(size_t _Size, std::nothrow_t const&) noexcept;
[[nodiscard]] void* __cdecl operator new[](size_t _Size);
[[nodiscard]] void* __cdecl operator new[](size_t _Size, std::nothrow_t const&) noexcept;
void __cdecl operator delete(void* _Block) noexcept;
// The compiler calls this form when a constructor throws inside a new (std::nothrow) expression;
// an ordinary delete expression does not choose it.
void __cdecl operator delete(void* _Block, std::nothrow_t const&) noexcept;
void __cdecl operator delete[](void* _Block) noexcept;
void __cdecl operator delete[](void* _Block, std::nothrow_t const&) noexcept;
void __cdecl operator delete(void* _Block, size_t _Size) noexcept;
void __cdecl operator delete[](void* _Block, size_t _Size) noexcept;

[[nodiscard]] void* __cdecl operator new(size_t _Size, std::align_val_t _Al);
[[nodiscard]] void* __cdecl operator new(size_t _Size, std::align_val_t _Al,
                                         std::nothrow_t const&) noexcept;
[[nodiscard]] void* __cdecl operator new[](size_t _Size, std::align_val_t _Al);
[[nodiscard]] void* __cdecl operator new[](size_t _Size, std::align_val_t _Al,
                                           std::nothrow_t const&) noexcept;
void __cdecl operator delete(void* _Block, std::align_val_t _Al) noexcept;
void __cdecl operator delete(void* _Block, std::align_val_t _Al, std::nothrow_t const&) noexcept;
void __cdecl operator delete[](void* _Block, std::align_val_t _Al) noexcept;
void __cdecl operator delete[](void* _Block, std::align_val_t _Al, std::nothrow_t const&) noexcept;
void __cdecl operator delete(void* _Block, size_t _Size, std::align_val_t _Al) noexcept;
void __cdecl operator delete[](void* _Block, size_t _Size, std::align_val_t _Al) noexcept;

#ifndef __PLACEMENT_NEW_INLINE
#define __PLACEMENT_NEW_INLINE
// Gets no memory, so the caller must supply storage large enough and suitably aligned for the
// object.
[[nodiscard]] inline void* __cdecl operator new(size_t, void* _Where) noexcept { return _Where; }
// Runs if the constructor throws during placement new; it frees nothing because the storage
// belongs to the caller.
inline void __cdecl operator delete(void*, void*) noexcept {}
#endif
#ifndef __PLACEMENT_VEC_NEW_INLINE
#define __PLACEMENT_VEC_NEW_INLINE
[[nodiscard]] inline void* __cdecl operator new[](size_t, void* _Where) noexcept { return _Where; }
inline void __cdecl operator delete[](void*, void*) noexcept {}
#endif
}

#pragma pack(pop)
