# Rehearses the players' guide word for word in kestav-host, the module in a
# plug-ins folder as the players' zip lays it out, both ways the guide gives:
# on the settings page, every label the guide names must be one the page
# shows and every click and typing it asks for is done there; in the
# console, every console line of the guide (the lines indented by four
# spaces) runs, in order. Each must run without an error, and the plug-in
# must load by its name from that folder: the host runs from a copy of its
# own, beside which lies a file of the module's name that is no module, so
# that a host that looked beside itself first, or only there, fails. The
# hold the guide types, either way, must be the one its words and the page
# say OBS Studio needs, and the plug-in must then keep each key down that
# long.
#   -DHOST=path -DGUIDE=path -DMODULE=path -DWORKDIR=folder [-DEMULATOR=wrapper]
cmake_minimum_required(VERSION 3.25)

get_filename_component(host_folder "${HOST}" DIRECTORY)
get_filename_component(host_name "${HOST}" NAME)
get_filename_component(module_name "${MODULE}" NAME)

file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}/bakkesmod/plugins" "${WORKDIR}/host")
file(COPY "${MODULE}" DESTINATION "${WORKDIR}/bakkesmod/plugins")
# The host's copy, with the SDK's DLL that Windows looks for beside it (on
# Linux the host's run path finds its libraries).
file(COPY "${HOST}" DESTINATION "${WORKDIR}/host")
if(EXISTS "${host_folder}/pluginsdk.dll")
  file(COPY "${host_folder}/pluginsdk.dll" DESTINATION "${WORKDIR}/host")
endif()
file(WRITE "${WORKDIR}/host/${module_name}" "no module: the plug-ins folder's must be loaded\n")

# TEXT as a regular expression that matches it as written.
function(literal_pattern out text)
  string(REGEX REPLACE "([][().+*?^$\\|])" "\\\\\\1" pattern "${text}")
  set(${out} "${pattern}" PARENT_SCOPE)
endfunction()

# Runs SCRIPT (commands, one a line) in the host's copy as NAME; every line
# must run without an error and the plug-in must load. Sets OUT to what the
# host printed.
function(run_steps out name script)
  file(WRITE "${WORKDIR}/${name}.script" "${script}")
  execute_process(
    COMMAND ${EMULATOR} "${WORKDIR}/host/${host_name}" ${name}.script
    WORKING_DIRECTORY "${WORKDIR}"
    OUTPUT_VARIABLE printed
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
  string(REPLACE "\r\n" "\n" printed "${printed}")
  if(NOT status EQUAL 0 OR NOT errors STREQUAL "" OR NOT printed MATCHES "plugin loaded: ")
    message(FATAL_ERROR "the guide's steps ${name} did not run (${status}):\n${script}\n"
      "--- output\n${printed}\n--- errors\n${errors}")
  endif()
  set(${out} "${printed}" PARENT_SCOPE)
endfunction()

# The guide's console lines.
file(STRINGS "${GUIDE}" steps REGEX "^    [a-z]")
list(LENGTH steps count)
if(count LESS 5)
  message(FATAL_ERROR "${GUIDE} has ${count} console lines; the guide's own are gone")
endif()
set(console_script "plugins bakkesmod/plugins\n")
set(load_step "")
set(hold "")
foreach(step IN LISTS steps)
  string(SUBSTRING "${step}" 4 -1 step)
  string(APPEND console_script "${step}\n")
  if(load_step STREQUAL "" AND step MATCHES "^plugin load ")
    set(load_step "${step}")
  elseif(step MATCHES "^screenshot_hold ([0-9]+)$")
    set(hold "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(load_step STREQUAL "")
  message(FATAL_ERROR "${GUIDE} no longer says how to load the plug-in (plugin load ...)")
endif()

# The guide's hold, in its words and typed in the console, is one number.
if(hold STREQUAL "" OR hold EQUAL 0 OR hold GREATER 999)
  message(FATAL_ERROR "${GUIDE} types no hold of 1 to 999 milliseconds (screenshot_hold N)")
endif()
file(READ "${GUIDE}" guide)
string(REGEX REPLACE "[ \n]+" " " guide "${guide}")
if(NOT guide MATCHES "keep each key down for ${hold} milliseconds")
  message(FATAL_ERROR "${GUIDE} types screenshot_hold ${hold}, and its words say another hold")
endif()

# The page's controls the guide lists, each a line "- "Label": ...", and
# what it asks the player to do on the page, in its order: click "Label",
# and click "Label", type TEXT (or type WORDS, for example TEXT,) and press
# Enter.
string(REGEX MATCHALL " - \"[^\"]+\"" listed "${guide}")
set(labels "")
foreach(item IN LISTS listed)
  string(REGEX REPLACE "^ - \"(.*)\"$" "\\1" label "${item}")
  list(APPEND labels "${label}")
endforeach()
set(action_pattern "click \"([^\"]+)\"(, type ([^,]+)(, for example ([^ ,]+),)? and press Enter)?")
string(REGEX MATCHALL "${action_pattern}" actions "${guide}")
set(page_script "plugins bakkesmod/plugins\n${load_step}\npage\n")
set(hold_label "")
set(folder_label "")
set(folder "")
foreach(action IN LISTS actions)
  string(REGEX MATCH "^${action_pattern}$" action "${action}")
  set(label "${CMAKE_MATCH_1}")
  list(APPEND labels "${label}")
  if(CMAKE_MATCH_2 STREQUAL "")
    string(APPEND page_script "page click \"${label}\"\n")
    continue()
  endif()
  set(typed "${CMAKE_MATCH_3}")
  if(NOT CMAKE_MATCH_5 STREQUAL "")
    set(typed "${CMAKE_MATCH_5}")
    set(folder_label "${label}")
    set(folder "${typed}")
  elseif(typed MATCHES " ")
    message(FATAL_ERROR "${GUIDE} has the player type \"${typed}\" into \"${label}\" with "
                        "nothing to type for the rehearsal (\", for example TEXT,\")")
  endif()
  if(typed STREQUAL hold)
    set(hold_label "${label}")
  endif()
  string(APPEND page_script "page type \"${label}\" ${typed}\n")
endforeach()
list(LENGTH listed listed_count)
list(LENGTH labels label_count)
if(listed_count LESS 5 OR hold_label STREQUAL "" OR folder STREQUAL "")
  message(FATAL_ERROR "${GUIDE} lists ${listed_count} of the page's controls, has the player "
    "type the hold of ${hold} ms into \"${hold_label}\" and the folder \"${folder}\": the "
    "guide's page is gone")
endif()

# On the page: then what the plug-in keeps, and the guide's test screenshot
# (or the one that finding the folder takes) goes out, each key held that
# long: a timeout of the hold in seconds after each press.
string(APPEND page_script "screenshot_hold\nscreenshot_folder\nwait 11\n")
run_steps(on_page page-steps "${page_script}")
# In the console, then the page as the player sees it after the guide's lines.
string(APPEND console_script "wait 11\npage\n")
run_steps(in_console console-steps "${console_script}")

# Every label the guide names is one the page shows as a text of its own
# (a row, a value's label, or a button with words beside it), not a part of
# a sentence.
foreach(label IN LISTS labels)
  literal_pattern(label_pattern "${label}")
  if(NOT on_page MATCHES "\\] page: ([^\n]*   )?${label_pattern}( [^\n]*)?\n")
    message(FATAL_ERROR "${GUIDE} names \"${label}\" on the page, which the page does not show:"
                        "\n${on_page}")
  endif()
endforeach()
# The page says the guide's hold too.
if(NOT on_page MATCHES "\\] page: [^\n]*OBS Studio needs ${hold}[^0-9]")
  message(FATAL_ERROR "the page does not say what the guide says, that OBS Studio needs "
                      "${hold} ms:\n${on_page}")
endif()
# Typed on the page, the hold and the folder are what the plug-in keeps.
literal_pattern(folder_pattern "${folder}")
if(NOT on_page MATCHES "\\] screenshot_hold = ${hold} \\("
   OR NOT on_page MATCHES "\\] screenshot_folder = \"${folder_pattern}\" ")
  message(FATAL_ERROR "typed on the page, the hold ${hold} (\"${hold_label}\") and the folder "
    "${folder} (\"${folder_label}\") are not what the plug-in keeps:\n${on_page}")
endif()
# Set in the console, the hold is the one the page's control shows.
literal_pattern(hold_label_pattern "${hold_label}")
if(NOT in_console MATCHES "\\] page: ${hold}   ${hold_label_pattern}\n")
  message(FATAL_ERROR "after the guide's console lines the page's \"${hold_label}\" does not "
                      "show ${hold}:\n${in_console}")
endif()
# Either way, each key is then held that long.
math(EXPR hold_digits "1000 + ${hold}")
string(SUBSTRING "${hold_digits}" 1 3 hold_digits)
string(REGEX REPLACE "0+$" "" hold_digits "${hold_digits}")
set(hold_seconds "0.${hold_digits}")
string(REPLACE "." "[.]" seconds_pattern "${hold_seconds}")
foreach(way IN ITEMS on_page in_console)
  if(NOT ${way} MATCHES "\\] key down [^\n]*\n[^\n]*\\] timeout set: ${seconds_pattern}\n")
    message(FATAL_ERROR "the plug-in did not keep a key down for the guide's ${hold} ms "
                        "(timeout set: ${hold_seconds} after a key down), ${way}:\n${${way}}")
  endif()
endforeach()
message(STATUS "the guide's ${label_count} page steps and labels and its ${count} console "
               "lines ran:\n${on_page}\n${in_console}")
