# The platform's own Dear ImGui, which its SDK ships as imgui_bm.zip (folder
# imgui/): upstream 1.75 with one more colour, ImGuiCol_RangeSliderBar, so
# that ImGuiCol_COUNT is 49 where upstream's is 48 and every later field of
# the style and the context lies elsewhere. The game's DLL draws into the
# platform's context, so it compiles exactly that copy: the checks of it
# live here, for the game build and for scripts/check-platform-sdk.sh.
#   kestav_platform_imgui(SDK FOLDER OUT)  unpacks SDK/imgui_bm.zip into FOLDER
#                                          (FOLDER/imgui), anew when the zip
#                                          changed; OUT: why it is not the
#                                          platform's ImGui, or empty
# As a script, it prints that reason, or nothing:
#   cmake -DSDK=FOLDER -DFOLDER=scratch-folder -P cmake/PlatformImGui.cmake
include_guard(GLOBAL)
# As a script too, the project's CMake.
cmake_policy(VERSION 3.25)

# The colours of the platform's ImGuiCol_ enum, and the sources a plug-in
# compiles from the zip.
set(KESTAV_PLATFORM_IMGUI_COLOURS 49)
set(KESTAV_PLATFORM_IMGUI_SOURCES imgui.cpp imgui_draw.cpp imgui_widgets.cpp)

# HEADER OUT: how many colours imgui.h's ImGuiCol_ enum has before
# ImGuiCol_COUNT, or a sentence saying why they cannot be counted.
function(kestav_imgui_colour_count header out)
  file(READ "${header}" text)
  # Comments name colours too.
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  if(NOT text MATCHES "enum[ \t\r\n]+ImGuiCol_[ \t\r\n]*{([^}]*)}")
    set(${out} "it declares no enum ImGuiCol_" PARENT_SCOPE)
    return()
  endif()
  set(body "${CMAKE_MATCH_1}")
  string(FIND "${body}" "ImGuiCol_COUNT" at)
  if(at EQUAL -1)
    set(${out} "its enum ImGuiCol_ has no ImGuiCol_COUNT" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${body}" 0 ${at} body)
  if(body MATCHES "[=#]")
    set(${out} "its enum ImGuiCol_ gives values or conditions before ImGuiCol_COUNT" PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCHALL "ImGuiCol_[A-Za-z0-9_]+" colours "${body}")
  list(LENGTH colours count)
  set(${out} ${count} PARENT_SCOPE)
endfunction()

function(kestav_platform_imgui sdk folder out)
  get_filename_component(zip "${sdk}/imgui_bm.zip" ABSOLUTE)
  get_filename_component(folder "${folder}" ABSOLUTE)
  set(what "the platform's own Dear ImGui, which the game's DLL compiles to draw into the platform's context")
  if(NOT EXISTS "${zip}" OR IS_DIRECTORY "${zip}")
    set(${out} "${sdk} has no imgui_bm.zip, ${what}" PARENT_SCOPE)
    return()
  endif()
  file(SHA256 "${zip}" hash)
  set(stamp "${folder}/imgui_bm.zip.sha256")
  set(listing "${folder}/imgui_bm.zip.files")
  set(unpacked "")
  if(EXISTS "${stamp}")
    file(READ "${stamp}" unpacked)
  endif()
  if(NOT unpacked STREQUAL hash)
    # Unpacked aside, then only the files whose bytes changed are written,
    # dated now: a file the new zip holds unchanged is not compiled again,
    # and a changed one is, whatever date the zip gives it.
    set(fresh "${folder}/.unpacking")
    file(REMOVE_RECURSE "${fresh}")
    file(MAKE_DIRECTORY "${fresh}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${zip}" WORKING_DIRECTORY "${fresh}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
      file(REMOVE_RECURSE "${fresh}")
      string(STRIP "${output}" output)
      set(${out} "${zip} cannot be unpacked (${output}): it should be ${what}" PARENT_SCOPE)
      return()
    endif()
    # What the zip holds, and what the last one held (no globbing: the
    # folder's path may hold brackets).
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf "${zip}" OUTPUT_VARIABLE after
                    RESULT_VARIABLE status)
    string(REGEX REPLACE "\n$" "" after "${after}")
    string(REPLACE "\n" ";" after "${after}")
    list(FILTER after EXCLUDE REGEX "/$")
    set(before "")
    if(EXISTS "${listing}")
      file(STRINGS "${listing}" before)
    endif()
    foreach(file IN LISTS before)
      if(NOT file IN_LIST after)
        file(REMOVE "${folder}/${file}")
      endif()
    endforeach()
    foreach(file IN LISTS after)
      get_filename_component(parent "${folder}/${file}" DIRECTORY)
      file(MAKE_DIRECTORY "${parent}")
      file(COPY_FILE "${fresh}/${file}" "${folder}/${file}" ONLY_IF_DIFFERENT)
    endforeach()
    file(REMOVE_RECURSE "${fresh}")
    list(JOIN after "\n" files)
    file(WRITE "${listing}" "${files}\n")
    file(WRITE "${stamp}" "${hash}")
  endif()
  foreach(file IN ITEMS imgui.h ${KESTAV_PLATFORM_IMGUI_SOURCES})
    if(NOT EXISTS "${folder}/imgui/${file}")
      set(${out} "${zip} has no imgui/${file}: it should be ${what}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  kestav_imgui_colour_count("${folder}/imgui/imgui.h" count)
  if(NOT count MATCHES "^[0-9]+$")
    set(${out} "${zip}'s imgui/imgui.h cannot be read as the platform's: ${count}" PARENT_SCOPE)
  elseif(NOT count EQUAL KESTAV_PLATFORM_IMGUI_COLOURS)
    string(CONCAT problem
      "${zip}'s imgui/imgui.h has ${count} colours (ImGuiCol_COUNT is ${count}) where the platform's "
      "has ${KESTAV_PLATFORM_IMGUI_COLOURS}: it is not the platform's Dear ImGui (upstream 1.75 has "
      "48; the platform's adds ImGuiCol_RangeSliderBar), and a DLL compiled from it would read the "
      "platform's context at the wrong places")
    set(${out} "${problem}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  kestav_platform_imgui("${SDK}" "${FOLDER}" problem)
  if(problem)
    message(NOTICE "${problem}")
  endif()
endif()
