# The plug-in's facts, written once in source/KestavAutoScreenshot/
# KestavAutoScreenshot.json: its name and version, the capture window's hours,
# its console variables and commands, the capture modes and the screenshot
# buttons with their key sequences. From that table come the module's and
# the shared rule's headers, the settings page and the package names, so no
# two of them can disagree.
#
# The headers sit in the module's folder, so that the module compiles with
# nothing but its own folder and an SDK: `cmake -P cmake/PluginFacts.cmake`
# makes them there from the table, and every configure makes them again in
# the build folder and stops when the module's differ.
#   kestav_plugin_version(OUT)    OUT: the version, read before project()
#   kestav_plugin_facts(FOLDER)   makes the headers in FOLDER (module/ and
#                                 rule/ below it), checks the module's against
#                                 them, and sets KESTAV_PLUGIN_FACTS (the
#                                 values the settings page takes) in the caller

# A test may name another table (-DKESTAV_PLUGIN_JSON=...).
if(NOT DEFINED KESTAV_PLUGIN_JSON)
  set(KESTAV_PLUGIN_JSON ${CMAKE_CURRENT_LIST_DIR}/../source/KestavAutoScreenshot/KestavAutoScreenshot.json)
endif()
cmake_path(NORMAL_PATH KESTAV_PLUGIN_JSON)

# Reads the table (again when it changes).
macro(kestav_read_plugin_json)
  file(READ ${KESTAV_PLUGIN_JSON} kestav_plugin_json)
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${KESTAV_PLUGIN_JSON})
  endif()
endmacro()

# One value of the table (kestav_fact); a missing one stops the configure,
# naming it.
macro(kestav_json out mode)
  string(JSON ${out} ERROR_VARIABLE kestav_fact_error ${mode} "${kestav_plugin_json}" ${ARGN})
  if(kestav_fact_error)
    message(FATAL_ERROR "${KESTAV_PLUGIN_JSON}: ${kestav_fact_error}")
  endif()
endmacro()
macro(kestav_fact out)
  kestav_json(${out} GET ${ARGN})
endmacro()
# The index of the last entry of an array of the table.
macro(kestav_fact_last out)
  kestav_json(${out} LENGTH ${ARGN})
  math(EXPR ${out} "${${out}} - 1")
endmacro()

function(kestav_plugin_version out)
  kestav_read_plugin_json()
  kestav_fact(version version)
  if(NOT version MATCHES "^[0-9]+(\\.[0-9]+)*$")
    message(FATAL_ERROR "${KESTAV_PLUGIN_JSON}: the version \"${version}\" is not numbers and dots")
  endif()
  set(${out} ${version} PARENT_SCOPE)
endfunction()

# WORD with its first letter in upper case: "summer" gives "Summer".
function(kestav_capitalised out word)
  string(SUBSTRING "${word}" 0 1 initial)
  string(TOUPPER "${initial}" initial)
  string(SUBSTRING "${word}" 1 -1 rest)
  set(${out} "${initial}${rest}" PARENT_SCOPE)
endfunction()

# TEXT as a C++ string literal.
function(kestav_cxx_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Stops, naming FIELD, when TEXT cannot stand where the table's texts go: a
# control character (a line end would break a string literal), or, with
# ASCII, any character beyond it (the version resource is read in the
# build's code page); with LABEL, also the settings page's separators
# (| & @) and CMake's list separator (;).
function(kestav_check_text field text)
  cmake_parse_arguments(PARSE_ARGV 2 check "ASCII;LABEL" "" "")
  string(ASCII 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 127
         controls)
  if(text MATCHES "[${controls}]")
    message(FATAL_ERROR "${KESTAV_PLUGIN_JSON}: ${field} holds a control character (a line end or "
                        "a tab): write it on one line")
  endif()
  if(check_ASCII AND NOT text MATCHES "^[ -~]*$")
    message(FATAL_ERROR "${KESTAV_PLUGIN_JSON}: ${field} \"${text}\" holds a character beyond "
                        "ASCII, which the DLL's version resource cannot carry")
  endif()
  if(check_LABEL AND text MATCHES "[|&@;]")
    message(FATAL_ERROR "${KESTAV_PLUGIN_JSON}: ${field} \"${text}\" holds | & @ or ;, which "
                        "separate the settings page's fields and choices")
  endif()
endfunction()

# Stops, naming FIELD, unless TEXT is a whole number from 0 to MOST written
# as C++ reads it (no leading 0, which would be octal).
function(kestav_check_whole field text most)
  if(NOT text MATCHES "^(0|[1-9][0-9]?[0-9]?[0-9]?[0-9]?[0-9]?)$" OR text GREATER most)
    message(FATAL_ERROR "${KESTAV_PLUGIN_JSON}: ${field} \"${text}\" is not a whole number from 0 "
                        "to ${most}, written without a leading 0")
  endif()
endfunction()

# Every object member of the JSON value at PATH (one path element a list
# item, "" for the whole table), as "NAME" a list item, into OUT.
function(kestav_json_members out)
  string(JSON type TYPE "${kestav_plugin_json}" ${ARGN})
  set(members "")
  if(type STREQUAL "OBJECT" OR type STREQUAL "ARRAY")
    string(JSON length LENGTH "${kestav_plugin_json}" ${ARGN})
    math(EXPR last "${length} - 1")
    if(last GREATER_EQUAL 0)
      foreach(index RANGE ${last})
        set(member ${index})
        if(type STREQUAL "OBJECT")
          string(JSON member MEMBER "${kestav_plugin_json}" ${ARGN} ${index})
          list(APPEND members "\"${member}\"")
        endif()
        kestav_json_members(inner ${ARGN} ${member})
        list(APPEND members ${inner})
      endforeach()
    endif()
  endif()
  set(${out} ${members} PARENT_SCOPE)
endfunction()

# Stops, naming it, when a key stands twice in one object: the reader keeps
# the last silently, so the first would be a fact written for nothing. The
# keys as written are counted against the members the reader kept.
function(kestav_check_unique_keys)
  string(REGEX MATCHALL "\"([^\"\\\\]|\\\\.)*\"[ \t\r\n]*:?" strings "${kestav_plugin_json}")
  set(written "")
  foreach(string IN LISTS strings)
    if(string MATCHES "^(\".*\")[ \t\r\n]*:$")
      list(APPEND written "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  kestav_json_members(kept)
  foreach(key IN LISTS kept)
    list(FIND written "${key}" at)
    if(at GREATER_EQUAL 0)
      list(REMOVE_AT written ${at})
    endif()
  endforeach()
  if(written)
    list(GET written 0 key)
    message(FATAL_ERROR "${KESTAV_PLUGIN_JSON}: the key ${key} stands twice in one object; the "
                        "first would be ignored")
  endif()
endfunction()

# The largest value of the rows of TABLE (modes or buttons), each checked.
function(kestav_largest_value out table)
  if(NOT table MATCHES "^(modes|buttons)$")
    message(FATAL_ERROR "${KESTAV_PLUGIN_JSON}: maxFrom \"${table}\" names no table of values "
                        "(modes or buttons)")
  endif()
  kestav_fact_last(last ${table})
  set(largest "")
  if(last GREATER_EQUAL 0)
    foreach(index RANGE ${last})
      kestav_fact(value ${table} ${index} value)
      kestav_check_whole("${table} ${index}'s value" "${value}" 999999)
      if(largest STREQUAL "" OR value GREATER largest)
        set(largest ${value})
      endif()
    endforeach()
  endif()
  if(largest STREQUAL "")
    message(FATAL_ERROR "${KESTAV_PLUGIN_JSON}: ${table} has no entry; the page needs one at least")
  endif()
  set(${out} ${largest} PARENT_SCOPE)
endfunction()

# Writes TEXT to FILE when it differs, as it stands: no @name@ in a text of
# the table is replaced with anything.
function(kestav_write_if_changed file text)
  if(EXISTS ${file})
    file(READ ${file} before)
    if(before STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${file} "${text}")
endfunction()

if(NOT DEFINED KESTAV_MODULE_SOURCE)
  set(KESTAV_MODULE_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../source/KestavAutoScreenshot)
endif()
cmake_path(NORMAL_PATH KESTAV_MODULE_SOURCE)
# The made headers, by their paths below the module's folder.
set(KESTAV_MADE_HEADERS Version.h Settings.h ScreenshotButtons.h rule/CaptureFacts.h)

# Writes the made headers into FOLDER, and sets KESTAV_PLUGIN_FACTS in the
# caller.
function(kestav_make_plugin_headers folder)
  kestav_read_plugin_json()
  kestav_check_unique_keys()
  set(made "// Made from KestavAutoScreenshot.json, the one place these facts are written,\n")
  string(APPEND made "// by cmake -P cmake/PluginFacts.cmake; every configure checks it.\n")
  string(APPEND made "// clang-format off\n")

  kestav_fact(name name)
  kestav_fact(version version)
  kestav_check_text("the name" "${name}" ASCII)
  kestav_cxx_string(name_literal "${name}")
  kestav_cxx_string(version_literal "${version}")
  set(version_h "// The plug-in's name, as players see it in the platform's plug-in list and\n")
  string(APPEND version_h "// on its notices, and its version.\n${made}#pragma once\n\n")
  string(APPEND version_h "#define KESTAV_AUTOSCREENSHOT_VERSION ${version_literal}\n")
  string(APPEND version_h "#define KESTAV_AUTOSCREENSHOT_NAME ${name_literal}\n")

  # The capture window's first hour (UTC) in each season.
  set(facts_h "// What the plug-in and the host share: the capture window's hours and the\n")
  string(APPEND facts_h "// names of the capture mode's variable and of the plug-in's commands.\n")
  string(APPEND facts_h "${made}#pragma once\n\n#include \"CaptureMode.h\"\n\nnamespace kestav {\n\n")
  foreach(season IN ITEMS summer winter)
    kestav_fact(hour captureHours ${season})
    kestav_check_whole("the ${season} capture hour" "${hour}" 23)
    kestav_capitalised(name ${season})
    string(APPEND facts_h "inline constexpr int k${name}CaptureHour = ${hour};\n")
    string(TOUPPER "${season}" upper)
    if(hour LESS 10)
      set(hour "0${hour}")
    endif()
    list(APPEND page_values KESTAV_${upper}_START "${hour}:00" KESTAV_${upper}_END "${hour}:59")
  endforeach()

  # The test screenshot's wait: its default, long enough to close the
  # settings window and look at the game, and its longest.
  foreach(which IN ITEMS default longest)
    kestav_fact(seconds testWaitSeconds ${which})
    kestav_check_whole("the test's ${which} wait" "${seconds}" 3600)
    set(test_${which} ${seconds})
    kestav_capitalised(name ${which})
    string(APPEND facts_h "inline constexpr double k${name}TestSeconds = ${seconds}.0;\n")
    string(TOUPPER "${which}" upper)
    list(APPEND page_values KESTAV_TEST_${upper}_SECONDS ${seconds})
  endforeach()

  if(test_default GREATER test_longest)
    message(FATAL_ERROR "${KESTAV_PLUGIN_JSON}: the test's default wait ${test_default} is longer "
                        "than its longest, ${test_longest}")
  endif()

  # The console variables: numbers from 0 to their maximum, or text.
  set(settings_h "// The plug-in's console variables: the user's whole configuration.\n")
  string(APPEND settings_h "${made}#pragma once\n\n#include \"SettingTypes.h\"\n\nnamespace kestav {\n\n")
  set(buttons_h "// The screenshot buttons: the words for each, and the keys it sends.\n")
  string(APPEND buttons_h "${made}#pragma once\n\n#include <iterator>\n\n#include \"KeySequence.h\"\n")
  string(APPEND buttons_h "#include \"Platform.h\"\n\nnamespace kestav {\n\n")
  kestav_fact_last(last variables)
  foreach(index RANGE ${last})
    foreach(field IN ITEMS constant page name default description)
      kestav_fact(${field} variables ${index} ${field})
      kestav_check_text("variable ${index}'s ${field}" "${${field}}")
    endforeach()
    kestav_cxx_string(name_literal "${name}")
    kestav_cxx_string(default_literal "${default}")
    kestav_cxx_string(description_literal "${description}")
    string(JSON max ERROR_VARIABLE no_max GET "${kestav_plugin_json}" variables ${index} max)
    string(JSON max_from ERROR_VARIABLE no_max_from GET "${kestav_plugin_json}" variables ${index}
           maxFrom)
    if(no_max AND no_max_from)
      string(APPEND settings_h "inline constexpr TextSetting ${constant} = {${name_literal}, "
                               "${default_literal}, ${description_literal}};\n")
    else()
      # The largest value may follow from a table's rows instead: a new row
      # then widens the range with no other edit.
      if(no_max_from)
        kestav_check_whole("${name}'s max" "${max}" 999999)
      else()
        kestav_largest_value(max "${max_from}")
      endif()
      kestav_check_whole("${name}'s default" "${default}" ${max})
      string(APPEND settings_h "inline constexpr Setting ${constant} = {${name_literal}, "
                               "${default_literal}, ${description_literal}, ${max}.0F, "
                               "${default}};\n")
      list(APPEND page_values KESTAV_${page}_MAX ${max})
    endif()
    if(constant STREQUAL "kCaptureMode")
      string(APPEND facts_h "inline constexpr const char* kCaptureModeVariable = ${name_literal};\n")
    endif()
    list(APPEND page_values KESTAV_${page}_VARIABLE ${name})
  endforeach()

  kestav_fact_last(last commands)
  foreach(index RANGE ${last})
    foreach(field IN ITEMS constant page name)
      kestav_fact(${field} commands ${index} ${field})
      kestav_check_text("command ${index}'s ${field}" "${${field}}")
    endforeach()
    kestav_cxx_string(name_literal "${name}")
    string(APPEND facts_h "inline constexpr const char* ${constant} = ${name_literal};\n")
    list(APPEND page_values KESTAV_${page}_COMMAND ${name})
  endforeach()

  # The capture modes: which days and hours each captures, and the words that
  # say so. A value names its row; a row may also take every value up to a
  # bound that no row names.
  set(weekday_names Sunday Monday Tuesday Wednesday Thursday Friday Saturday)
  set(mode_rows "")
  set(exact_words "")
  set(range_words "")
  set(window_labels "")
  kestav_fact_last(last modes)
  if(last LESS 0)
    message(FATAL_ERROR "${KESTAV_PLUGIN_JSON}: modes has no entry; the page needs one at least")
  endif()
  foreach(index RANGE ${last})
    kestav_fact(value modes ${index} value)
    kestav_fact(label modes ${index} label)
    kestav_fact(hours modes ${index} hours)
    kestav_check_whole("modes ${index}'s value" "${value}" 999999)
    kestav_check_text("modes ${index}'s label" "${label}" LABEL)
    if(NOT hours MATCHES "^(any|window)$")
      message(FATAL_ERROR "${KESTAV_PLUGIN_JSON}: modes ${index}'s hours \"${hours}\" is not "
                          "\"any\" or \"window\"")
    endif()
    set(mask 0)
    kestav_fact_last(last_day modes ${index} days)
    if(last_day LESS 0)
      message(FATAL_ERROR "${KESTAV_PLUGIN_JSON}: modes ${index} captures on no day")
    endif()
    foreach(day_index RANGE ${last_day})
      kestav_fact(day modes ${index} days ${day_index})
      list(FIND weekday_names "${day}" bit)
      if(bit LESS 0)
        message(FATAL_ERROR "${KESTAV_PLUGIN_JSON}: modes ${index}'s day \"${day}\" is not a "
                            "weekday's English name (Sunday to Saturday)")
      endif()
      math(EXPR mask "${mask} | (1 << ${bit})")
    endforeach()
    string(JSON up_to ERROR_VARIABLE no_up_to GET "${kestav_plugin_json}" modes ${index}
           alsoEveryValueUpTo)
    set(covers false)
    if(no_up_to)
      set(up_to ${value})
    else()
      kestav_check_whole("modes ${index}'s alsoEveryValueUpTo" "${up_to}" 999999)
      set(covers true)
    endif()
    set(any_hour false)
    if(hours STREQUAL "any")
      set(any_hour true)
    else()
      list(APPEND window_labels "${label}")
    endif()
    string(APPEND mode_rows "    {${value}.0F, ${covers}, ${up_to}.0F, ${any_hour}, ${mask}},\n")
    # "1 captures every match end", "4 Fridays", "any other value up to 3
    # Tuesdays and Thursdays".
    if(any_hour AND mask EQUAL 127)
      set(words "${value} captures every match end")
    else()
      set(words "${value} ${label}")
    endif()
    if(covers)
      list(APPEND range_words "any other value up to ${up_to} ${label}")
    else()
      list(APPEND exact_words "${words}")
    endif()
  endforeach()
  list(JOIN exact_words ", " mode_sentence)
  list(JOIN range_words ", " range_sentence)
  if(NOT range_sentence STREQUAL "")
    string(APPEND mode_sentence ", ${range_sentence}")
  endif()
  # The page names the modes that keep to the window: "Tuesdays and
  # Thursdays, and Fridays".
  set(window_text "")
  foreach(window_label IN LISTS window_labels)
    if(window_text STREQUAL "")
      set(window_text "${window_label}")
    else()
      string(APPEND window_text ", and ${window_label}")
    endif()
  endforeach()
  list(APPEND page_values KESTAV_WINDOW_MODES "${window_text}")
  kestav_cxx_string(sentence_literal "${mode_sentence}")
  string(APPEND facts_h "\n// The capture modes, each the row a value picks.\n")
  string(APPEND facts_h "inline constexpr CaptureMode kCaptureModes[] = {\n${mode_rows}};\n")
  string(APPEND facts_h "// What the modes capture, in words.\n")
  string(APPEND facts_h "inline constexpr const char* kCaptureModesInWords = ${sentence_literal};\n")
  string(APPEND facts_h "\n}  // namespace kestav\n")

  # The settings page's choices: "Label@value&Label@value".
  foreach(table IN ITEMS modes buttons)
    kestav_fact_last(last ${table})
    if(last LESS 0)
      message(FATAL_ERROR "${KESTAV_PLUGIN_JSON}: ${table} has no entry; the page needs one at least")
    endif()
    set(choices "")
    foreach(index RANGE ${last})
      kestav_fact(label ${table} ${index} label)
      kestav_fact(value ${table} ${index} value)
      kestav_check_text("${table} ${index}'s label" "${label}" LABEL)
      kestav_check_whole("${table} ${index}'s value" "${value}" 999999)
      if(NOT choices STREQUAL "")
        string(APPEND choices "&")
      endif()
      string(APPEND choices "${label}@${value}")
    endforeach()
    string(TOUPPER "${table}" upper)
    list(APPEND page_values KESTAV_${upper}_CHOICES "${choices}")
  endforeach()

  # Each button's key steps: "VIRTUAL-KEY SCAN press|release", where G
  # stands for the G key of the layout in use when the keys go out.
  set(rows "")
  kestav_fact_last(last buttons)
  foreach(index RANGE ${last})
    foreach(field IN ITEMS value words hotKey)
      kestav_fact(${field} buttons ${index} ${field})
      kestav_check_text("button ${index}'s ${field}" "${${field}}")
    endforeach()
    kestav_fact_last(last_step buttons ${index} keys)
    set(step_list "")
    foreach(step_index RANGE ${last_step})
      kestav_fact(step buttons ${index} keys ${step_index})
      if(NOT step MATCHES "^([A-Z0-9_]+) ([A-Z0-9_]+) (press|release)$")
        message(FATAL_ERROR "${KESTAV_PLUGIN_JSON}: button ${value}'s step \"${step}\" is not "
                            "\"VIRTUAL-KEY SCAN press|release\"")
      endif()
      set(key ${CMAKE_MATCH_1})
      set(scan ${CMAKE_MATCH_2})
      set(flags kPress)
      if(CMAKE_MATCH_3 STREQUAL "release")
        set(flags kRelease)
      endif()
      if(key STREQUAL "G")
        set(key kLayoutG)
      endif()
      if(NOT step_list STREQUAL "")
        string(APPEND step_list ",\n")
      endif()
      string(APPEND step_list "    {${key}, ${scan}, ${flags}}")
    endforeach()
    string(APPEND buttons_h "inline constexpr KeyStep kButton${value}Steps[] = {\n${step_list}};\n")
    kestav_cxx_string(words "${words}")
    kestav_cxx_string(hotKey "${hotKey}")
    string(APPEND rows "    {${value}, ${words},\n     {kButton${value}Steps, std::size(kButton${value}Steps), ${hotKey}}},\n")
  endforeach()
  string(APPEND settings_h "\n}  // namespace kestav\n")
  string(APPEND buttons_h "\n// A value that no row has sends the first row's keys.\n")
  string(APPEND buttons_h "inline constexpr ScreenshotButton kButtons[] = {\n${rows}};\n\n}  // namespace kestav\n")

  kestav_write_if_changed(${folder}/Version.h "${version_h}")
  kestav_write_if_changed(${folder}/Settings.h "${settings_h}")
  kestav_write_if_changed(${folder}/ScreenshotButtons.h "${buttons_h}")
  kestav_write_if_changed(${folder}/rule/CaptureFacts.h "${facts_h}")
  set(KESTAV_PLUGIN_FACTS "${page_values}" PARENT_SCOPE)
endfunction()

function(kestav_plugin_facts folder)
  kestav_make_plugin_headers(${folder})
  foreach(header IN LISTS KESTAV_MADE_HEADERS)
    file(READ ${folder}/${header} made)
    set(kept "")
    if(EXISTS ${KESTAV_MODULE_SOURCE}/${header})
      file(READ ${KESTAV_MODULE_SOURCE}/${header} kept)
    endif()
    if(NOT kept STREQUAL made)
      message(FATAL_ERROR
        "source/KestavAutoScreenshot/${header} is not what KestavAutoScreenshot.json makes: "
        "run cmake -P cmake/PluginFacts.cmake in the repository, which makes it again")
    endif()
  endforeach()
  set(KESTAV_PLUGIN_FACTS "${KESTAV_PLUGIN_FACTS}" PARENT_SCOPE)
endfunction()

# `cmake -P cmake/PluginFacts.cmake` makes the module's headers; with
# -DKESTAV_FACTS_CHECK=FOLDER it makes them in FOLDER and checks the
# module's against them, as every configure does.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(DEFINED KESTAV_FACTS_CHECK)
    kestav_plugin_facts(${KESTAV_FACTS_CHECK})
    message(STATUS "the module's headers are what the table makes")
  else()
    kestav_make_plugin_headers(${KESTAV_MODULE_SOURCE})
    message(STATUS "made ${KESTAV_MADE_HEADERS} in ${KESTAV_MODULE_SOURCE}")
  endif()
endif()
