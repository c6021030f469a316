# The table of facts refuses what would later break or silently change the
# build, naming the field, before any header is written; and a module
# header that differs from what the table makes stops the configure.
#   -DFACTS=cmake/PluginFacts.cmake -DTABLE=KestavAutoScreenshot.json
#   -DMODULE=source/KestavAutoScreenshot -DWORKDIR=folder
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
file(READ "${TABLE}" table)

# Runs the facts script on TEXT as the table; sets `status` and `said`.
function(run_facts text)
  file(WRITE "${WORKDIR}/table.json" "${text}")
  file(REMOVE_RECURSE "${WORKDIR}/made")
  file(MAKE_DIRECTORY "${WORKDIR}/made/rule")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DKESTAV_PLUGIN_JSON=${WORKDIR}/table.json
            -DKESTAV_MODULE_SOURCE=${WORKDIR}/made ${ARGN} -P "${FACTS}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  set(status ${result} PARENT_SCOPE)
  set(said "${out}${err}" PARENT_SCOPE)
endfunction()

# CASE: what, the table's text FROM replaced with TO (as a regular
# expression with REGEX), and the words the refusal must hold.
function(refused what from to words)
  if(ARGN STREQUAL "REGEX")
    string(REGEX REPLACE "${from}" "${to}" changed "${table}")
  else()
    string(REPLACE "${from}" "${to}" changed "${table}")
  endif()
  if(changed STREQUAL table)
    message(SEND_ERROR "${what}: the case changes nothing in the table")
    return()
  endif()
  run_facts("${changed}")
  file(GLOB written "${WORKDIR}/made/*.h" "${WORKDIR}/made/rule/*.h")
  string(REGEX REPLACE "[ \n]+" " " flat "${said}")
  if(status EQUAL 0 OR NOT flat MATCHES "${words}" OR written)
    message(SEND_ERROR "${what}: status ${status}, written: ${written}, said:\n${said}")
  else()
    message(STATUS "${what}: refused")
  endif()
endfunction()

refused("a name beyond ASCII" "\"name\": \"KESTAV Auto Screenshot\""
  "\"name\": \"KESTAV Auto \\u00c9cran\"" "the name .* beyond ASCII")
refused("a summer hour with a leading 0" "\"summer\": 2" "\"summer\": \"08\""
  "the summer capture hour \"08\" is not a whole number")
refused("an hour past 23" "\"winter\": 3" "\"winter\": 24" "the winter capture hour \"24\"")
refused("a max that is no number" "\"max\": \"60\"" "\"max\": \"abc\"" "screenshot_delay's max \"abc\"")
refused("a max with a fraction" "\"max\": \"60\"" "\"max\": \"4.5\"" "screenshot_delay's max \"4.5\"")
refused("a max past a float's whole numbers" "\"max\": \"60\"" "\"max\": \"1e40\""
  "screenshot_delay's max \"1e40\"")
refused("a negative button value" "\"value\": \"3\", \"label\": \"Print Screen\""
  "\"value\": \"-1\", \"label\": \"Print Screen\"" "buttons 3's value \"-1\"")
refused("a line end in a description" "How long to wait before taking screenshot"
  "How long to wait\\nbefore" "variable 1's description holds a control character")
refused("a test default past its longest" "\"default\": 3," "\"default\": 99,"
  "default wait 99 is longer than")
refused("no modes" "\"modes\": \\[.*\\],([ \n]*)\"buttons\"" "\"modes\": [],\\1\"buttons\""
  "modes has no entry" REGEX)
refused("a mode on no weekday" "\"days\": [\"Friday\"]" "\"days\": [\"Freitag\"]"
  "modes 2's day \"Freitag\" is not a weekday")
refused("a default past its max" "\"default\": \"15\"" "\"default\": \"61\""
  "screenshot_delay's default \"61\" is not a whole number from 0 to 60")
refused("a max from no table" "\"maxFrom\": \"modes\"" "\"maxFrom\": \"keys\""
  "maxFrom \"keys\" names no table")
refused("a key twice in one object" "\"label\": \"Fridays\""
  "\"label\": \"Fridays\", \"label\": \"Saturdays\"" "the key \"label\" stands twice in one object")
refused("a ; in a label" "\"label\": \"Fridays\"" "\"label\": \"Fri;days\"" "modes 2's label")
refused("an & in a label" "\"label\": \"Fridays\"" "\"label\": \"Fri&days\"" "modes 2's label")
refused("an @ in a label" "\"label\": \"Fridays\"" "\"label\": \"Fri@days\"" "modes 2's label")

# @name@ in a text is kept as it stands, not replaced with a variable.
string(REPLACE "How long to wait before taking screenshot" "Wait @name@ or @version@ s" changed
       "${table}")
run_facts("${changed}")
file(READ "${WORKDIR}/made/Settings.h" settings)
if(NOT status EQUAL 0 OR NOT settings MATCHES "\"Wait @name@ or @version@ s\"")
  message(SEND_ERROR "@name@ in a description: status ${status}, said:\n${said}\n${settings}")
endif()

# The module's headers against the table: the real ones pass; one made
# stale stops the check, naming it and the way out.
file(COPY "${MODULE}/" DESTINATION "${WORKDIR}/module" FILES_MATCHING PATTERN "*.h")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DKESTAV_MODULE_SOURCE=${WORKDIR}/module
          -DKESTAV_FACTS_CHECK=${WORKDIR}/check -P "${FACTS}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(SEND_ERROR "the module's own headers do not pass:\n${out}${err}")
endif()
file(READ "${WORKDIR}/module/Settings.h" settings)
string(REPLACE "\"15\"" "\"16\"" settings "${settings}")
file(WRITE "${WORKDIR}/module/Settings.h" "${settings}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DKESTAV_MODULE_SOURCE=${WORKDIR}/module
          -DKESTAV_FACTS_CHECK=${WORKDIR}/check -P "${FACTS}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
string(REGEX REPLACE "[ \n]+" " " flat "${out}${err}")
if(result EQUAL 0 OR NOT flat MATCHES "Settings.h is not what")
  message(SEND_ERROR "a stale Settings.h passed (${result}):\n${out}${err}")
endif()
