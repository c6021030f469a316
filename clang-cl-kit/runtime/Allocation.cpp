// The allocation functions, as Microsoft's static runtime gives each module:
// memory from ucrtbase's heap, shared by every module of the process, so a
// block may be freed across a DLL boundary. On failure the new handler gets
// its chance (_callnewh), then std::bad_alloc; the nothrow forms give null.
#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>

#include <new>

// Implements global new and delete over malloc and _aligned_malloc. Two retry loops do the
// allocating: a nonzero result from _callnewh means try again, zero means give up and throw.
// Throwing operators call the loops directly; nothrow ones go through a wrapper that turns an
// exception into null.
extern "C" __declspec(dllimport) int __cdecl _callnewh(size_t size);

namespace std {
nothrow_t const nothrow{};
}

namespace {
// Ends only with a block or an exception, so an installed handler must free memory, throw or end
// the process; one that just returns success keeps the loop spinning.
void* allocate(size_t size) {
  for (;;) {
    // A zero-size new must still give a non-null pointer, while malloc(0) is allowed to return
    // null, which would look like a failure here.
    if (void* block = malloc(size == 0 ? 1 : size)) {
      return block;
    }
    if (_callnewh(size) == 0) {
      // The compiler passes SIZE_MAX when an array's byte count overflows: 2^62 four-byte ints
      // need 2^64 bytes, which size_t cannot hold.
      if (size == SIZE_MAX) {
        throw std::bad_array_new_length();
      }
      throw std::bad_alloc();
    }
  }
}

// The alignment must be a power of two, as _aligned_malloc requires.
void* allocateAligned(size_t size, std::align_val_t alignment) {
  for (;;) {
    if (void* block = _aligned_malloc(size == 0 ? 1 : size, static_cast<size_t>(alignment))) {
      return block;
    }
    if (_callnewh(size) == 0) {
      throw std::bad_alloc();
    }
  }
}

// Catches everything, including what a new handler throws, since an exception leaving a noexcept
// function would terminate the program.
template <class Allocate, class... Arguments>
void* allocateOrNull(Allocate allocateFunction, Arguments... arguments) noexcept {
  try {
    return allocateFunction(arguments...);
  } catch (...) {
    return nullptr;
  }
}
}  // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void* operator new(size_t size, std::nothrow_t const&) noexcept {
  return allocateOrNull(allocate, size);
}
void* operator new[](size_t size, std::nothrow_t const&) noexcept {
  return allocateOrNull(allocate, size);
}
// free ignores null, so deleting a null pointer is harmless.
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, std::nothrow_t const&) noexcept { free(block); }
void operator delete[](void* block, std::nothrow_t const&) noexcept { free(block); }
// The size is unused because the heap tracks each block's size itself.
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }

void* operator new(size_t size, std::align_val_t alignment) {
  return allocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return allocateAligned(size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, std::nothrow_t const&) noexcept {
  return allocateOrNull(allocateAligned, size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, std::nothrow_t const&) noexcept {
  return allocateOrNull(allocateAligned, size, alignment);
}
// _aligned_malloc may return an address inside a larger block, so free cannot take it;
// _aligned_free finds the real start without being told the alignment.
void operator delete(void* block, std::align_val_t) noexcept { _aligned_free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { _aligned_free(block); }
void operator delete(void* block, std::align_val_t, std::nothrow_t const&) noexcept {
  _aligned_free(block);
}
void operator delete[](void* block, std::align_val_t, std::nothrow_t const&) noexcept {
  _aligned_free(block);
}
void operator delete(void* block, size_t, std::align_val_t) noexcept { _aligned_free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { _aligned_free(block); }
