# Cross-builds the 64-bit Windows DLL and host with mingw-w64 (posix threads)
# and runs what it builds under Wine. Only names the tools: the choice of C
# runtime lives in cmake/windows/UniversalCRuntime.cmake.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KESTAV_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KESTAV_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESTAV_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KESTAV_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KESTAV_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../wine-run.sh)
