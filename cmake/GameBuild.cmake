# The DLL that users put into the game: the module built with MSVC against
# the platform's own SDK, packed as the platform's folder is laid out.

if(NOT MSVC)
  message(FATAL_ERROR
    "KESTAV_PLATFORM_SDK_DIR builds the DLL for the game, which only MSVC can link "
    "against the platform's import library (found: ${CMAKE_CXX_COMPILER_ID}).\n"
    "On Windows with Visual Studio 2022: cmake --workflow --preset game\n"
    "To check from Linux that the source still compiles against a copy of the SDK: "
    "bash scripts/check-platform-sdk.sh SDK_DIR\n"
    "To build and test the plug-in with the stand-in host: cmake --preset dev, "
    "or cmake --preset windows for the mingw-w64 DLL run under Wine.")
endif()
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
  message(FATAL_ERROR "The game loads 64-bit plug-ins only: configure for x64 (-A x64).")
endif()

file(TO_CMAKE_PATH "${KESTAV_PLATFORM_SDK_DIR}" kestav_sdk)
foreach(required IN ITEMS include/bakkesmod/plugin/bakkesmodplugin.h lib/pluginsdk.lib)
  if(NOT EXISTS "${kestav_sdk}/${required}")
    message(FATAL_ERROR
      "${kestav_sdk} is not the platform's SDK: it has no ${required}.\n"
      "The platform installs its SDK in %APPDATA%/bakkesmod/bakkesmod/bakkesmodsdk; "
      "start the game with the platform once, or set KESTAV_PLATFORM_SDK_DIR to a copy.")
  endif()
endforeach()

function(kestav_add_game_module)
  add_library(KestavAutoScreenshot MODULE ${ARGN})
  target_include_directories(KestavAutoScreenshot PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  # The SDK's own warnings are not ours to fix.
  target_include_directories(KestavAutoScreenshot SYSTEM PRIVATE "${kestav_sdk}/include")
  target_link_libraries(KestavAutoScreenshot PRIVATE "${kestav_sdk}/lib/pluginsdk.lib" user32)
  target_compile_options(KestavAutoScreenshot PRIVATE
    /W4      # the high warning level
    /utf-8   # sources and texts are UTF-8
    /EHsc)   # standard C++ exceptions
  set_target_properties(KestavAutoScreenshot PROPERTIES
    PREFIX "" CXX_STANDARD 17 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)

  # Unpacked into the platform's folder (%APPDATA%/bakkesmod/bakkesmod).
  install(TARGETS KestavAutoScreenshot
          RUNTIME DESTINATION plugins LIBRARY DESTINATION plugins)
endfunction()

# The settings page goes to plugins/settings (see the top-level CMakeLists).
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME KestavAutoScreenshot)
set(CPACK_PACKAGE_FILE_NAME KestavAutoScreenshot-${PROJECT_VERSION}-game)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
