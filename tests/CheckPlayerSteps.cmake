# Rehearses the players' guide word for word in kestav-host: the module in a
# plug-ins folder as the players' zip lays it out, then every console line
# of the guide (the lines indented by four spaces), in order. Each must run
# without an error, and the plug-in must load by its name.
#   -DHOST=path -DGUIDE=path -DMODULE=path -DWORKDIR=folder [-DEMULATOR=wrapper]
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}/bakkesmod/plugins")
file(COPY "${MODULE}" DESTINATION "${WORKDIR}/bakkesmod/plugins")
file(STRINGS "${GUIDE}" steps REGEX "^    [a-z]")
list(LENGTH steps count)
if(count LESS 5)
  message(FATAL_ERROR "${GUIDE} has ${count} console lines; the guide's own are gone")
endif()
set(script "plugins bakkesmod/plugins\n")
foreach(step IN LISTS steps)
  string(SUBSTRING "${step}" 4 -1 step)
  string(APPEND script "${step}\n")
endforeach()
file(WRITE "${WORKDIR}/steps.script" "${script}")
execute_process(
  COMMAND ${EMULATOR} ${HOST} steps.script
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE out
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "" OR NOT out MATCHES "plugin loaded: ")
  message(FATAL_ERROR "the guide's steps did not run (${status}):\n${script}\n--- output\n"
    "${out}\n--- errors\n${errors}")
endif()
message(STATUS "${count} console lines of the guide ran:\n${out}")
