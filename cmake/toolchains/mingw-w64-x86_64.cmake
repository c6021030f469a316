# Cross-builds the 64-bit Windows DLL and host with mingw-w64 (posix threads),
# against the universal C runtime, and runs what it builds under Wine.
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

# The old msvcrt's strftime has no %F or %R, so the season lines would come
# out empty: link the universal C runtime instead. The compiler driver's own
# settings (dumped here, then handed back to it at link time) name the
# runtime library it adds; swap that name.
set(KESTAV_UCRT_DRIVER_SETTINGS ${CMAKE_BINARY_DIR}/ucrt-driver-settings.txt)
if(NOT EXISTS ${KESTAV_UCRT_DRIVER_SETTINGS})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpspecs
                  OUTPUT_VARIABLE settings COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "-lmsvcrt" "-lucrt" settings "${settings}")
  file(WRITE ${KESTAV_UCRT_DRIVER_SETTINGS} "${settings}")
endif()
# Every binary links the same runtime, so memory allocated on one side of a
# DLL boundary is freed by the same heap on the other. The module also
# compiles against the universal runtime's headers (_UCRT); the host cannot,
# because the prebuilt libstdc++ was compiled against msvcrt's mbstate_t.
# libgcc, libstdc++ and winpthread go inside each binary, so that the module
# imports only system DLLs and pluginsdk.dll.
set(KESTAV_MINGW_LINK_FLAGS "-specs=${KESTAV_UCRT_DRIVER_SETTINGS} -static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${KESTAV_MINGW_LINK_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${KESTAV_MINGW_LINK_FLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${KESTAV_MINGW_LINK_FLAGS}")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../wine-run.sh)
