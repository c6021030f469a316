# Cross-builds 64-bit Windows binaries in the MSVC ABI from Linux, as the
# game's modules are: clang-cl, lld-link and Microsoft's STL over Wine's
# MSVC-compatible C and Windows headers, with our own headers for what those
# lack. Runs what it builds under Wine. Only names tools and folders: the
# STL (a pinned dependency), the runtime's static part and the import
# libraries come from cmake/msvc/MsvcRuntime.cmake.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

# Version 22: the pinned STL refuses older compilers. Debian's unversioned
# names are version 14.
set(KESTAV_LLVM_SUFFIX -22)
set(CMAKE_C_COMPILER clang-cl${KESTAV_LLVM_SUFFIX})
set(CMAKE_CXX_COMPILER clang-cl${KESTAV_LLVM_SUFFIX})
set(CMAKE_LINKER lld-link${KESTAV_LLVM_SUFFIX})
set(CMAKE_AR llvm-lib${KESTAV_LLVM_SUFFIX})
set(CMAKE_RC_COMPILER llvm-rc${KESTAV_LLVM_SUFFIX})
set(CMAKE_MT llvm-mt${KESTAV_LLVM_SUFFIX})

# The header folders, searched in this order after the project's own:
# ours (vcruntime and the gaps in Wine's headers), Wine's C runtime, Wine's
# Windows headers. /X ignores the INCLUDE variable of a Windows shell (WSL).
# WINE_UNICODE_NATIVE makes Wine's WCHAR the compiler's wchar_t.
# Every path in quotes: a repository may lie in a folder whose name has
# spaces ("My Projects", common on Windows and so in WSL).
get_filename_component(KESTAV_MSVC_HEADERS ${CMAKE_CURRENT_LIST_DIR}/../msvc/include ABSOLUTE)
set(KESTAV_WINE_HEADERS /usr/include/wine/wine)
foreach(language IN ITEMS C CXX)
  set(CMAKE_${language}_FLAGS_INIT
    "/X -imsvc \"${KESTAV_MSVC_HEADERS}\" -imsvc \"${KESTAV_WINE_HEADERS}/msvcrt\" -imsvc \"${KESTAV_WINE_HEADERS}/windows\" -DWINE_UNICODE_NATIVE")
endforeach()

# The compiler checks compile without linking: the start-up code is built
# by the project itself. There is only the release runtime.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_TRY_COMPILE_CONFIGURATION Release)
set(CMAKE_MSVC_RUNTIME_LIBRARY MultiThreadedDLL)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../wine-run.sh)
