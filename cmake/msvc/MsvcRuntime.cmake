# What a clang-cl build on Linux needs beyond the toolchain's tools and
# headers, so that it makes the same kind of module as Visual Studio's /MD
# builds: Microsoft's STL (a pinned dependency), import libraries for the
# runtime and system DLLs made from Wine's DLLs, and the runtime's static
# part (cmake/msvc/runtime), which every binary links.
#   kestav_msvc_runtime   the static part's target, which every binary links
#   KESTAV_MSVC_STL_DIR         the STL's top folder (stl/inc, LICENSE.txt, NOTICE.txt)

include(FetchContent)
include(${CMAKE_CURRENT_LIST_DIR}/../ToolchainPins.cmake)
# The commit pins the STL to the compiler: the STL refuses compilers older
# than it supports, so it moves only with the compiler, and the build takes
# the pinned compiler only, so that two builds of one commit are the same.
kestav_toolchain_pin(LLVM_VERSION llvm_version)
kestav_toolchain_pin(MSVC_STL_COMMIT stl_commit)
if(NOT CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL ${llvm_version} OR
   CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL ${llvm_version}.99)
  message(FATAL_ERROR
    "${CMAKE_CXX_COMPILER} is version ${CMAKE_CXX_COMPILER_VERSION}; this project pins LLVM "
    "${llvm_version} (cmake/toolchain-pins.txt): install clang-${llvm_version}, "
    "lld-${llvm_version} and llvm-${llvm_version}, and set LLVM_TOOLS_SUFFIX=-${llvm_version} "
    "where other versions are installed too")
endif()
# Without a network, name a copy of this commit with
# FETCHCONTENT_SOURCE_DIR_MSVC_STL.
FetchContent_Declare(msvc_stl
  GIT_REPOSITORY https://github.com/microsoft/STL.git
  GIT_TAG ${stl_commit}
  GIT_SUBMODULES ""
  # Only the headers and a few sources are used: the STL's own build is not.
  SOURCE_SUBDIR no-cmake-project-here)
# A named copy that is no copy gets words about the variable the user set,
# not about FetchContent's.
if(FETCHCONTENT_SOURCE_DIR_MSVC_STL AND NOT EXISTS "${FETCHCONTENT_SOURCE_DIR_MSVC_STL}/stl/inc")
  message(FATAL_ERROR "KESTAV_MSVC_STL_SOURCE names ${FETCHCONTENT_SOURCE_DIR_MSVC_STL}, which is "
                      "no copy of Microsoft's STL (it has no stl/inc): name the folder that holds "
                      "stl/, LICENSE.txt and NOTICE.txt, or leave it unset to fetch the pinned "
                      "commit")
endif()
FetchContent_MakeAvailable(msvc_stl)
set(KESTAV_MSVC_STL_DIR ${msvc_stl_SOURCE_DIR})
file(STRINGS ${KESTAV_MSVC_STL_DIR}/stl/inc/yvals_core.h stl_version
     REGEX "^#define _MSVC_STL_VERSION 145$")
if(NOT stl_version OR NOT EXISTS ${KESTAV_MSVC_STL_DIR}/LICENSE.txt)
  message(FATAL_ERROR "${KESTAV_MSVC_STL_DIR} is not the pinned commit of Microsoft's STL "
                      "(stl/inc with _MSVC_STL_VERSION 145, and its LICENSE.txt)")
endif()
include_directories(SYSTEM ${KESTAV_MSVC_STL_DIR}/stl/inc)
# What the STL needs of the compiler's own runtime headers (vcruntime.h and
# its kin), which Wine's do not have, searched before Wine's.
include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/include)
# The STL's vectorised algorithms are separately compiled assembly-level
# code that does not build with clang-cl; the header versions serve.
add_compile_definitions(_USE_STD_VECTOR_ALGORITHMS=0)
# These headers are newer than many players' msvcp140.dll.
include(${CMAKE_CURRENT_LIST_DIR}/../MsvcOptions.cmake)
add_compile_definitions(${KESTAV_MSVC_DEFINITIONS})
# No default-library names in the objects: every binary names what it links.
# No time stamps, and the source folder mapped away, so that two builds of
# one commit are byte-identical and carry no path of the machine that built
# them.
# (Compiler options: the resource compiler takes none of them.)
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:/Zl> $<$<COMPILE_LANGUAGE:C,CXX>:/Brepro>
                    "$<$<COMPILE_LANGUAGE:C,CXX>:/clang:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>")

# --- Import libraries, from the export tables of Wine's builtin DLLs ---------
set(KESTAV_MSVC_LIBRARIES ${PROJECT_BINARY_DIR}/msvc-lib)
set(wine_dlls ${WINE_LIBRARY_DIR})
find_program(KESTAV_READOBJ NAMES llvm-readobj${LLVM_TOOLS_SUFFIX} REQUIRED)
find_program(KESTAV_DLLTOOL NAMES llvm-dlltool${LLVM_TOOLS_SUFFIX} REQUIRED)
find_program(KESTAV_PDBUTIL NAMES llvm-pdbutil${LLVM_TOOLS_SUFFIX})
file(MAKE_DIRECTORY ${KESTAV_MSVC_LIBRARIES})

# LIBRARY DLL [EXCLUDE NAME...]: LIBRARY.lib importing every export of DLL
# but Wine's own (wine_* and __wine_*), which no Windows has.
function(kestav_import_library library dll)
  set(path ${wine_dlls}/${dll})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "Wine's ${dll} is missing (Debian: wine64): ${path}")
  endif()
  execute_process(COMMAND ${KESTAV_READOBJ} --coff-exports ${path}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${KESTAV_READOBJ} cannot read ${path}")
  endif()
  string(REGEX MATCHALL "\n *Name: [^\n]+" names "${listing}")
  set(definition "LIBRARY ${dll}\nEXPORTS\n")
  foreach(name IN LISTS names)
    string(REGEX REPLACE "^\n *Name: " "" name "${name}")
    if(NOT name IN_LIST ARGN AND NOT name MATCHES "^_*wine_")
      string(APPEND definition "  ${name}\n")
    endif()
  endforeach()
  file(WRITE ${KESTAV_MSVC_LIBRARIES}/${library}.def "${definition}")
  execute_process(COMMAND ${KESTAV_DLLTOOL} -m i386:x86-64 -d ${KESTAV_MSVC_LIBRARIES}/${library}.def
                          -D ${dll} -l ${KESTAV_MSVC_LIBRARIES}/${library}.lib
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${KESTAV_DLLTOOL} could not make ${library}.lib from ${dll}")
  endif()
endfunction()

kestav_import_library(vcruntime vcruntime140.dll)
kestav_import_library(ucrt ucrtbase.dll)
kestav_import_library(msvcprt msvcp140.dll)
kestav_import_library(user32 user32.dll)
kestav_import_library(version version.dll)
# Windows' kernel32 has no __chkstk; the runtime's static part brings it.
kestav_import_library(kernel32 kernel32.dll __chkstk)

# Only what a binary names: CMake's default list (gdi32, ole32, ...) names
# libraries no binary here uses.
set(CMAKE_C_STANDARD_LIBRARIES "")
set(CMAKE_CXX_STANDARD_LIBRARIES "")
foreach(kind IN ITEMS EXE SHARED MODULE)
  # The STL's headers name msvcprt.lib themselves. No time stamp, and no
  # side-by-side manifest file (nothing here needs one).
  # The folder in quotes: the build may lie in a folder whose name has spaces.
  string(APPEND CMAKE_${kind}_LINKER_FLAGS " \"/LIBPATH:${KESTAV_MSVC_LIBRARIES}\" /Brepro /MANIFEST:NO")
endforeach()

# --- The runtime's static part ----------------------------------------------
set(runtime ${CMAKE_CURRENT_LIST_DIR}/runtime)
add_library(kestav_msvc_runtime STATIC
  ${runtime}/Allocation.cpp
  ${runtime}/ConditionWait.cpp
  ${runtime}/CrtSections.cpp
  ${runtime}/DllEntry.cpp
  ${runtime}/ExeEntry.cpp
  ${runtime}/ExitTable.cpp
  ${runtime}/SecurityCookie.cpp
  ${runtime}/StackProbe.cpp
  ${runtime}/ThreadLocalStorage.cpp
  ${runtime}/ThreadSafeStatics.cpp
  ${runtime}/TypeInfo.cpp)
set_target_properties(kestav_msvc_runtime PROPERTIES CXX_STANDARD 17 OUTPUT_NAME kestav-msvcrt)
target_link_libraries(kestav_msvc_runtime INTERFACE
  ${KESTAV_MSVC_LIBRARIES}/vcruntime.lib
  ${KESTAV_MSVC_LIBRARIES}/ucrt.lib
  ${KESTAV_MSVC_LIBRARIES}/msvcprt.lib
  ${KESTAV_MSVC_LIBRARIES}/kernel32.lib)

# What msvcprt.lib holds beyond its imports, compiled from the STL's own
# sources: only those that a link here asks for (floating point in
# std::from_chars and std::to_chars, std::filesystem, the system error
# messages, the registration of locale facets).
set(stl_sources ${KESTAV_MSVC_STL_DIR}/stl/src)
add_library(kestav_msvcprt_static STATIC
  ${stl_sources}/charconv.cpp
  ${stl_sources}/filesystem.cpp
  ${stl_sources}/locale0_implib.cpp
  ${stl_sources}/syserror_import_lib.cpp
  ${stl_sources}/xcharconv_ryu_tables.cpp
  ${stl_sources}/xcharconv_tables_double.cpp
  ${stl_sources}/xcharconv_tables_float.cpp)
set_target_properties(kestav_msvcprt_static PROPERTIES CXX_STANDARD 20)
target_compile_definitions(kestav_msvcprt_static PRIVATE _DLL _ENFORCE_ONLY_CORE_HEADERS)
# The toolset's private header and newer Windows declarations they expect.
target_include_directories(kestav_msvcprt_static SYSTEM PRIVATE ${CMAKE_CURRENT_LIST_DIR}/stl-src)
target_link_libraries(kestav_msvc_runtime INTERFACE kestav_msvcprt_static)
