# A CMake toolchain file: 64-bit Windows binaries in the MSVC ABI,
# cross-built on Linux with clang-cl and lld-link over Wine's
# MSVC-compatible C and Windows headers. What it builds runs under Wine
# (wine-run.sh beside this file), so ctest works as it does natively.
#
# It only names tools and folders. The C++ standard library and the C
# runtime's static start-up code are not in Wine's headers and libraries:
# the project brings them (the folder with its vcruntime headers goes in
# CLANG_CL_INCLUDE_DIRS).
#
# Inputs, as cache variables (-D or a preset), each passed on to try-compiles:
#   LLVM_TOOLS_SUFFIX      the suffix of the LLVM tools' names: "-22" for
#                          clang-cl-22, lld-link-22, ... (default: the
#                          environment's LLVM_TOOLS_SUFFIX, else that of the
#                          newest clang-cl-N on the PATH, else none)
#   WINE_INCLUDE_DIR       Wine's headers, with msvcrt/ and windows/ in it
#                          (default: /usr/include/wine/wine, Debian's libwine-dev)
#   WINE_LIBRARY_DIR       Wine's 64-bit Windows DLLs and import libraries
#                          (default: /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)
#   CLANG_CL_INCLUDE_DIRS  header folders searched before Wine's (default: none)
# wine-run.sh takes its own, from the environment (WINE_RUN_WINE, ...).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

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

# The header folders, in this order: the project's extra ones, Wine's C
# runtime, Wine's Windows headers. /X ignores the INCLUDE variable of a
# Windows shell (WSL). WINE_UNICODE_NATIVE makes Wine's WCHAR the compiler's
# wchar_t. Every path in quotes: a repository may lie in a folder whose name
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

# Try-compiles link (clang-cl-rules.cmake says how).
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/clang-cl-rules.cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
