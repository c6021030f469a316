// type_info's vtable and destructor, and the list of names that
// type_info::name has undecorated: what Microsoft's static runtime gives each
// module. The compiler points every type descriptor at the vtable
// ??_7type_info@@6B@ by name; its one entry is the deleting destructor.
#include <typeinfo>

extern "C" {
// 16-byte aligned and zeroed: vcruntime140 keeps the names in an
// interlocked singly linked list headed here.
struct alignas(16) __type_info_node {
  void* header[2];
};
__type_info_node __type_info_root_node = {};
}

type_info::~type_info() noexcept = default;

namespace {
// The deleting destructor's contract in Microsoft's ABI: destroy, then free
// the memory when bit 0 of the flags is set.
void* __cdecl deleteTypeInfo(type_info* object, unsigned int flags) {
  object->~type_info();
  if ((flags & 1U) != 0) {
    operator delete(object);
  }
  return object;
}
}  // namespace

extern "C" void* const msvc_kit_type_info_vftable[1] __asm__("??_7type_info@@6B@") = {
    reinterpret_cast<void*>(&deleteTypeInfo)};
