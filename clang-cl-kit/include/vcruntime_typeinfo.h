// type_info in the layout of Microsoft's vcruntime_typeinfo.h: a vtable
// pointer, a cache for the undecorated name, then the decorated name. The
// compiler lays out every type descriptor so; comparing, hashing and naming
// go through vcruntime140.dll. The vtable and the destructor are in the
// runtime's static part, as Microsoft's are in its static libraries.
#pragma once
#include <vcruntime_exception.h>

#pragma pack(push, _CRT_PACKING)

// Provides the class behind typeid and the exceptions for failed casts and typeid uses.
// Comparison, hashing and readable names pass type_info's private data to C functions, while
// raw_name reads the decorated name directly. name() also passes a list root, through which the
// names it caches are released when a DLL unloads.
_CRT_BEGIN_C_HEADER
struct __type_info_node;
extern __type_info_node __type_info_root_node;

// The array is declared with one element, but the compiler's string runs on past it to its NUL, so
// sizeof does not cover the name. Copying is deleted because a copy would keep only the first
// character.
struct __std_type_info_data {
  char const* _UndecoratedName;
  char const _DecoratedName[1];
  __std_type_info_data() = delete;
  __std_type_info_data(__std_type_info_data const&) = delete;
  __std_type_info_data& operator=(__std_type_info_data const&) = delete;
};

// Zero means the same type and a negative result means the left one sorts first; the operators and
// before() rely on this.
_VCRTIMP int __cdecl __std_type_info_compare(__std_type_info_data const* _Lhs,
                                             __std_type_info_data const* _Rhs);
_VCRTIMP size_t __cdecl __std_type_info_hash(__std_type_info_data const* _Data);
_VCRTIMP char const* __cdecl __std_type_info_name(__std_type_info_data* _Data,
                                                  __type_info_node* _RootNode);
_VCRTIMP void __cdecl __std_type_info_destroy_list(__type_info_node* _RootNode);
_CRT_END_C_HEADER

extern "C++" {
class type_info {
 public:
  type_info(type_info const&) = delete;
  type_info& operator=(type_info const&) = delete;

  [[nodiscard]] size_t hash_code() const noexcept { return __std_type_info_hash(&_Data); }
  [[nodiscard]] bool operator==(type_info const& _Other) const noexcept {
    return __std_type_info_compare(&_Data, &_Other._Data) == 0;
  }
#if !_HAS_CXX20
  // From C++20 the compiler derives != from operator==, so this is needed only for earlier
  // standards.
  [[nodiscard]] bool operator!=(type_info const& _Other) const noexcept {
    return __std_type_info_compare(&_Data, &_Other._Data) != 0;
  }
#endif
  // The order serves sorting and says nothing about inheritance.
  [[nodiscard]] bool before(type_info const& _Other) const noexcept {
    return __std_type_info_compare(&_Data, &_Other._Data) < 0;
  }
  [[nodiscard]] char const* name() const noexcept {
    return __std_type_info_name(&_Data, &__type_info_root_node);
  }
  [[nodiscard]] char const* raw_name() const noexcept { return _Data._DecoratedName; }

  // Being virtual, it puts the vtable pointer at the start of the object, ahead of _Data, as the
  // descriptor layout needs.
  virtual ~type_info() noexcept;

 private:
  // Mutable because name() is const yet must hand over writable data for the cached name.
  mutable __std_type_info_data _Data;
};
}

namespace std {
using ::type_info;

class bad_cast : public exception {
 public:
  bad_cast() noexcept : exception("bad cast", 1) {}
  static bad_cast __construct_from_string_literal(char const* const _Message) noexcept {
    return bad_cast(_Message, 1);
  }

 private:
  // The unnamed int carries no information; it only selects this overload.
  bad_cast(char const* const _Message, int) noexcept : exception(_Message, 1) {}
};

class bad_typeid : public exception {
 public:
  bad_typeid() noexcept : exception("bad typeid", 1) {}
  static bad_typeid __construct_from_string_literal(char const* const _Message) noexcept {
    return bad_typeid(_Message, 1);
  }

 private:
  // Lets the derived class reach the private message constructor below.
  friend class __non_rtti_object;
  bad_typeid(char const* const _Message, int) noexcept : exception(_Message, 1) {}
};

class __non_rtti_object : public bad_typeid {
 public:
  static __non_rtti_object __construct_from_string_literal(char const* const _Message) noexcept {
    return __non_rtti_object(_Message, 1);
  }

 private:
  __non_rtti_object(char const* const _Message, int) noexcept : bad_typeid(_Message, 1) {}
};
}  // namespace std

#pragma pack(pop)
