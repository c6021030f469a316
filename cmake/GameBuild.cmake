# The DLL that users put into the game: the module built in the MSVC ABI
# against the platform's own SDK, with Visual Studio or with the clang-cl
# toolchain from Linux, packed as the platform's folder is laid out.
#   kestav_game_sdk(FOLDER)          checks that FOLDER is an SDK: include/, lib/pluginsdk.lib and
#                                    the platform's Dear ImGui, imgui_bm.zip, which it unpacks into
#                                    the build folder (KESTAV_GAME_IMGUI_DIR)
#   kestav_add_game_module(SOURCES)  the target KestavAutoScreenshot against KESTAV_GAME_SDK, with
#                                    that ImGui compiled in (the target game_imgui)

if(NOT MSVC)
  message(FATAL_ERROR
    "KESTAV_PLATFORM_SDK_DIR builds the DLL for the game, which links only in the MSVC ABI "
    "against the platform's import library (found: ${CMAKE_CXX_COMPILER_ID}).\n"
    "On Linux (Debian or WSL): KESTAV_PLATFORM_SDK_DIR=/path/to/bakkesmodsdk "
    "cmake --workflow --preset game-linux\n"
    "On Windows with Visual Studio 2022: cmake --workflow --preset game\n"
    "To build and test the plug-in with the stand-in host: cmake --preset dev, "
    "or cmake --preset windows for the Windows build run under Wine.")
endif()
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
  message(FATAL_ERROR "The game loads 64-bit plug-ins only: configure for x64 (-A x64).")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/PlatformSdk.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/PlatformImGui.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/MsvcOptions.cmake)
function(kestav_game_sdk folder)
  file(TO_CMAKE_PATH "${folder}" sdk)
  kestav_platform_sdk_problem("${sdk}" problem)
  if(problem)
    message(FATAL_ERROR
      "${problem}.\n"
      "The platform installs its SDK in %APPDATA%/bakkesmod/bakkesmod/bakkesmodsdk; "
      "start the game with the platform once, or set KESTAV_PLATFORM_SDK_DIR to a copy.")
  endif()
  set(imgui ${PROJECT_BINARY_DIR}/platform-imgui)
  kestav_platform_imgui("${sdk}" ${imgui} problem)
  if(problem)
    message(FATAL_ERROR
      "${problem}.\n"
      "The platform's SDK folder holds its imgui_bm.zip beside include/ and lib/: take the whole "
      "folder as the platform installed it.")
  endif()
  # A zip changed in the SDK is unpacked and checked anew.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${sdk}/imgui_bm.zip")
  set(KESTAV_GAME_SDK "${sdk}" PARENT_SCOPE)
  set(KESTAV_GAME_IMGUI_DIR ${imgui}/imgui PARENT_SCOPE)
endfunction()

enable_language(RC)

# The platform's ImGui, compiled as the module's own sources are, into the
# DLL (object files, of which the linker keeps what the module calls): not
# with our warnings, theirs not being ours to fix; without ImGui's default
# IME calls, which would make the DLL import imm32 and which a plug-in
# drawing into the platform's context never makes.
function(kestav_add_game_imgui)
  list(TRANSFORM KESTAV_PLATFORM_IMGUI_SOURCES PREPEND ${KESTAV_GAME_IMGUI_DIR}/ OUTPUT_VARIABLE sources)
  add_library(game_imgui OBJECT ${sources})
  target_include_directories(game_imgui SYSTEM PUBLIC ${KESTAV_GAME_IMGUI_DIR})
  target_compile_definitions(game_imgui PRIVATE IMGUI_DISABLE_WIN32_DEFAULT_IME_FUNCTIONS
                                                ${KESTAV_MSVC_DEFINITIONS})
  target_compile_options(game_imgui PRIVATE $<$<COMPILE_LANGUAGE:CXX>:/w>)
  foreach(option IN LISTS KESTAV_MSVC_CXX_OPTIONS ITEMS /Z7)
    target_compile_options(game_imgui PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${option}>)
  endforeach()
  set_target_properties(game_imgui PROPERTIES
    CXX_STANDARD 17 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF CXX_CLANG_TIDY "")
  if(MSVC_KIT_DIR)
    # Its symbols name its files under a fixed folder, as the module's do.
    foreach(option IN ITEMS -gno-codeview-command-line -fdebug-compilation-dir=.
                            "-ffile-prefix-map=${KESTAV_GAME_IMGUI_DIR}=platform-imgui")
      target_compile_options(game_imgui PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:/clang:${option}>")
    endforeach()
  endif()
endfunction()

function(kestav_add_game_module)
  # The version resource: the name, the version and its four numbers from
  # the made Version.h.
  set(resource ${PROJECT_SOURCE_DIR}/source/KestavAutoScreenshot/KestavAutoScreenshot.rc)
  add_library(KestavAutoScreenshot MODULE ${ARGN} ${resource})
  # The module compiles with its own folder and the SDK, nothing else.
  target_include_directories(KestavAutoScreenshot PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  # The SDK's own warnings are not ours to fix.
  target_include_directories(KestavAutoScreenshot SYSTEM PRIVATE "${KESTAV_GAME_SDK}/include")
  # The SDK's import library from a copy at one place in the build folder:
  # the symbols name each library by its path, which is then the same
  # wherever the SDK lies.
  configure_file("${KESTAV_GAME_SDK}/lib/pluginsdk.lib" ${PROJECT_BINARY_DIR}/platform-sdk-lib/pluginsdk.lib
                 COPYONLY)
  target_link_libraries(KestavAutoScreenshot PRIVATE ${PROJECT_BINARY_DIR}/platform-sdk-lib/pluginsdk.lib)
  target_link_libraries(KestavAutoScreenshot PRIVATE user32 advapi32 shell32 ole32)
  # The platform's ImGui: compiled in, and its headers on the plug-in's path
  # as the SDK's are, system headers.
  kestav_add_game_imgui()
  target_link_libraries(KestavAutoScreenshot PRIVATE game_imgui)
  target_compile_definitions(KestavAutoScreenshot PRIVATE ${KESTAV_MSVC_DEFINITIONS})
  foreach(option IN LISTS KESTAV_MSVC_WARNING_LEVEL KESTAV_MSVC_CXX_OPTIONS)
    target_compile_options(KestavAutoScreenshot PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${option}>)
  endforeach()
  if(KESTAV_WARNINGS_AS_ERRORS)
    target_compile_options(KestavAutoScreenshot PRIVATE $<$<COMPILE_LANGUAGE:CXX>:/WX>)
  endif()
  # Symbols for crash reports: a PDB beside the DLL (shipped apart from it),
  # which the DLL names without a folder, so that no path of the machine
  # that built it is in it and two builds of one commit stay byte-identical.
  # /DEBUG would turn off the linker's removal and folding of unused code:
  # they stay on, so the code is that of a build without symbols.
  target_compile_options(KestavAutoScreenshot PRIVATE $<$<COMPILE_LANGUAGE:CXX>:/Z7>)
  target_link_options(KestavAutoScreenshot PRIVATE
    /DEBUG /OPT:REF /OPT:ICF /PDBALTPATH:KestavAutoScreenshot.pdb)
  set_target_properties(KestavAutoScreenshot PROPERTIES PDB_NAME KestavAutoScreenshot)
  set_target_properties(KestavAutoScreenshot PROPERTIES
    PREFIX "" CXX_STANDARD 17 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
  if(MSVC_KIT_DIR)
    # The cross kit on Linux: the SDK's includes read as Windows reads
    # them, whatever their letter case.
    include(${PROJECT_SOURCE_DIR}/cmake/CaseInsensitiveOverlay.cmake)
    set(overlay ${CMAKE_CURRENT_BINARY_DIR}/platform-sdk-overlay.yaml)
    kestav_case_insensitive_overlay("${KESTAV_GAME_SDK}/include" ${overlay})
    # CMake hands the overlay to clang-cl for every compilation in the
    # module's folder.
    set(CMAKE_CLANG_VFS_OVERLAY ${overlay} PARENT_SCOPE)
    # The symbols hold no path of this machine, so the PDB, and the DLL whose
    # build id is the PDB's hash, are the same from any folder: no command
    # line or working folder in them, the SDK's folder under a fixed name
    # (the kit maps the STL's), and relative paths made absolute against a
    # fixed folder.
    foreach(option IN ITEMS -gno-codeview-command-line -fdebug-compilation-dir=.
                            "-ffile-prefix-map=${KESTAV_GAME_SDK}=platform-sdk")
      target_compile_options(KestavAutoScreenshot PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:/clang:${option}>")
    endforeach()
    target_link_options(KestavAutoScreenshot PRIVATE "/PDBSOURCEPATH:C:\\kestav")
  endif()
endfunction()
