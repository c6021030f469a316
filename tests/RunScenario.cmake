# Runs kestav-host on one scenario script (or on nothing, for the demo) and
# compares what it prints with the expected transcript, ignoring line endings.
#   -DHOST=path -DSCRIPT=path|"" -DEXPECTED=path [-DERRORS=path]
#   [-DEMULATOR=wrapper] [-DIGNORE=regex of lines that depend on the platform]
#   [-DWORKDIR=folder the host runs in, so that error messages name the script
#    as it is written]

if(NOT DEFINED WORKDIR)
  set(WORKDIR ".")
endif()
set(command ${EMULATOR} ${HOST})
if(SCRIPT)
  get_filename_component(script_name "${SCRIPT}" NAME)
  list(APPEND command "${script_name}")
endif()
execute_process(
  COMMAND ${command}
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE actual
  ERROR_VARIABLE actual_errors
  RESULT_VARIABLE status)

function(normalise text out)
  string(REPLACE "\r\n" "\n" text "${text}")
  if(IGNORE)
    string(REGEX REPLACE "\n" ";" lines "${text}")
    set(kept "")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "${IGNORE}")
        string(APPEND kept "${line}\n")
      endif()
    endforeach()
    set(text "${kept}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(compare what expected_file actual_text)
  file(READ "${expected_file}" expected_text)
  normalise("${expected_text}" expected_text)
  normalise("${actual_text}" actual_text)
  if(NOT expected_text STREQUAL actual_text)
    file(WRITE "${expected_file}.actual" "${actual_text}")
    message(FATAL_ERROR "${what} differs from ${expected_file}\n"
      "--- expected\n${expected_text}\n--- actual (also in ${expected_file}.actual)\n${actual_text}")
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
