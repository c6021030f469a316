# A fixture of the platform's SDK in the build folder: the headers of
# tests/platform-sdk, which have the platform's habits (backslash includes,
# letter case that differs from the files', MSVC's _NODISCARD), and an import
# library of MSVC-decorated names made from a .def file. Used by the build
# and by the checks' scripts (cmake -P), with MSVC_KIT_DLLTOOL set (llvm-dlltool).
#   kestav_fixture_sdk(FOLDER DEF_FILE RESULT)  DEF_FILE an absolute path;  makes FOLDER/include and
#   FOLDER/lib/pluginsdk.lib; RESULT is set to FOLDER
get_filename_component(kestav_fixture_headers ${CMAKE_CURRENT_LIST_DIR}/../tests/platform-sdk/include
                       ABSOLUTE)
function(kestav_fixture_sdk folder definition result)
  file(REMOVE_RECURSE ${folder})
  file(COPY ${kestav_fixture_headers} DESTINATION ${folder})
  file(MAKE_DIRECTORY ${folder}/lib)
  execute_process(COMMAND ${MSVC_KIT_DLLTOOL} -m i386:x86-64 -d ${definition}
                          -l ${folder}/lib/pluginsdk.lib
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${MSVC_KIT_DLLTOOL} could not make the fixture's import library from ${definition}")
  endif()
  set(${result} ${folder} PARENT_SCOPE)
endfunction()
