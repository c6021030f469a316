# The table of facts refuses what would later break or silently change the
# build, naming the field by its path in the table, before any header is
# written; what it takes it turns into the headers' rows and words exactly
# (the settings page's among them); and a module header that differs from
# what the table makes stops the configure.
#   -DFACTS=cmake/PluginFacts.cmake -DTABLE=KestavAutoScreenshot.json
#   -DMODULE=source/KestavAutoScreenshot -DWORKDIR=folder
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
file(READ "${TABLE}" table)

# Runs the facts script on TEXT as the table; sets `status`, `said`
# (flattened to one line) and `written` (the files made).
function(run_facts text)
  file(WRITE "${WORKDIR}/table.json" "${text}")
  file(REMOVE_RECURSE "${WORKDIR}/made")
  file(MAKE_DIRECTORY "${WORKDIR}/made/rule")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DKESTAV_PLUGIN_JSON=${WORKDIR}/table.json
            -DKESTAV_MODULE_SOURCE=${WORKDIR}/made -P "${FACTS}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  string(REGEX REPLACE "[ \n]+" " " flat "${out}${err}")
  file(GLOB made "${WORKDIR}/made/*.h" "${WORKDIR}/made/rule/*.h")
  set(status ${result} PARENT_SCOPE)
  set(said "${flat}" PARENT_SCOPE)
  set(written "${made}" PARENT_SCOPE)
endfunction()

# The table with FROM replaced by TO (as a regular expression with REGEX),
# into OUT; a case that changes nothing is an error of the case.
function(changed_table out what from to)
  if(ARGN STREQUAL "REGEX")
    string(REGEX REPLACE "${from}" "${to}" changed "${table}")
  else()
    string(REPLACE "${from}" "${to}" changed "${table}")
  endif()
  if(changed STREQUAL table)
    message(SEND_ERROR "${what}: the case changes nothing in the table")
  endif()
  set(${out} "${changed}" PARENT_SCOPE)
endfunction()

# A table the script must refuse: WHAT, the change, and the words the
# refusal holds as written, beginning with the field's path.
function(refused what from to words)
  changed_table(changed "${what}" "${from}" "${to}" ${ARGN})
  run_facts("${changed}")
  string(FIND "${said}" "table.json: ${words}" at)
  if(status EQUAL 0 OR at LESS 0 OR written)
    message(SEND_ERROR "${what}: status ${status}, written: ${written}, said:\n${said}\n"
                       "expected: table.json: ${words}")
  else()
    message(STATUS "${what}: refused")
  endif()
endfunction()

# A table the script must take: WHAT, the change, then the made file (below
# made/) and the text it must hold.
function(accepted what from to file text)
  changed_table(changed "${what}" "${from}" "${to}")
  run_facts("${changed}")
  set(content "")
  if(EXISTS "${WORKDIR}/made/${file}")
    file(READ "${WORKDIR}/made/${file}" content)
  endif()
  string(FIND "${content}" "${text}" at)
  if(NOT status EQUAL 0 OR at LESS 0)
    message(SEND_ERROR "${what}: status ${status}, said:\n${said}\n${file}:\n${content}\n"
                       "expected in it: ${text}")
  else()
    message(STATUS "${what}: taken")
  endif()
endfunction()

# Where the values end up: the name and version in C++ and the DLL's version
# resource.
refused("a name beyond ASCII" "\"name\": \"KESTAV Auto Screenshot\""
  "\"name\": \"KESTAV Auto \\u00c9cran\""
  "name \"KESTAV Auto Écran\" holds a character beyond ASCII")
refused("a \" in the name" "\"name\": \"KESTAV Auto Screenshot\""
  "\"name\": \"KESTAV \\\"Auto\\\"\"" "name \"KESTAV \"Auto\"\" holds \" or \\")
refused("an empty name" "\"name\": \"KESTAV Auto Screenshot\"" "\"name\": \"\"" "name is empty")
refused("a version of one number" "\"version\": \"1.2\"" "\"version\": \"2\""
  "version \"2\" is not two to four whole numbers")
refused("a version of five numbers" "\"version\": \"1.2\"" "\"version\": \"1.2.3.4.5\""
  "version \"1.2.3.4.5\" is not two to four whole numbers")
refused("a version number past 65535" "\"version\": \"1.2\"" "\"version\": \"1.65536\""
  "version \"1.65536\" has the number 65536, past 65535")
refused("a version number with a leading 0" "\"version\": \"1.2\"" "\"version\": \"1.02\""
  "version \"1.02\" is not two to four whole numbers")
# The hours and the test's wait.
refused("a summer hour with a leading 0" "\"summer\": 2" "\"summer\": \"08\""
  "captureHours.summer \"08\" is not a whole number from 0 to 23")
refused("an hour past 23" "\"winter\": 3" "\"winter\": 24"
  "captureHours.winter \"24\" is not a whole number from 0 to 23")
refused("an hour that is true" "\"summer\": 2" "\"summer\": true"
  "captureHours.summer is BOOLEAN, not a text or a number")
refused("a test default past its longest" "\"default\": 3," "\"default\": 99,"
  "testWaitSeconds.default 99 is longer than the longest wait, 60")
# The console variables: C++ names, console names, bounds.
refused("a max that is no number" "\"max\": \"60\"" "\"max\": \"abc\""
  "variables[1].max \"abc\" is not a whole number")
refused("a max with a fraction" "\"max\": \"60\"" "\"max\": \"4.5\""
  "variables[1].max \"4.5\" is not a whole number")
refused("a max past a float's whole numbers" "\"max\": \"60\"" "\"max\": \"1e40\""
  "variables[1].max \"1e40\" is not a whole number from 0 to 999999")
refused("a default past its max" "\"default\": \"15\"" "\"default\": \"61\""
  "variables[1].default \"61\" is not a whole number from 0 to 60")
refused("a max from no table" "\"maxFrom\": \"modes\"" "\"maxFrom\": \"keys\""
  "variables[0].maxFrom \"keys\" names no table")
refused("both a max and a max from a table" "\"maxFrom\": \"buttons\""
  "\"maxFrom\": \"buttons\", \"max\": \"3\"" "variables[2] has both max and maxFrom")
refused("a text variable whose default reads as a number" "\"default\": \"\","
  "\"default\": \"5\"," "variables[4].default \"5\" reads as a number")
refused("a capture mode that is text" "\"default\": \"1\", \"description\": \"Enable or Disable the Auto Screenshot Plugin\", \"maxFrom\": \"modes\""
  "\"default\": \"one\", \"description\": \"Enable or Disable the Auto Screenshot Plugin\""
  "variables[0] has no max: the capture mode's variable is a number")
refused("no capture mode's variable" "\"kCaptureMode\"" "\"kMode\""
  "variables has no row with the constant kCaptureMode")
refused("a line end in a description" "How long to wait before taking screenshot"
  "How long to wait\\nbefore" "variables[1].description holds a control character")
refused("a \\u0000 in a description" "How long to wait before taking screenshot"
  "How long to wait\\u0000 before" "variables[1].description holds a control character")
refused("an empty description" "\"How long each key stays down, in milliseconds\"" "\"\""
  "variables[3].description is empty")
refused("a constant that is no C++ name" "\"kDelay\"" "\"k Delay\""
  "variables[1].constant \"k Delay\" is not a C++ constant's name")
refused("a constant twice" "\"kHold\"" "\"kDelay\""
  "variables[3].constant \"kDelay\" is taken already, by variables[1].constant")
refused("a constant the made headers declare" "\"kHold\"" "\"kButtons\""
  "variables[3].constant \"kButtons\" is taken already, by the made headers")
refused("a constant named as key steps" "\"kHold\"" "\"kButton0Steps\""
  "variables[3].constant \"kButton0Steps\" is the name of a button's key steps")
refused("a console name with a space" "\"screenshot_delay\"" "\"screenshot delay\""
  "variables[1].name \"screenshot delay\" is not a console name")
refused("a variable and a command of one name" "\"screenshot_hold\"" "\"autoscreenshot_test\""
  "commands[0].name \"autoscreenshot_test\" is taken already, by variables[3].name")
refused("a misspelt member" "\"maxFrom\": \"buttons\"" "\"maxfrom\": \"buttons\""
  "variables[2] has the member \"maxfrom\", which is none of the table's here")
refused("an empty key" "\"max\": \"500\"" "\"max\": \"500\", \"\": \"x\""
  "variables[3] has the member \"\", which is none of the table's here")
refused("a missing member" "\"description\": \"How long each key stays down, in milliseconds\","
  "" "variables[3].description is missing")
refused("a misspelt table" "\"comment\":" "\"comments\":"
  "the table has the member \"comments\", which is none of the table's here")
# The commands.
refused("a command's constant a variable has" "\"kNextCommand\"" "\"kDelay\""
  "commands[1].constant \"kDelay\" is taken already, by variables[1].constant")
refused("a command's name in capitals" "\"autoscreenshot_next\"" "\"AutoScreenshot_next\""
  "commands[1].name \"AutoScreenshot_next\" is not a console name")
# The capture modes.
refused("no modes" "\"modes\": \\[.*\\],([ \n]*)\"buttons\"" "\"modes\": [],\\1\"buttons\""
  "modes has no entry" REGEX)
refused("a mode on no weekday" "\"days\": [\"Friday\"]" "\"days\": [\"Freitag\"]"
  "modes[2].days[0] \"Freitag\" is not a weekday")
refused("a mode with hours that are neither" "\"hours\": \"window\",\n      \"days\": [\"Tuesday\""
  "\"hours\": \"sometimes\",\n      \"days\": [\"Tuesday\""
  "modes[1].hours \"sometimes\" is not \"any\" or \"window\"")
refused("a mode value twice" "\"value\": \"2\", \"label\": \"Tuesdays and Thursdays\""
  "\"value\": \"4\", \"label\": \"Tuesdays and Thursdays\""
  "modes[2].value \"4\" is taken already, by modes[1].value")
refused("a mode value with a leading 0" "\"value\": \"4\", \"label\": \"Fridays\""
  "\"value\": \"04\", \"label\": \"Fridays\"" "modes[2].value \"04\" is not a whole number")
refused("a bound past the mode variable's range" "\"alsoEveryValueUpTo\": \"3\""
  "\"alsoEveryValueUpTo\": \"9\"" "modes[1].alsoEveryValueUpTo \"9\" is not a whole number from 0 to 4")
refused("a day twice" "[\"Tuesday\", \"Thursday\"]" "[\"Tuesday\", \"Tuesday\"]"
  "modes[1].days[1] \"Tuesday\" is taken already, by modes[1].days[0]")
refused("a mode on no day" "\"days\": [\"Friday\"]" "\"days\": []" "modes[2].days has no entry")
refused("days as one text" "\"days\": [\"Friday\"]" "\"days\": \"Friday\""
  "modes[2].days is STRING, not a list")
refused("a mode label twice" "\"label\": \"Fridays\"" "\"label\": \"After every match\""
  "modes[2].label \"After every match\" is taken already, by modes[0].label")
refused("a \" in a label" "\"label\": \"Fridays\"" "\"label\": \"Fri\\\"days\""
  "modes[2].label \"Fri\"days\" holds \" or \\")
refused("a [ in a label" "\"label\": \"Fridays\"" "\"label\": \"Fri[days\""
  "modes[2].label \"Fri[days\" holds ; [ ] or \\")
refused("a ; in a label" "\"label\": \"Fridays\"" "\"label\": \"Fri;days\""
  "modes[2].label \"Fri;days\" holds ; [ ] or \\")
refused("a ## in a label" "\"label\": \"Print Screen\"" "\"label\": \"Print##Screen\""
  "buttons[3].label \"Print##Screen\" holds ##")
refused("a key twice in one object" "\"label\": \"Fridays\""
  "\"label\": \"Fridays\", \"label\": \"Saturdays\"" "the key \"label\" stands twice in one object")
# The buttons and their key steps.
set(f9_keys "\"keys\": [\"VK_F9 VK_F9 press\", \"VK_F9 VK_F9 release\"]")
refused("a negative button value" "\"value\": \"3\", \"label\": \"Print Screen\""
  "\"value\": \"-1\", \"label\": \"Print Screen\"" "buttons[3].value \"-1\" is not a whole number")
refused("a button value twice" "\"value\": \"3\", \"label\": \"Print Screen\""
  "\"value\": \"1\", \"label\": \"Print Screen\"" "buttons[3].value \"1\" is taken already, by buttons[1].value")
refused("a button label twice" "\"label\": \"F9\"" "\"label\": \"F12\""
  "buttons[1].label \"F12\" is taken already, by buttons[0].label")
refused("a button label that is an object" "\"label\": \"F9\"" "\"label\": {\"text\": \"F9\"}"
  "buttons[1].label is OBJECT, not a text or a number")
refused("empty words" "\"words\": \"F9\"" "\"words\": \"\"" "buttons[1].words is empty")
refused("an empty hot-key" "\"hotKey\": \"F9\"" "\"hotKey\": \"\"" "buttons[1].hotKey is empty")
refused("no key steps" "${f9_keys}" "\"keys\": []" "buttons[1].keys has no entry")
refused("a step that is no step" "${f9_keys}" "\"keys\": [\"VK_F9 press\"]"
  "buttons[1].keys[0] \"VK_F9 press\" is not \"VIRTUAL-KEY SCAN press\"")
refused("a key no list has" "${f9_keys}" "\"keys\": [\"VK_NOPE VK_F9 press\"]"
  "buttons[1].keys[0] \"VK_NOPE VK_F9 press\": the key VK_NOPE is not G")
refused("a letter other than G" "${f9_keys}" "\"keys\": [\"A 0 press\", \"A 0 release\"]"
  "buttons[1].keys[0] \"A 0 press\": the key A is not G")
refused("the key code 0, which stands for the layout's G" "${f9_keys}"
  "\"keys\": [\"0 0 press\", \"0 0 release\"]"
  "buttons[1].keys[0]'s key \"0\" is not a whole number from 1 to 254")
refused("a key code past 254" "${f9_keys}" "\"keys\": [\"255 0 press\", \"255 0 release\"]"
  "buttons[1].keys[0]'s key \"255\" is not a whole number from 1 to 254")
refused("a scan byte past 255" "${f9_keys}" "\"keys\": [\"VK_F9 256 press\", \"VK_F9 256 release\"]"
  "buttons[1].keys[0]'s scan byte \"256\" is not a whole number from 0 to 255")
refused("a scan byte no list has" "${f9_keys}" "\"keys\": [\"VK_F9 G press\", \"VK_F9 G release\"]"
  "buttons[1].keys[0] \"VK_F9 G press\": the scan byte G is not a virtual key")
refused("a key pressed and never released" "${f9_keys}" "\"keys\": [\"VK_F9 VK_F9 press\"]"
  "buttons[1].keys press VK_F9 VK_F9 and never release it")
refused("a key released before it is pressed" "${f9_keys}"
  "\"keys\": [\"VK_F9 VK_F9 release\", \"VK_F9 VK_F9 press\"]"
  "buttons[1].keys[0] \"VK_F9 VK_F9 release\" releases VK_F9 VK_F9, which no step before pressed")
refused("a key released with another scan byte" "${f9_keys}"
  "\"keys\": [\"VK_F9 VK_F9 press\", \"VK_F9 0 release\"]"
  "buttons[1].keys[1] \"VK_F9 0 release\" releases VK_F9 0, which no step before pressed")
refused("a key pressed while it is down" "${f9_keys}"
  "\"keys\": [\"VK_F9 VK_F9 press\", \"VK_F9 VK_F9 press\", \"VK_F9 VK_F9 release\"]"
  "buttons[1].keys[1] \"VK_F9 VK_F9 press\" presses VK_F9, which is down already")

# What the table may hold, at the edges of what it refuses.
accepted("a test default as long as its longest" "\"default\": 3," "\"default\": 60,"
  rule/CaptureFacts.h "kDefaultTestSeconds = 60.0;")
accepted("a version of four numbers" "\"version\": \"1.2\"" "\"version\": \"1.2.65535.0\""
  Version.h "#define KESTAV_AUTOSCREENSHOT_VERSION_NUMBERS 1,2,65535,0\n")
accepted("a version of three numbers" "\"version\": \"1.2\"" "\"version\": \"0.2.3\""
  Version.h "#define KESTAV_AUTOSCREENSHOT_VERSION_NUMBERS 0,2,3,0\n")
accepted("key codes at their edges" "${f9_keys}" "\"keys\": [\"254 255 press\", \"254 255 release\"]"
  ScreenshotButtons.h "{254, 255, kPress},\n    {254, 255, kRelease}}")
accepted("a text variable's default that is no number" "\"default\": \"\","
  "\"default\": \"C:\\\\Shots 5\"," Settings.h "{\"screenshot_folder\", \"C:\\\\Shots 5\", ")

# The words the table's modes make, exactly: what each captures (the
# README's check finds them), and for the page which keep to the window,
# the window's hours and the choices of its list.
set(fixture_hours "\"captureHours\": { \"summer\": 7, \"winter\": 11 }")
set(always [=[{ "value": "1", "label": "Always", "hours": "any", "days": ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"] }]=])
set(mondays [=[{ "value": "2", "label": "Mondays", "hours": "window", "days": ["Monday"], "alsoEveryValueUpTo": "3" }]=])
set(weekends [=[{ "value": "4", "label": "Weekends", "hours": "window", "days": ["Saturday", "Sunday"] }]=])
set(wednesdays [=[{ "value": "5", "label": "Wednesdays", "hours": "any", "days": ["Wednesday"] }]=])
string(REPLACE "\"any\"" "\"window\"" wednesdays_in_window "${wednesdays}")
# CASE: what, the modes, what they capture in words, and the page's words
# for the modes that keep to the window.
function(mode_words what modes sentence window)
  string(REGEX REPLACE "\"modes\": \\[.*\\],([ \n]*)\"buttons\"" "\"modes\": [${modes}],\\1\"buttons\""
         changed "${table}")
  string(REGEX REPLACE "\"captureHours\": {[^}]*}" "${fixture_hours}" changed "${changed}")
  run_facts("${changed}")
  set(facts "")
  set(choices "")
  if(status EQUAL 0)
    file(READ "${WORKDIR}/made/rule/CaptureFacts.h" facts)
    file(READ "${WORKDIR}/made/PageChoices.h" choices)
  endif()
  string(FIND "${facts}" "kCaptureModesInWords = \"${sentence}\";" at)
  string(FIND "${facts}" "kSummerCaptureHour = 7;\ninline constexpr int kWinterCaptureHour = 11;"
         hours_at)
  string(FIND "${choices}" "kWindowModesInWords = \"${window}\";" window_at)
  if(NOT status EQUAL 0 OR at LESS 0 OR hours_at LESS 0 OR window_at LESS 0)
    message(SEND_ERROR "${what}: status ${status}, said:\n${said}\n${facts}\n${choices}\nexpected "
                       "\"${sentence}\", the hours 7 and 11, and \"${window}\"")
  endif()
endfunction()
mode_words("two modes in the window" "${always}, ${mondays}, ${weekends}, ${wednesdays}"
  "1 captures every match end, 4 Weekends, 5 Wednesdays, any other value up to 3 Mondays"
  "Mondays, and Weekends")
mode_words("one mode in the window" "${always}, ${mondays}, ${wednesdays}"
  "1 captures every match end, 5 Wednesdays, any other value up to 3 Mondays" "Mondays")
mode_words("three modes in the window"
  "${always}, ${mondays}, ${weekends}, ${wednesdays_in_window}"
  "1 captures every match end, 4 Weekends, 5 Wednesdays, any other value up to 3 Mondays"
  "Mondays, and Weekends, and Wednesdays")
# And the page's list of modes, from the same modes, in the table's order.
file(READ "${WORKDIR}/made/PageChoices.h" choices)
string(FIND "${choices}" "kCaptureModeChoices[] = {\n    {1, \"Always\"},\n    {2, \"Mondays\"},\n    {4, \"Weekends\"},\n    {5, \"Wednesdays\"},\n};" at)
if(at LESS 0)
  message(SEND_ERROR "the page's list of modes:\n${choices}")
endif()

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
