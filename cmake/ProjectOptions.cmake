# Option targets that every project target links PRIVATE: warnings and sanitizers.

add_library(kestav_warnings INTERFACE)
if(MSVC)
  include(${CMAKE_CURRENT_LIST_DIR}/MsvcOptions.cmake)
  # clang-cl reads -Wall as every warning there is (-Weverything).
  target_compile_options(kestav_warnings INTERFACE
    ${KESTAV_MSVC_WARNING_LEVEL}
    -Wshadow              # a local that hides a member or another local
    -Wconversion          # implicit narrowing, float to int above all
    -Wold-style-cast      # casts say which kind they are
    -Woverloaded-virtual  # an overload that hides a virtual operation
    $<$<BOOL:${KESTAV_WARNINGS_AS_ERRORS}>:/WX>)
else()
  target_compile_options(kestav_warnings INTERFACE
    -Wall                 # the common set
    -Wextra               # and the less common one
    -Wpedantic            # no compiler extensions by accident
    -Wshadow              # a local that hides a member or another local
    -Wconversion          # implicit narrowing, float to int above all
    -Wold-style-cast      # casts say which kind they are
    -Woverloaded-virtual  # an overload that hides a virtual operation
    $<$<BOOL:${KESTAV_WARNINGS_AS_ERRORS}>:-Werror>)
endif()
# -Wnon-virtual-dtor is left out on purpose: the SDK's plug-in base class
# has virtual operations and a destructor that is deliberately not virtual.

add_library(kestav_options INTERFACE)
if(MSVC)
  target_compile_options(kestav_options INTERFACE ${KESTAV_MSVC_CXX_OPTIONS})
endif()
if(KESTAV_SANITIZE)
  set(kestav_sanitizers
    -fsanitize=address,undefined,float-cast-overflow
    # The dynamic-type check needs the plug-in base class's type information
    # in the host, but only the module carries the base class's code.
    -fno-sanitize=vptr
    -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  # A compiler without them fails here, not halfway through the build.
  include(CheckCXXSourceCompiles)
  list(JOIN kestav_sanitizers " " CMAKE_REQUIRED_FLAGS)
  set(CMAKE_REQUIRED_LINK_OPTIONS ${kestav_sanitizers})
  check_cxx_source_compiles("int main() { return 0; }" KESTAV_HAVE_SANITIZERS)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT KESTAV_HAVE_SANITIZERS)
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} cannot build with "
                        "${kestav_sanitizers}")
  endif()
  target_compile_options(kestav_options INTERFACE ${kestav_sanitizers})
  target_link_options(kestav_options INTERFACE ${kestav_sanitizers})
endif()
if(KESTAV_THREAD_SANITIZE)
  if(KESTAV_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer (KESTAV_THREAD_SANITIZE) and AddressSanitizer "
                        "(KESTAV_SANITIZE) cannot share a build: choose one")
  endif()
  set(kestav_thread_sanitizer -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(kestav_options INTERFACE ${kestav_thread_sanitizer})
  target_link_options(kestav_options INTERFACE ${kestav_thread_sanitizer})
endif()
if(KESTAV_FUZZ)
  # Coverage for the fuzzer in every library, the module included.
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer-no-link)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer)
  check_cxx_source_compiles(
    "extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }"
    KESTAV_HAVE_FUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT KESTAV_HAVE_FUZZER)
    message(FATAL_ERROR "KESTAV_FUZZ needs clang's libFuzzer (-fsanitize=fuzzer-no-link)")
  endif()
  target_compile_options(kestav_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
