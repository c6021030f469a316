# A fixture of the platform's SDK in the build folder: the headers of
# tests/platform-sdk, which have the platform's habits (backslash includes,
# letter case that differs from the files', MSVC's _NODISCARD), an import
# library of MSVC-decorated names made from a .def file, and the platform's
# Dear ImGui as the SDK ships it, imgui_bm.zip, made from the pinned upstream
# copy with the platform's two changes. Used by the build and by the checks'
# scripts (cmake -P), with MSVC_KIT_DLLTOOL set (llvm-dlltool).
#   kestav_fixture_sdk(FOLDER DEF_FILE IMGUI RESULT)  DEF_FILE an absolute path, IMGUI the pinned
#   ImGui's folder; makes FOLDER/include, FOLDER/lib/pluginsdk.lib and FOLDER/imgui_bm.zip; RESULT
#   is set to FOLDER
#   kestav_fixture_imgui_zip(IMGUI STAGING ZIP)  only the zip, its files laid out in STAGING first
get_filename_component(kestav_fixture_headers ${CMAKE_CURRENT_LIST_DIR}/../tests/platform-sdk/include
                       ABSOLUTE)
function(kestav_fixture_sdk folder definition imgui result)
  # The import library made beside the folder, and put in only when it
  # changed: what links it would link again after every configure.
  set(library ${folder}/lib/pluginsdk.lib)
  get_filename_component(parent ${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  execute_process(COMMAND ${MSVC_KIT_DLLTOOL} -m i386:x86-64 -d ${definition} -l ${folder}-pluginsdk.lib
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${MSVC_KIT_DLLTOOL} could not make the fixture's import library from ${definition}")
  endif()
  if(EXISTS ${library})
    file(RENAME ${library} ${folder}-pluginsdk-before.lib)
  endif()
  file(REMOVE_RECURSE ${folder})
  file(COPY ${kestav_fixture_headers} DESTINATION ${folder})
  file(MAKE_DIRECTORY ${folder}/lib)
  if(EXISTS ${folder}-pluginsdk-before.lib)
    file(RENAME ${folder}-pluginsdk-before.lib ${library})
  endif()
  file(COPY_FILE ${folder}-pluginsdk.lib ${library} ONLY_IF_DIFFERENT)
  file(REMOVE ${folder}-pluginsdk.lib)
  kestav_fixture_imgui_zip(${imgui} ${folder}-imgui ${folder}/imgui_bm.zip)
  set(${result} ${folder} PARENT_SCOPE)
endfunction()

# The platform's changes to upstream 1.75 that move what a plug-in compiles:
# one colour more, right after ImGuiCol_CheckMark, and ImGui's vector
# operators for everyone who includes imgui_internal.h. The zip holds, in
# imgui/, the sources and headers a plug-in compiles, the DirectX 11 and
# Win32 backends beside them, and ImGui's licence.
function(kestav_fixture_imgui_zip imgui staging zip)
  file(REMOVE_RECURSE ${staging})
  set(files imgui.cpp imgui_draw.cpp imgui_widgets.cpp imgui_internal.h imstb_rectpack.h
            imstb_textedit.h imstb_truetype.h LICENSE.txt)
  foreach(file IN LISTS files)
    file(COPY ${imgui}/${file} DESTINATION ${staging}/imgui)
  endforeach()
  foreach(file IN ITEMS imgui_impl_dx11.cpp imgui_impl_dx11.h imgui_impl_win32.cpp imgui_impl_win32.h)
    file(COPY ${imgui}/examples/${file} DESTINATION ${staging}/imgui)
    list(APPEND files ${file})
  endforeach()

  file(READ ${imgui}/imgui.h header)
  set(anchor "    ImGuiCol_CheckMark,\n")
  string(REGEX MATCHALL "${anchor}" anchors "${header}")
  list(LENGTH anchors count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${imgui}/imgui.h has not exactly one line \"    ImGuiCol_CheckMark,\" "
                        "to put the platform's colour after: it is not Dear ImGui 1.75")
  endif()
  string(REPLACE "${anchor}" "${anchor}    ImGuiCol_RangeSliderBar,\n" forked "${header}")
  file(WRITE ${staging}/imgui/imgui.h "${forked}")
  file(READ ${imgui}/imconfig.h config)
  file(WRITE ${staging}/imgui/imconfig.h
       "${config}\n//---- The platform's: ImVec2 and ImVec4 operators where imgui_internal.h is included\n"
       "#define IMGUI_DEFINE_MATH_OPERATORS\n")
  list(APPEND files imgui.h imconfig.h)

  # Made anew at each configure, the same bytes each time: the build that
  # unpacks it then compiles nothing again.
  list(TRANSFORM files PREPEND imgui/)
  list(SORT files)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip --mtime=2020-02-10 ${files}
                  WORKING_DIRECTORY ${staging} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not pack the fixture's ${zip}")
  endif()
endfunction()
