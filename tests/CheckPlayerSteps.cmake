# Rehearses the players' guide word for word in kestav-host: the module in a
# plug-ins folder as the players' zip lays it out, then every console line
# of the guide (the lines indented by four spaces), in order. Each must run
# without an error, and the plug-in must load by its name from that folder:
# the host runs from a copy of its own, beside which lies a file of the
# module's name that is no module, so that a host that looked beside itself
# first, or only there, fails. The hold the guide types must be the one its
# words and the settings page's label say OBS Studio needs, and the plug-in
# must then keep each key down that long.
#   -DHOST=path -DGUIDE=path -DMODULE=path -DWORKDIR=folder [-DEMULATOR=wrapper]
#   [-DPAGE=path] the settings page the build made (default: the one beside
#    the host's folder, where the build puts it)
cmake_minimum_required(VERSION 3.25)

get_filename_component(host_folder "${HOST}" DIRECTORY)
get_filename_component(host_name "${HOST}" NAME)
get_filename_component(module_name "${MODULE}" NAME)
if(NOT DEFINED PAGE)
  get_filename_component(PAGE "${host_folder}/../kestavautoscreenshot.set" ABSOLUTE)
endif()
if(NOT EXISTS "${PAGE}")
  message(FATAL_ERROR "no settings page at ${PAGE}: give -DPAGE")
endif()

file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}/bakkesmod/plugins/settings" "${WORKDIR}/host")
file(COPY "${MODULE}" DESTINATION "${WORKDIR}/bakkesmod/plugins")
file(COPY "${PAGE}" DESTINATION "${WORKDIR}/bakkesmod/plugins/settings")
get_filename_component(page_name "${PAGE}" NAME)
# The host's copy, with the SDK's DLL that Windows looks for beside it (on
# Linux the host's run path finds its libraries).
file(COPY "${HOST}" DESTINATION "${WORKDIR}/host")
if(EXISTS "${host_folder}/pluginsdk.dll")
  file(COPY "${host_folder}/pluginsdk.dll" DESTINATION "${WORKDIR}/host")
endif()
file(WRITE "${WORKDIR}/host/${module_name}" "no module: the plug-ins folder's must be loaded\n")

file(STRINGS "${GUIDE}" steps REGEX "^    [a-z]")
list(LENGTH steps count)
if(count LESS 5)
  message(FATAL_ERROR "${GUIDE} has ${count} console lines; the guide's own are gone")
endif()
set(script "plugins bakkesmod/plugins\n")
set(hold "")
foreach(step IN LISTS steps)
  string(SUBSTRING "${step}" 4 -1 step)
  string(APPEND script "${step}\n")
  if(step MATCHES "^screenshot_hold ([0-9]+)$")
    set(hold "${CMAKE_MATCH_1}")
  endif()
endforeach()

# The guide's hold, in its words and as it quotes the page, is one number.
if(hold STREQUAL "" OR hold EQUAL 0 OR hold GREATER 999)
  message(FATAL_ERROR "${GUIDE} types no hold of 1 to 999 milliseconds (screenshot_hold N)")
endif()
file(READ "${GUIDE}" guide)
string(REGEX REPLACE "[ \n]+" " " guide "${guide}")
if(NOT guide MATCHES "keep each key down for ${hold} milliseconds")
  message(FATAL_ERROR "${GUIDE} types screenshot_hold ${hold}, and its words say another hold")
endif()
if(NOT guide MATCHES "On the settings page: \"([^\"]*)\"")
  message(FATAL_ERROR "${GUIDE} no longer quotes the settings page's hold")
endif()
set(page_quote "${CMAKE_MATCH_1}")
if(NOT page_quote MATCHES "needs ${hold}$")
  message(FATAL_ERROR "${GUIDE} types screenshot_hold ${hold}, and quotes the page: "
                      "\"${page_quote}\"")
endif()
# The page as the player sees it after the guide's steps: its hold slider
# has the label the guide quotes and holds the hold the guide typed, not
# clamped. Then the guide's test screenshot (or the one that finding the
# folder takes) goes out, each key held that long: a timeout of the hold in
# seconds after each press.
string(APPEND script "settings bakkesmod/plugins/settings/${page_name}\nwait 11\n")
math(EXPR hold_digits "1000 + ${hold}")
string(SUBSTRING "${hold_digits}" 1 3 hold_digits)
string(REGEX REPLACE "0+$" "" hold_digits "${hold_digits}")
set(hold_seconds "0.${hold_digits}")

file(WRITE "${WORKDIR}/steps.script" "${script}")
execute_process(
  COMMAND ${EMULATOR} "${WORKDIR}/host/${host_name}" steps.script
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE out
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
string(REPLACE "\r\n" "\n" out "${out}")
if(NOT status EQUAL 0 OR NOT errors STREQUAL "" OR NOT out MATCHES "plugin loaded: ")
  message(FATAL_ERROR "the guide's steps did not run (${status}):\n${script}\n--- output\n"
    "${out}\n--- errors\n${errors}")
endif()
string(REGEX REPLACE "([][().+*?^$\\|])" "\\\\\\1" quote_pattern "${page_quote}")
if(NOT out MATCHES "slider \"${quote_pattern}[^\"\n]*\": ${hold} \\(screenshot_hold,")
  message(FATAL_ERROR "the page's hold slider is not \"${page_quote}...\" at ${hold}, as the "
                      "guide says:\n${out}")
endif()
string(REPLACE "." "[.]" seconds_pattern "${hold_seconds}")
if(NOT out MATCHES "\\] key down [^\n]*\n[^\n]*\\] timeout set: ${seconds_pattern}\n")
  message(FATAL_ERROR "the plug-in did not keep a key down for the guide's ${hold} ms "
                      "(timeout set: ${hold_seconds} after a key down):\n${out}")
endif()
message(STATUS "${count} console lines of the guide ran:\n${out}")
