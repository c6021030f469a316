# A CMake toolchain file: 64-bit Windows programs and DLLs in the MSVC ABI
# (Microsoft's STL, the Visual C++ 2015-2022 runtime DLLs), cross-built on
# Linux with clang-cl and lld-link, and run under Wine.
#
# This folder is the whole kit; copy it as it is. README.md beside this file
# says what it gives, what does not link and how to run its tests. Use:
#   cmake -S SRC -B BUILD --toolchain /path/to/clang-cl-kit/clang-cl-x86_64.cmake
#         [-DFETCHCONTENT_SOURCE_DIR_MSVC_STL=/path/to/STL]
#   cmake --build BUILD && ctest --test-dir BUILD
# A plain add_executable() or add_library(... SHARED) then builds a program
# or DLL that runs as Visual Studio's /MD builds do; check_cxx_source_compiles()
# and the other feature checks compile and link as the project's targets do.
#
# What it needs (Debian 12 packages):
#   clang-22 lld-22 llvm-22   the compiler, linker, librarian and LLVM tools of
#                             the pinned version (pins.txt: LLVM_VERSION)
#   libwine-dev               Wine's MSVC-compatible C and Windows headers
#   wine64                    Wine's DLLs, from which the import libraries are
#                             made, and Wine itself to run what is built
#   git                       to fetch Microsoft's STL, unless a copy is named
#
# Inputs, as cache variables (-D or a preset); the first four are passed on
# to try-compiles:
#   LLVM_TOOLS_SUFFIX      the suffix of the LLVM tools' names: "-22" for
#                          clang-cl-22, lld-link-22, ... (default: the
#                          environment's LLVM_TOOLS_SUFFIX, else that of the
#                          newest clang-cl-N on the PATH, else none)
#   WINE_INCLUDE_DIR       Wine's headers, with msvcrt/ and windows/ in it
#                          (default: /usr/include/wine/wine, Debian's libwine-dev)
#   WINE_LIBRARY_DIR       Wine's 64-bit Windows DLLs and import libraries
#                          (default: /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)
#   CLANG_CL_INCLUDE_DIRS  header folders searched after the STL's and the kit's,
#                          before Wine's (default: none)
#   FETCHCONTENT_SOURCE_DIR_MSVC_STL
#                          a local copy of Microsoft's STL at the pinned commit
#                          (pins.txt: MSVC_STL_COMMIT; the folder holding stl/,
#                          LICENSE.txt and NOTICE.txt). Unset, the first
#                          configure fetches that commit from GitHub.
#   MSVC_KIT_IMPORT_LIBRARIES
#                          the system DLLs to make import libraries for, by
#                          name (default: user32;version;advapi32;shell32;ole32;
#                          gdi32); kernel32 and the runtime's are always made
#
# What it provides, once project() has run (MsvcKit.cmake, which this file
# names as CMAKE_PROJECT_INCLUDE; a project with an include of its own
# includes MsvcKit.cmake from it):
#   - Microsoft's STL headers, and the vcruntime headers and the few UCRT
#     declarations it expects that Wine's headers lack (include/);
#   - import libraries made from Wine's DLLs: vcruntime.lib, ucrt.lib,
#     msvcprt.lib (with msvcp140_atomic_wait's, _1's and _2's),
#     kernel32.lib and those named above, found by name
#     (target_link_libraries(app PRIVATE user32)) through link.sh, the
#     linker launcher, which keeps this machine's folders out of the PDBs;
#   - the start-up code and the rest of the static part of Microsoft's runtime
#     (runtime/: DLL and program entries, operator new, the stack cookie and
#     probe, thread-safe statics, TLS), built at configure time and linked
#     into every program and DLL of the project (after the target's own
#     libraries, at the end of the configure step) and into every
#     try-compile, with the runtime DLLs' import libraries;
#   - MSVC_KIT_LIBRARY_DIR (the import libraries), MSVC_KIT_STL_DIR (the STL),
#     MSVC_KIT_STARTUP_LIBRARY (the start-up code's library), and
#     MSVC_KIT_READOBJ and MSVC_KIT_DLLTOOL (llvm-readobj, llvm-dlltool).
#
# Running: CMAKE_CROSSCOMPILING_EMULATOR is wine-run.sh beside this file, so
# add_test(NAME t COMMAND app) runs app under Wine in ctest. Its prefix is
# /tmp/wine-run-$UID, shared by every build of one user and made on first use
# (about 20 s); set WINE_RUN_PREFIX in the test's environment for another.
# WINE_RUN_FAKETIME=INSTANT runs the program with Windows' clock at that UTC
# instant (Debian: faketime). wine-run.sh's own header says the rest.
#
# The build folder's path may hold spaces, brackets and cmd's special
# characters, but no %: it is refused at configure.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

# LLVM's tools write an output through a temporary file named after it, and
# read each % in that name as a place for a random character (llvm-dlltool
# says only "No such file or directory"); cmd, through which wine-run.sh runs
# what is built, reads a % as the start of a variable.
if(CMAKE_BINARY_DIR MATCHES "%")
  message(FATAL_ERROR "The build folder ${CMAKE_BINARY_DIR} has a % in its path, which the cross "
                      "kit cannot build in: LLVM's tools read a % in an output's path as a place for a "
                      "random character, and cmd under Wine as the start of a variable. Choose a build "
                      "folder whose path has no %.")
endif()

set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
  LLVM_TOOLS_SUFFIX WINE_INCLUDE_DIR WINE_LIBRARY_DIR CLANG_CL_INCLUDE_DIRS)

if(NOT DEFINED LLVM_TOOLS_SUFFIX AND DEFINED ENV{LLVM_TOOLS_SUFFIX})
  set(LLVM_TOOLS_SUFFIX "$ENV{LLVM_TOOLS_SUFFIX}" CACHE STRING "Suffix of the LLVM tools' names, e.g. -22")
elseif(NOT DEFINED LLVM_TOOLS_SUFFIX)
  # Debian installs each LLVM version's tools with its number as a suffix,
  # and the unversioned names are its default version, often older.
  set(newest "")
  string(REPLACE ":" ";" path "$ENV{PATH}")
  foreach(folder IN LISTS path)
    file(GLOB versioned LIST_DIRECTORIES false "${folder}/clang-cl-[0-9]*")
    foreach(program IN LISTS versioned)
      if(program MATCHES "clang-cl-([0-9]+)$")
        if(newest STREQUAL "" OR CMAKE_MATCH_1 GREATER newest)
          set(newest ${CMAKE_MATCH_1})
        endif()
      endif()
    endforeach()
  endforeach()
  if(newest STREQUAL "")
    set(LLVM_TOOLS_SUFFIX "" CACHE STRING "Suffix of the LLVM tools' names, e.g. -22")
  else()
    set(LLVM_TOOLS_SUFFIX "-${newest}" CACHE STRING "Suffix of the LLVM tools' names, e.g. -22")
  endif()
endif()
set(WINE_INCLUDE_DIR /usr/include/wine/wine CACHE PATH "Wine's headers (msvcrt/, windows/)")
set(WINE_LIBRARY_DIR /usr/lib/x86_64-linux-gnu/wine/x86_64-windows CACHE PATH
    "Wine's 64-bit Windows DLLs and import libraries")
set(CLANG_CL_INCLUDE_DIRS "" CACHE STRING "Header folders searched before Wine's")

# TOOL: where the LLVM tool of that name is, or a stop that says what to set.
function(llvm_tool variable tool)
  find_program(${variable} NAMES ${tool}${LLVM_TOOLS_SUFFIX})
  if(NOT ${variable})
    message(FATAL_ERROR
      "${tool}${LLVM_TOOLS_SUFFIX} is not on the PATH: install LLVM's tools (Debian: clang, lld and "
      "llvm of one version) or set LLVM_TOOLS_SUFFIX to the suffix of the ones you have, e.g. -22")
  endif()
endfunction()
llvm_tool(CMAKE_C_COMPILER clang-cl)
llvm_tool(CMAKE_CXX_COMPILER clang-cl)
llvm_tool(CMAKE_LINKER lld-link)
llvm_tool(CMAKE_AR llvm-lib)
llvm_tool(CMAKE_RC_COMPILER llvm-rc)
llvm_tool(CMAKE_MT llvm-mt)

foreach(folder IN ITEMS "${WINE_INCLUDE_DIR}/msvcrt" "${WINE_INCLUDE_DIR}/windows")
  if(NOT IS_DIRECTORY "${folder}")
    message(FATAL_ERROR "${folder} is missing: install Wine's headers (Debian: libwine-dev) or set "
                        "WINE_INCLUDE_DIR to the folder that holds msvcrt/ and windows/")
  endif()
endforeach()

# The header folders, in this order: the caller's extra ones, Wine's C
# runtime, Wine's Windows headers (MsvcKit.cmake puts the STL's and the
# kit's own before Wine's). /X ignores the INCLUDE variable of a Windows
# shell (WSL). WINE_UNICODE_NATIVE makes Wine's WCHAR the compiler's
# wchar_t. Every path in quotes: a source may lie in a folder whose name
# has spaces ("My Projects", common on Windows and so in WSL).
set(flags "/X")
foreach(folder IN LISTS CLANG_CL_INCLUDE_DIRS ITEMS "${WINE_INCLUDE_DIR}/msvcrt" "${WINE_INCLUDE_DIR}/windows")
  string(APPEND flags " -imsvc \"${folder}\"")
endforeach()
foreach(language IN ITEMS C CXX)
  set(CMAKE_${language}_FLAGS_INIT "${flags} -DWINE_UNICODE_NATIVE")
endforeach()
set(CMAKE_MSVC_RUNTIME_LIBRARY MultiThreadedDLL)
# There is only the release runtime.
set(CMAKE_TRY_COMPILE_CONFIGURATION Release)

# How try-compiles link (TryCompileRules.cmake says why).
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/TryCompileRules.cmake)
# The STL, the import libraries and the runtime's static part, brought in
# when the project's languages are enabled.
set(CMAKE_PROJECT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/MsvcKit.cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
