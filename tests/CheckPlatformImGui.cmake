# The platform's Dear ImGui in an SDK folder, imgui_bm.zip, as the game build
# checks it: zips that are not the platform's, each refused in words that
# name the cause by the check that scripts/check-platform-sdk.sh runs, and
# the game build's configure stopping on two of them (upstream's imgui.h, no
# zip at all); the fixture's zip passes.
#   -DSOURCE=project folder -DWORK=scratch folder -DFIXTURE_SDK=the fixture SDK
#   -DPINNED=the pinned upstream ImGui's folder -DTOOLCHAIN=the cross kit's toolchain file
#   -DSTL=the STL's folder -DLLVM_TOOLS_SUFFIX=suffix of the LLVM tools

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
set(sdk ${WORK}/sdk)
file(COPY ${FIXTURE_SDK}/include ${FIXTURE_SDK}/lib DESTINATION ${sdk})
set(fixture_files ${WORK}/fixture-files)
file(MAKE_DIRECTORY ${fixture_files})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${FIXTURE_SDK}/imgui_bm.zip
                WORKING_DIRECTORY ${fixture_files} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the fixture's imgui_bm.zip does not unpack")
endif()

# KIND: the SDK's imgui_bm.zip made as KIND says.
function(make_zip kind)
  set(files ${WORK}/files-${kind})
  file(REMOVE_RECURSE ${files} ${sdk}/imgui_bm.zip)
  file(COPY ${fixture_files}/imgui DESTINATION ${files})
  if(kind STREQUAL "missing")
    return()
  elseif(kind STREQUAL "not-a-zip")
    file(WRITE ${sdk}/imgui_bm.zip "not a zip")
    return()
  elseif(kind STREQUAL "upstream")
    file(COPY ${PINNED}/imgui.h DESTINATION ${files}/imgui)
  elseif(kind STREQUAL "no-widgets")
    file(REMOVE ${files}/imgui/imgui_widgets.cpp)
  elseif(kind STREQUAL "two-more-colours")
    file(READ ${files}/imgui/imgui.h header)
    string(REPLACE "    ImGuiCol_RangeSliderBar,\n" "    ImGuiCol_RangeSliderBar,\n    ImGuiCol_Extra,\n"
                   header "${header}")
    file(WRITE ${files}/imgui/imgui.h "${header}")
  elseif(kind STREQUAL "colours-commented-out")
    # A colour in a comment is no colour: upstream's count with one written
    # in a comment is still upstream's.
    file(READ ${PINNED}/imgui.h header)
    string(REPLACE "    ImGuiCol_CheckMark,\n" "    ImGuiCol_CheckMark,\n    // ImGuiCol_RangeSliderBar,\n"
                   header "${header}")
    file(WRITE ${files}/imgui/imgui.h "${header}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${sdk}/imgui_bm.zip --format=zip imgui
                  WORKING_DIRECTORY ${files} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not pack the ${kind} zip")
  endif()
endfunction()

# KIND, then the regex the check's words match (empty: it passes).
set(cases
  "fixture|"
  "missing|sdk has no imgui_bm.zip, the platform's own Dear ImGui"
  "not-a-zip|imgui_bm.zip cannot be unpacked"
  "upstream|imgui_bm.zip's imgui/imgui.h has 48 colours [(]ImGuiCol_COUNT is 48[)] where the platform's has 49"
  "two-more-colours|imgui.h has 50 colours"
  "colours-commented-out|imgui.h has 48 colours"
  "no-widgets|imgui_bm.zip has no imgui/imgui_widgets.cpp")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 kind)
  list(LENGTH case fields)
  set(expect "")
  if(fields GREATER 1)
    list(GET case 1 expect)
  endif()
  make_zip(${kind})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DSDK=${sdk} -DFOLDER=${WORK}/unpacked-${kind}
            -P ${SOURCE}/cmake/PlatformImGui.cmake
    OUTPUT_VARIABLE output ERROR_VARIABLE words RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${kind}: the check itself failed (status ${status}):\n${words}")
  endif()
  string(REGEX REPLACE "[ \n]+" " " words "${words}")
  if(expect STREQUAL "" AND NOT words STREQUAL "")
    message(FATAL_ERROR "${kind}: the check refused the fixture's zip:\n${words}")
  elseif(NOT expect STREQUAL "" AND NOT words MATCHES "${expect}")
    message(FATAL_ERROR "${kind}: the check's words lack /${expect}/:\n${words}")
  endif()
endforeach()

# The game build's configure, in one build folder, so that the toolchain's
# checks run once: it stops before any target, naming the cause.
foreach(kind IN ITEMS missing upstream)
  make_zip(${kind})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/game-build --toolchain ${TOOLCHAIN}
            -DCMAKE_BUILD_TYPE=Release -DLLVM_TOOLS_SUFFIX=${LLVM_TOOLS_SUFFIX}
            -DFETCHCONTENT_SOURCE_DIR_MSVC_STL=${STL} -DKESTAV_GAME_ONLY=ON
            -DKESTAV_PLATFORM_SDK_DIR=${sdk}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(status EQUAL 0)
    message(FATAL_ERROR "${kind}: the game build configured:\n${output}")
  endif()
  string(REGEX REPLACE "[ \n]+" " " errors "${errors}")
  if(kind STREQUAL "missing")
    set(expect "sdk has no imgui_bm.zip, the platform's own Dear ImGui, which the game's DLL compiles")
  else()
    set(expect "imgui.h has 48 colours [(]ImGuiCol_COUNT is 48[)] where the platform's has 49: it is not the platform's Dear ImGui")
  endif()
  if(NOT errors MATCHES "${expect}")
    message(FATAL_ERROR "${kind}: the game build's refusal lacks /${expect}/:\n${errors}")
  endif()
endforeach()
