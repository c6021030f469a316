# Runs scripts/check-platform-sdk.sh on one SDK folder and checks its verdict,
# and that the SDK folder is exactly as it was.
#   -DCHECK=script -DWORK=folder -DEXPECT_STATUS=0|failure -DEXPECT=regex
#   -DSTL=the STL's folder (passed on as KESTAV_MSVC_STL_SOURCE)
#   the SDK, one of:
#     -DFIXTURE=include-folder -DDEF=file.def -DDLLTOOL=llvm-dlltool [-DIMGUI_ZIP=file]
#         assembled in WORK as include/, lib/pluginsdk.lib made from DEF and
#         IMGUI_ZIP as imgui_bm.zip
#     -DFIXTURE=include-folder -DLIBRARY_TEXT=text   a library that is no library
#     -DSDK=folder                                    used as it is
#   -DLAYOUT=how the SDK and the work folder lie (default: plain)
#     plain            the SDK in WORK/sdk-under-test, the results in WORK/check
#     work-holds-sdk   the results asked for in WORK, which holds the SDK
#     work-in-sdk      the results asked for in the SDK's include/ folder
#     foreign-files    the results asked for in a folder with a file of someone else's
#     fifo-header      one of the SDK's headers is a FIFO
#     awkward-paths    an SDK folder whose name begins with "-" and whose include/
#                      is a symbolic link, a work folder whose name holds a newline
#                      and ends in one, CDPATH set; checked twice, the second run
#                      in the first's folder
#     spaced-paths     the repository (the check's own copy), the SDK, the work folder
#                      and TMPDIR all in folders whose names hold a space and brackets
#     link-outside     the SDK's lib/ is a link to a folder outside it, and the
#                      results are asked for inside that folder
#     tmpdir-in-sdk    TMPDIR names the SDK's include/ folder
#     tmpdir-missing   TMPDIR names no folder
#     link-loop        a link in the SDK's headers leads back to include/
#     huge-library     lib/pluginsdk.lib is 100 MiB (sparse), past what the check takes
#     stl-none         KESTAV_MSVC_STL_SOURCE names no copy of the STL
#     import-not-in-table  the check's copy of the repository has a table of
#                      imports without one the DLL makes
#     stl-unfetchable  KESTAV_MSVC_STL_SOURCE unset, and the STL's repository
#                      cannot be reached (git is told it lives in no folder)
#     stale-results    the results asked for in a folder that an earlier, good
#                      check left its results in
#     three-arguments  the check is given a third argument
#     empty-import     the SDK's import macro is defined empty, so the module's
#                      calls are not imports at all
#     imgui-upstream   the SDK's imgui_bm.zip holds upstream's imgui.h, not the
#                      platform's (-DPINNED_IMGUI=the pinned upstream copy)

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED LAYOUT)
  set(LAYOUT plain)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(results ${WORK}/check)

if(DEFINED FIXTURE)
  set(SDK ${WORK}/sdk-under-test)
  if(LAYOUT STREQUAL "awkward-paths")
    set(SDK ${WORK}/-sdk-under-test)
  elseif(LAYOUT STREQUAL "spaced-paths")
    set(SDK "${WORK}/the SDK [1];2")
  endif()
  file(MAKE_DIRECTORY "${SDK}/lib")
  if(LAYOUT STREQUAL "awkward-paths")
    # include/ is a link to the headers, which live beside the SDK.
    file(COPY ${FIXTURE} DESTINATION ${WORK}/headers)
    file(CREATE_LINK ${WORK}/headers/include ${SDK}/include SYMBOLIC)
  else()
    file(COPY ${FIXTURE} DESTINATION "${SDK}")
  endif()
  if(DEFINED DEF)
    execute_process(COMMAND ${DLLTOOL} -m i386:x86-64 -d ${DEF} -l "${SDK}/lib/pluginsdk.lib"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "llvm-dlltool could not make the fixture's import library from ${DEF}")
    endif()
  else()
    file(WRITE ${SDK}/lib/pluginsdk.lib "${LIBRARY_TEXT}")
  endif()
  if(DEFINED IMGUI_ZIP)
    configure_file(${IMGUI_ZIP} "${SDK}/imgui_bm.zip" COPYONLY)
  endif()
endif()

if(LAYOUT STREQUAL "work-holds-sdk")
  set(results ${WORK})
elseif(LAYOUT STREQUAL "work-in-sdk")
  set(results ${SDK}/include/results)
elseif(LAYOUT STREQUAL "foreign-files")
  file(WRITE ${results}/notes.txt "someone else's")
elseif(LAYOUT STREQUAL "fifo-header")
  execute_process(COMMAND mkfifo ${SDK}/include/bakkesmod/wrappers/stalls.h RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "mkfifo failed")
  endif()
elseif(LAYOUT STREQUAL "awkward-paths")
  set(results "${WORK}/check\nwith a newline\n")
  set(ENV{CDPATH} ${WORK}/headers)
elseif(LAYOUT STREQUAL "link-outside")
  file(RENAME "${SDK}/lib" ${WORK}/outside-lib)
  file(CREATE_LINK ${WORK}/outside-lib "${SDK}/lib" SYMBOLIC)
  set(results ${WORK}/outside-lib/results)
elseif(LAYOUT STREQUAL "tmpdir-in-sdk")
  set(ENV{TMPDIR} "${SDK}/include")
elseif(LAYOUT STREQUAL "tmpdir-missing")
  set(ENV{TMPDIR} ${WORK}/no-such-folder)
elseif(LAYOUT STREQUAL "link-loop")
  file(CREATE_LINK "${SDK}/include" "${SDK}/include/bakkesmod/loop" SYMBOLIC)
elseif(LAYOUT STREQUAL "huge-library")
  execute_process(COMMAND truncate -s 100M "${SDK}/lib/pluginsdk.lib")
elseif(LAYOUT STREQUAL "empty-import")
  set(header "${SDK}/include/bakkesmod/plugin/bakkesmodsdk.h")
  file(READ "${header}" text)
  string(REPLACE "#define BAKKESMOD_PLUGIN_IMPORT __declspec(dllimport)"
                 "#define BAKKESMOD_PLUGIN_IMPORT" changed "${text}")
  if(changed STREQUAL text)
    message(FATAL_ERROR "the fixture's header has no import macro to empty")
  endif()
  file(WRITE "${header}" "${changed}")
elseif(LAYOUT STREQUAL "imgui-upstream")
  set(files ${WORK}/imgui-upstream)
  file(MAKE_DIRECTORY ${files})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${SDK}/imgui_bm.zip" WORKING_DIRECTORY ${files})
  file(COPY ${PINNED_IMGUI}/imgui.h DESTINATION ${files}/imgui)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${SDK}/imgui_bm.zip" --format=zip imgui
                  WORKING_DIRECTORY ${files} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not pack upstream's imgui.h into the SDK's imgui_bm.zip")
  endif()
elseif(LAYOUT STREQUAL "spaced-paths")
  # The check runs from a copy of the repository, as a player's clone in
  # "My Projects" would.
  get_filename_component(repository "${CHECK}" DIRECTORY)
  get_filename_component(repository "${repository}" DIRECTORY)
  set(copy "${WORK}/My Projects [1]/KestavAutoScreenshot")
  file(MAKE_DIRECTORY "${copy}")
  file(COPY "${repository}/CMakeLists.txt" "${repository}/cmake" "${repository}/clang-cl-kit"
            "${repository}/source" "${repository}/scripts" DESTINATION "${copy}")
  set(CHECK "${copy}/scripts/check-platform-sdk.sh")
  set(results "${WORK}/check results [1]")
  file(MAKE_DIRECTORY "${WORK}/tmp sp")
  set(ENV{TMPDIR} "${WORK}/tmp sp")
elseif(LAYOUT STREQUAL "import-not-in-table")
  # A copy of the repository whose table lacks one import the DLL has: the
  # player's DLL must fail the check.
  get_filename_component(repository "${CHECK}" DIRECTORY)
  get_filename_component(repository "${repository}" DIRECTORY)
  set(copy "${WORK}/repository")
  file(REMOVE_RECURSE "${copy}")
  file(MAKE_DIRECTORY "${copy}")
  file(COPY "${repository}/CMakeLists.txt" "${repository}/cmake" "${repository}/clang-cl-kit"
            "${repository}/source" "${repository}/scripts" DESTINATION "${copy}")
  file(READ "${copy}/cmake/game-dll-imports.txt" table)
  string(REPLACE "kernel32.dll CloseHandle\n" "" table "${table}")
  file(WRITE "${copy}/cmake/game-dll-imports.txt" "${table}")
  set(CHECK "${copy}/scripts/check-platform-sdk.sh")
endif()

# The SDK folder as it was, so that a check that writes into it is caught:
# every path in it and each file's hash, listed by find (a CMake list would
# split names that hold a ';'; a FIFO is listed, never read).
function(snapshot folder result)
  set(state "")
  if(IS_DIRECTORY "${folder}")
    execute_process(
      COMMAND find -L "${folder}" ( -type f -exec sha256sum {} + ) -o -print
      COMMAND sort
      OUTPUT_VARIABLE state ERROR_QUIET)
  endif()
  set(${result} "${state}" PARENT_SCOPE)
endfunction()

set(ENV{KESTAV_MSVC_STL_SOURCE} ${STL})
if(LAYOUT STREQUAL "stl-none")
  set(ENV{KESTAV_MSVC_STL_SOURCE} none)
elseif(LAYOUT STREQUAL "stl-unfetchable")
  # As without a network, at once: git reads the repository's address as a
  # folder that does not exist.
  unset(ENV{KESTAV_MSVC_STL_SOURCE})
  set(ENV{GIT_CONFIG_COUNT} 1)
  set(ENV{GIT_CONFIG_KEY_0} "url.${WORK}/no-such-repository/.insteadOf")
  set(ENV{GIT_CONFIG_VALUE_0} "https://github.com/")
elseif(LAYOUT STREQUAL "stale-results")
  # What a good check leaves, which the failing one must not leave beside
  # its own failure.
  foreach(left IN ITEMS .platform-sdk-check KestavAutoScreenshot.dll build.log
                        module-imports.txt library-exports.txt)
    file(WRITE ${results}/${left} "from an earlier check")
  endforeach()
endif()
snapshot("${SDK}" before)
set(extra "")
if(LAYOUT STREQUAL "three-arguments")
  set(extra "a third")
endif()
# A check must refuse a FIFO, not wait on it: the timeout catches one that waits.
execute_process(COMMAND bash "${CHECK}" "${SDK}" "${results}" ${extra}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status
                TIMEOUT 300)
if(LAYOUT STREQUAL "spaced-paths")
  file(GLOB left "${WORK}/tmp sp/*")
  if(left)
    message(FATAL_ERROR "the check left its scratch folder behind: ${left}")
  endif()
endif()
if(LAYOUT STREQUAL "awkward-paths" AND status EQUAL 0)
  execute_process(COMMAND bash ${CHECK} ${SDK} ${results}
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status
                  TIMEOUT 300)
  if(NOT EXISTS "${results}/KestavAutoScreenshot.dll")
    message(FATAL_ERROR "the check left no DLL in the folder whose name holds a newline")
  endif()
  string(REGEX REPLACE "\n$" "" stripped "${results}")
  if(EXISTS "${stripped}")
    message(FATAL_ERROR "the check lost the newline that ends the work folder's name")
  endif()
endif()
snapshot("${SDK}" after)
set(all "${output}${errors}")

if(EXPECT_STATUS STREQUAL "0" AND NOT status EQUAL 0)
  message(FATAL_ERROR "the check failed (status ${status}):\n${all}")
elseif(EXPECT_STATUS STREQUAL "failure" AND status EQUAL 0)
  message(FATAL_ERROR "the check passed where it should fail:\n${all}")
endif()
if(NOT all MATCHES "${EXPECT}")
  message(FATAL_ERROR "the check's output lacks /${EXPECT}/:\n${all}")
endif()
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the check changed the SDK folder ${SDK}")
endif()
if(LAYOUT STREQUAL "foreign-files")
  file(GLOB left RELATIVE ${results} ${results}/*)
  if(NOT left STREQUAL "notes.txt")
    message(FATAL_ERROR "the check wrote into a folder it did not make: ${left}")
  endif()
endif()
if(LAYOUT STREQUAL "stale-results" AND EXISTS ${results}/KestavAutoScreenshot.dll)
  message(FATAL_ERROR "the failed check left the earlier check's DLL in ${results}")
endif()
if(LAYOUT MATCHES "^tmpdir-" AND EXISTS ${results})
  message(FATAL_ERROR "the check wrote ${results} before it refused TMPDIR")
endif()
if(LAYOUT MATCHES "^work-" AND EXISTS ${results}/.platform-sdk-check)
  message(FATAL_ERROR "the check wrote into ${results} before refusing it")
endif()
