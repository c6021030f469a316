# Dear ImGui for the stand-in world: upstream's pinned commit (cmake/pins.txt),
# which the configure step fetches, or a local copy of that commit. The game
# build never takes it: the game's DLL compiles the platform's own copy from
# its SDK (PlatformImGui.cmake).
#   kestav_pinned_imgui(OUT)   OUT: the pinned copy's folder (imgui.h, the
#                              sources, examples/ with the backends, LICENSE.txt)
# Without a network, name an unpacked copy of that commit (keep its
# LICENSE.txt with it): KESTAV_IMGUI_SOURCE=/path/to/imgui in the environment
# (the presets pass it on), or -DFETCHCONTENT_SOURCE_DIR_IMGUI=/path/to/imgui.
include_guard(GLOBAL)
include(FetchContent)

set(kestav_pins ${CMAKE_CURRENT_LIST_DIR}/pins.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kestav_pins})
# NAME OUT: the value that cmake/pins.txt gives NAME.
function(kestav_pin name out)
  file(STRINGS ${kestav_pins} line REGEX "^${name}=")
  if(NOT line MATCHES "^${name}=([^ ]+)$")
    message(FATAL_ERROR "${kestav_pins} pins no ${name}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

function(kestav_pinned_imgui out)
  kestav_pin(IMGUI_VERSION version)
  kestav_pin(IMGUI_COMMIT commit)
  # A configure without the presets still takes the copy the environment names.
  if(NOT FETCHCONTENT_SOURCE_DIR_IMGUI AND NOT "$ENV{KESTAV_IMGUI_SOURCE}" STREQUAL "")
    set(FETCHCONTENT_SOURCE_DIR_IMGUI "$ENV{KESTAV_IMGUI_SOURCE}" CACHE PATH
        "A local copy of Dear ImGui's pinned commit" FORCE)
  endif()
  if(FETCHCONTENT_SOURCE_DIR_IMGUI AND NOT EXISTS "${FETCHCONTENT_SOURCE_DIR_IMGUI}/imgui.h")
    message(FATAL_ERROR "KESTAV_IMGUI_SOURCE (FETCHCONTENT_SOURCE_DIR_IMGUI) names "
                        "${FETCHCONTENT_SOURCE_DIR_IMGUI}, which is no copy of Dear ImGui (it has no "
                        "imgui.h): name the folder that holds imgui.h, examples/ and LICENSE.txt, or "
                        "leave it unset to fetch the pinned commit ${commit}")
  elseif(NOT FETCHCONTENT_SOURCE_DIR_IMGUI)
    message(STATUS "Fetching Dear ImGui ${version} (${commit}); without a network, set "
                   "KESTAV_IMGUI_SOURCE to an unpacked copy of that commit")
  endif()
  FetchContent_Declare(imgui
    GIT_REPOSITORY https://github.com/ocornut/imgui.git
    GIT_TAG ${commit}
    # ImGui has no build of its own: the project names the sources it takes.
    SOURCE_SUBDIR no-cmake-project-here)
  FetchContent_MakeAvailable(imgui)
  set(folder ${imgui_SOURCE_DIR})
  file(STRINGS ${folder}/imgui.h version_line REGEX "^#define IMGUI_VERSION ")
  if(NOT version_line MATCHES "\"${version}\"" OR NOT EXISTS ${folder}/LICENSE.txt
     OR NOT EXISTS ${folder}/examples/imgui_impl_opengl3.cpp)
    message(FATAL_ERROR "${folder} is not the pinned commit ${commit} of Dear ImGui ${version} "
                        "(imgui.h of version ${version}, examples/ and its LICENSE.txt)")
  endif()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()
