# The mingw-w64 build's C runtime: the universal C runtime instead of the old
# msvcrt, whose strftime has no %F or %R (the season lines would come out
# empty). Included by the project for Windows builds; sets link flags for the
# whole project and a shim that every target links through kestav_options.

# The driver always adds -lmsvcrt; a folder searched first holds a
# libmsvcrt.a that is the universal runtime's import library, so that name
# resolves to it.
set(kestav_ucrt_folder ${PROJECT_BINARY_DIR}/ucrt-as-runtime)
file(MAKE_DIRECTORY ${kestav_ucrt_folder})
file(CREATE_LINK ${CMAKE_FIND_ROOT_PATH}/lib/libucrt.a ${kestav_ucrt_folder}/libmsvcrt.a SYMBOLIC)

# Every binary links the same runtime, so memory allocated on one side of a
# DLL boundary is freed by the same heap on the other. The module also
# compiles against the universal runtime's headers (_UCRT); the host cannot,
# because the prebuilt libstdc++ was compiled against msvcrt's mbstate_t.
# libgcc, libstdc++ and winpthread go inside each binary, so that the module
# imports only system DLLs and pluginsdk.dll.
foreach(kind IN ITEMS EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS " -L${kestav_ucrt_folder} -static")
endforeach()

# winpthread, built against msvcrt, calls _setjmp, which the universal
# runtime has under another name.
enable_language(ASM)
add_library(kestav_ucrt_compat OBJECT ${CMAKE_CURRENT_LIST_DIR}/UcrtSetjmp.S)
target_sources(kestav_options INTERFACE $<TARGET_OBJECTS:kestav_ucrt_compat>)
