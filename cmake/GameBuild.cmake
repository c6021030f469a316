# The DLL that users put into the game: the module built in the MSVC ABI
# against the platform's own SDK, with Visual Studio or with the clang-cl
# toolchain from Linux, packed as the platform's folder is laid out.
#   kestav_game_sdk(FOLDER)          checks that FOLDER is an SDK: include/ and lib/pluginsdk.lib
#   kestav_add_game_module(SOURCES)  the target KestavAutoScreenshot against KESTAV_GAME_SDK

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

function(kestav_game_sdk folder)
  file(TO_CMAKE_PATH "${folder}" sdk)
  foreach(required IN ITEMS include/bakkesmod/plugin/bakkesmodplugin.h lib/pluginsdk.lib)
    if(NOT EXISTS "${sdk}/${required}")
      message(FATAL_ERROR
        "${sdk} is not the platform's SDK: it has no ${required}.\n"
        "The platform installs its SDK in %APPDATA%/bakkesmod/bakkesmod/bakkesmodsdk; "
        "start the game with the platform once, or set KESTAV_PLATFORM_SDK_DIR to a copy.")
    endif()
  endforeach()
  set(KESTAV_GAME_SDK "${sdk}" PARENT_SCOPE)
endfunction()

function(kestav_add_game_module)
  add_library(KestavAutoScreenshot MODULE ${ARGN})
  target_include_directories(KestavAutoScreenshot PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  # The SDK's own warnings are not ours to fix.
  target_include_directories(KestavAutoScreenshot SYSTEM PRIVATE "${KESTAV_GAME_SDK}/include")
  target_link_libraries(KestavAutoScreenshot PRIVATE "${KESTAV_GAME_SDK}/lib/pluginsdk.lib" user32)
  # A std::mutex that works with every 14.x msvcp140.dll players may have,
  # not only 14.40 and later.
  target_compile_definitions(KestavAutoScreenshot PRIVATE _DISABLE_CONSTEXPR_MUTEX_CONSTRUCTOR)
  target_compile_options(KestavAutoScreenshot PRIVATE
    /W4      # the high warning level
    /utf-8   # sources and texts are UTF-8
    /EHsc)   # standard C++ exceptions
  if(KESTAV_WARNINGS_AS_ERRORS)
    target_compile_options(KestavAutoScreenshot PRIVATE /WX)
  endif()
  set_target_properties(KestavAutoScreenshot PROPERTIES
    PREFIX "" CXX_STANDARD 17 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
  if(TARGET kestav_msvc_runtime)
    # clang-cl on Linux: the runtime's static part, and the SDK's includes
    # read as Windows reads them, whatever their letter case.
    target_link_libraries(KestavAutoScreenshot PRIVATE kestav_msvc_runtime)
    include(${PROJECT_SOURCE_DIR}/cmake/msvc/CaseInsensitiveOverlay.cmake)
    set(overlay ${CMAKE_CURRENT_BINARY_DIR}/platform-sdk-overlay.yaml)
    kestav_case_insensitive_overlay("${KESTAV_GAME_SDK}/include" ${overlay})
    target_compile_options(KestavAutoScreenshot PRIVATE /clang:-ivfsoverlay /clang:${overlay})
  endif()
endfunction()
