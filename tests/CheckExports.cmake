# Checks that the module exports exactly what the host resolves: the record,
# the two entry points and the SDK base class's members.
#   -DNM=path -DMODULE=path -DEXPECTED=file with one demangled symbol a line

cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND ${NM} -D --defined-only --demangle ${MODULE}
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${MODULE}")
endif()

string(REGEX REPLACE "\n" ";" lines "${listing}")
set(actual "")
foreach(line IN LISTS lines)
  # "0000000000003a10 T name"
  if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] (.+)$")
    list(APPEND actual "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES actual)
list(SORT actual)

file(STRINGS ${EXPECTED} expected)
list(SORT expected)
if(NOT actual STREQUAL expected)
  list(JOIN actual "\n  " actual_text)
  list(JOIN expected "\n  " expected_text)
  message(FATAL_ERROR "exports differ\nexpected:\n  ${expected_text}\nactual:\n  ${actual_text}")
endif()
