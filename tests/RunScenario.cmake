# Runs kestav-host on one scenario script (or on nothing, for the demo) and
# compares what it prints with the expected transcript, ignoring line endings.
#   -DHOST=path -DSCRIPT=path|"" -DEXPECTED=path [-DERRORS=path]
#   -DWORKDIR=folder the host runs in, so that error messages name the script
#    by its file name
#   [-DEMULATOR=wrapper] [-DFAKE_CLOCK=ON]
#   [-DPLUGIN_VERSION=x.y] the plug-in's version, which stands as @VERSION@
#    in the transcripts, so that a new version rewrites none of them
#   [-DFRESH=ON] WORKDIR is emptied first and the script runs from a copy
#    there, for scripts that leave files (a screenshot tool's pictures); in
#    the copy, @WORKDIR@ is WORKDIR's full name as the host sees it (under
#    Wine, on its drive Z:), and in what the host prints that name is
#    @WORKDIR@ again, so that one transcript serves both
#
# With FAKE_CLOCK (Windows, where the module reads the system clock and zone)
# the script's one `clock` line becomes a comment and the host runs under
# faketime at that instant instead; its `tz` line, if any, becomes a comment
# too, and the zone is given to Wine, which gives it to Windows. What then
# depends on the platform is left out of the comparison: the "clock set" and
# "time zone" lines, and the seconds of each time stamp, which count from the
# host's start after Wine has started.
#
# A transcript that differs is written beside the build's tests, never into
# the sources. With the environment's KESTAV_UPDATE_TRANSCRIPTS set (see
# scripts/update-transcripts.sh), what the host printed becomes the expected
# transcript instead: on purpose, after a change meant to alter it.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED WORKDIR)
  set(WORKDIR ".")
endif()
set(command ${EMULATOR} ${HOST})
if(SCRIPT)
  get_filename_component(script_name "${SCRIPT}" NAME)
  if(FRESH)
    file(REMOVE_RECURSE "${WORKDIR}")
    file(MAKE_DIRECTORY "${WORKDIR}")
    file(COPY "${SCRIPT}" DESTINATION "${WORKDIR}")
  endif()
  if(FAKE_CLOCK)
    file(READ "${SCRIPT}" script_text)
    string(REGEX MATCH "\nclock ([^\n]*)" clock_line "\n${script_text}")
    set(ENV{WINE_RUN_FAKETIME} "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "(^|\n)clock " "\\1# clock " script_text "${script_text}")
    if("\n${script_text}" MATCHES "\ntz ([^\n]*)")
      set(ENV{TZ} "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "(^|\n)tz " "\\1# tz " script_text "${script_text}")
    endif()
    file(MAKE_DIRECTORY "${WORKDIR}")
    file(WRITE "${WORKDIR}/${script_name}" "${script_text}")
  endif()
  list(APPEND command "${script_name}")
  if(FRESH)
    get_filename_component(workdir_full "${WORKDIR}" ABSOLUTE)
    if(EMULATOR)
      string(REPLACE "/" "\\" workdir_full "Z:${workdir_full}")
    endif()
    file(READ "${WORKDIR}/${script_name}" fresh_text)
    string(REPLACE "@WORKDIR@" "${workdir_full}" fresh_text "${fresh_text}")
    file(WRITE "${WORKDIR}/${script_name}" "${fresh_text}")
  endif()
endif()
execute_process(
  COMMAND ${command}
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE actual
  ERROR_VARIABLE actual_errors
  RESULT_VARIABLE status)

function(normalise text out)
  string(REPLACE "\r\n" "\n" text "${text}")
  if(FRESH)
    string(REPLACE "${workdir_full}" "@WORKDIR@" text "${text}")
  endif()
  if(PLUGIN_VERSION)
    string(REPLACE "." "[.]" version_pattern "${PLUGIN_VERSION}")
    string(REGEX REPLACE "(plugin loaded: [^\n]*) ${version_pattern} \\(" "\\1 @VERSION@ ("
           text "${text}")
  endif()
  if(FAKE_CLOCK)
    string(REGEX REPLACE "\\[[^]\n]*\\] (clock set|time zone: [^\n]*)\n" "" text "${text}")
    string(REGEX REPLACE "\\[([0-9-]+ [0-9]+:[0-9]+):[0-9]+\\]" "[\\1:..]" text "${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(differences "${CMAKE_CURRENT_BINARY_DIR}/scenario-differences")
function(compare what expected_file actual_text)
  normalise("${actual_text}" actual_text)
  if(DEFINED ENV{KESTAV_UPDATE_TRANSCRIPTS})
    if(FAKE_CLOCK)
      message(FATAL_ERROR "under faketime the seconds are left out: update the transcripts natively")
    endif()
    file(WRITE "${expected_file}" "${actual_text}")
    message(STATUS "${expected_file}: written from what the host printed")
    return()
  endif()
  file(READ "${expected_file}" expected_text)
  normalise("${expected_text}" expected_text)
  if(NOT expected_text STREQUAL actual_text)
    get_filename_component(name "${expected_file}" NAME)
    file(WRITE "${differences}/${name}.actual" "${actual_text}")
    message(FATAL_ERROR "${what} differs from ${expected_file}\n"
      "--- expected\n${expected_text}\n--- actual (also in ${differences}/${name}.actual)\n"
      "${actual_text}")
  endif()
endfunction()

compare("standard output" "${EXPECTED}" "${actual}")
if(ERRORS)
  compare("error output" "${ERRORS}" "${actual_errors}")
  if(status EQUAL 0)
    message(FATAL_ERROR "the host reported success although commands failed")
  endif()
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "the host failed (${status}):\n${actual_errors}")
endif()
