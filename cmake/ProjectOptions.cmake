# Option targets that every project target links PRIVATE: warnings and sanitizers.

add_library(kestav_warnings INTERFACE)
target_compile_options(kestav_warnings INTERFACE
  -Wall                 # the common set
  -Wextra               # and the less common one
  -Wpedantic            # no compiler extensions by accident
  -Wshadow              # a local that hides a member or another local
  -Wconversion          # implicit narrowing, float to int above all
  -Wold-style-cast      # casts say which kind they are
  -Woverloaded-virtual  # an overload that hides a virtual operation
  # -Wnon-virtual-dtor is left out on purpose: the SDK's plug-in base class
  # has virtual operations and a destructor that is deliberately not virtual.
  $<$<BOOL:${KESTAV_WARNINGS_AS_ERRORS}>:-Werror>)

add_library(kestav_options INTERFACE)
if(WIN32)
  enable_language(ASM)
  add_library(kestav_ucrt_compat OBJECT ${CMAKE_CURRENT_LIST_DIR}/windows/UcrtSetjmp.S)
  target_sources(kestav_options INTERFACE $<TARGET_OBJECTS:kestav_ucrt_compat>)
endif()
if(KESTAV_SANITIZE)
  set(_kestav_sanitizers
    -fsanitize=address,undefined,float-cast-overflow
    # The dynamic-type check needs the plug-in base class's type information
    # in the host, but only the module carries the base class's code.
    -fno-sanitize=vptr
    -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  target_compile_options(kestav_options INTERFACE ${_kestav_sanitizers})
  target_link_options(kestav_options INTERFACE ${_kestav_sanitizers})
endif()
if(KESTAV_FUZZ)
  # Coverage for the fuzzer in every library, the module included.
  target_compile_options(kestav_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
