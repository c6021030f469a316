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
# out empty: link the universal C runtime instead. The driver always adds
# -lmsvcrt; a folder searched first holds a libmsvcrt.a that is the universal
# runtime's import library, so that name resolves to it.
set(KESTAV_UCRT_FOLDER ${CMAKE_BINARY_DIR}/ucrt-as-runtime)
file(MAKE_DIRECTORY ${KESTAV_UCRT_FOLDER})
file(CREATE_LINK /usr/${KESTAV_MINGW_PREFIX}/lib/libucrt.a ${KESTAV_UCRT_FOLDER}/libmsvcrt.a
     SYMBOLIC)
# Every binary links the same runtime, so memory allocated on one side of a
# DLL boundary is freed by the same heap on the other. The module also
# compiles against the universal runtime's headers (_UCRT); the host cannot,
# because the prebuilt libstdc++ was compiled against msvcrt's mbstate_t.
# libgcc, libstdc++ and winpthread go inside each binary, so that the module
# imports only system DLLs and pluginsdk.dll.
set(KESTAV_MINGW_LINK_FLAGS "-L${KESTAV_UCRT_FOLDER} -static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${KESTAV_MINGW_LINK_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${KESTAV_MINGW_LINK_FLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${KESTAV_MINGW_LINK_FLAGS}")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../wine-run.sh)
