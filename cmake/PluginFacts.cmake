# The plug-in's facts, written once in source/KestavAutoScreenshot/
# KestavAutoScreenshot.json: its name and version, the capture window's hours,
# its console variables and commands, the capture modes and the screenshot
# buttons with their key sequences. From that table come the module's and
# the shared rule's headers (the settings page's choices and words among
# them) and the package names, so no two of them can disagree.
#
# Every value is checked against what the places it ends up in need (a C++
# identifier or string literal, the DLL's version resource, a label as
# ImGui shows it, the CMake list the page's words are gathered in, the
# documents' check, the key codes keybd_event takes): a value that would break
# a later step, or silently change what it makes, stops here, naming its
# path in the table (buttons[2].keys[3]) and what is wrong, before any
# header is written.
#
# The headers sit in the module's folder, so that the module compiles with
# nothing but its own folder and an SDK: `cmake -P cmake/PluginFacts.cmake`
# makes them there from the table, and every configure makes them again in
# the build folder and stops when the module's differ.
#   kestav_plugin_version(OUT)    OUT: the version, read before project()
#   kestav_plugin_facts(FOLDER)   makes the headers in FOLDER (module/ and
#                                 rule/ below it), checks the module's against
#                                 them, and sets KESTAV_BUTTON_VALUES (the
#                                 buttons' values, for the tests of each) in
#                                 the caller

# Run as a script, it reads the table with this CMake's rules, as a
# configure does.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# A test may name another table (-DKESTAV_PLUGIN_JSON=...).
if(NOT DEFINED KESTAV_PLUGIN_JSON)
  set(KESTAV_PLUGIN_JSON ${CMAKE_CURRENT_LIST_DIR}/../source/KestavAutoScreenshot/KestavAutoScreenshot.json)
endif()
cmake_path(NORMAL_PATH KESTAV_PLUGIN_JSON)
# The one list of virtual keys that the native build's Win32 declarations
# are made from: a key step may name those (Windows' own headers have them
# all, the stand-in only these).
if(NOT DEFINED KESTAV_VIRTUAL_KEYS_HEADER)
  set(KESTAV_VIRTUAL_KEYS_HEADER
      ${CMAKE_CURRENT_LIST_DIR}/../source/win32/include/win32/VirtualKeys.h)
endif()
cmake_path(NORMAL_PATH KESTAV_VIRTUAL_KEYS_HEADER)

# Reads the table (again when it changes).
macro(kestav_read_plugin_json)
  file(READ ${KESTAV_PLUGIN_JSON} kestav_plugin_json)
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${KESTAV_PLUGIN_JSON})
  endif()
endmacro()

# The path of a value as the messages name it: the elements buttons 2 keys 3
# give buttons[2].keys[3], none gives "the table".
function(kestav_json_path out)
  set(path "")
  foreach(element IN LISTS ARGN)
    if(element MATCHES "^[0-9]+$")
      string(APPEND path "[${element}]")
    elseif(path STREQUAL "")
      set(path "${element}")
    else()
      string(APPEND path ".${element}")
    endif()
  endforeach()
  if(path STREQUAL "")
    set(path "the table")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Stops the configure: FIELD (a path in the table), then what is wrong with
# it, the further arguments joined as written (a ; among them too).
function(kestav_refuse field)
  set(why "")
  math(EXPR last "${ARGC} - 1")
  foreach(index RANGE 1 ${last})
    string(APPEND why "${ARGV${index}}")
  endforeach()
  message(FATAL_ERROR "${KESTAV_PLUGIN_JSON}: ${field} ${why}")
endfunction()

# One value of the table (kestav_fact); a missing one stops the configure,
# naming it.
macro(kestav_json out mode)
  string(JSON ${out} ERROR_VARIABLE kestav_fact_error ${mode} "${kestav_plugin_json}" ${ARGN})
  if(kestav_fact_error)
    kestav_json_path(kestav_fact_path ${ARGN})
    kestav_refuse("${kestav_fact_path}" "cannot be read: ${kestav_fact_error}")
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

# Stops, naming FIELD, unless TEXT is a whole number from LEAST (0 unless
# given) to MOST written as C++ reads it (no leading 0, which would be octal).
function(kestav_check_whole field text most)
  set(least 0)
  if(ARGC GREATER 3)
    set(least ${ARGV3})
  endif()
  string(LENGTH "${text}" length)
  if(NOT text MATCHES "^(0|[1-9][0-9]*)$" OR length GREATER 9 OR text GREATER most
     OR text LESS least)
    kestav_refuse("${field}" "\"${text}\" is not a whole number from ${least} to ${most}, "
                  "written without a leading 0")
  endif()
endfunction()

# Stops, naming the version's field, unless VERSION is what the DLL's
# version resource carries: two to four whole numbers from 0 to 65535 with
# dots between (one number leaves the resource's minor number empty, a fifth
# has no place in it), none written with a leading 0 (the resource's text
# would say 1.02 where its numbers say 1.2).
function(kestav_check_version version)
  set(whole "(0|[1-9][0-9]*)")
  if(NOT version MATCHES "^${whole}(\\.${whole})(\\.${whole})?(\\.${whole})?$")
    kestav_refuse("version" "\"${version}\" is not two to four whole numbers with dots between "
                  "(1.2, 1.2.3 or 1.2.3.4), written without leading zeros, as the DLL's "
                  "version resource takes them")
  endif()
  string(REPLACE "." ";" numbers "${version}")
  foreach(number IN LISTS numbers)
    string(LENGTH "${number}" length)
    if(length GREATER 5 OR number GREATER 65535)
      kestav_refuse("version" "\"${version}\" has the number ${number}, past 65535, the largest "
                    "the DLL's version resource holds")
    endif()
  endforeach()
endfunction()

function(kestav_plugin_version out)
  kestav_read_plugin_json()
  kestav_fact(version version)
  kestav_check_version("${version}")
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

# Stops, naming FIELD, when TEXT cannot stand where it goes: when it is
# empty; with ASCII, a character beyond ASCII (the
# version resource is read in the build's code page); with PLAIN, " or \,
# which the version resource and the documents' check read as written, not as
# a C++ literal escapes them; with LABEL, these and ; [ ] \, which break the
# CMake list that gathers the page's words, and ##, after which ImGui shows
# nothing of a label. Control characters never reach here: kestav_check_shape
# refuses them in every value.
function(kestav_check_text field text)
  cmake_parse_arguments(PARSE_ARGV 2 check "ASCII;PLAIN;LABEL" "" "")
  if(text STREQUAL "")
    kestav_refuse("${field}" "is empty")
  endif()
  if(check_ASCII AND NOT text MATCHES "^[ -~]*$")
    kestav_refuse("${field}" "\"${text}\" holds a character beyond ASCII, which the DLL's "
                  "version resource cannot carry")
  endif()
  if((check_PLAIN OR check_LABEL) AND text MATCHES "[\"\\\\]")
    kestav_refuse("${field}" "\"${text}\" holds \" or \\, which the DLL's version resource and "
                  "the documents' check would read otherwise than C++ does")
  endif()
  if(check_LABEL AND text MATCHES "[][;\\\\]")
    kestav_refuse("${field}" "\"${text}\" holds ; [ ] or \\, which break the list that gathers "
                  "the settings page's words")
  endif()
  if(check_LABEL AND text MATCHES "##")
    kestav_refuse("${field}" "\"${text}\" holds ##, after which the settings page's ImGui shows "
                  "nothing of a label")
  endif()
endfunction()

# Stops unless the JSON value at the path ARGN has a type that PATTERN
# matches (CMake's names: STRING, NUMBER, OBJECT, ARRAY, ...); WORDS say,
# for a person, what it must be.
function(kestav_check_type pattern words)
  string(JSON type TYPE "${kestav_plugin_json}" ${ARGN})
  if(NOT type MATCHES "^(${pattern})$")
    kestav_json_path(field ${ARGN})
    kestav_refuse("${field}" "is ${type}, not ${words}")
  endif()
endfunction()

# Stops when the value at the JSON path ARGN is not a text or a number, or
# holds a control character: a line end would break a string literal, and
# \u0000 would cut the text short where CMake hands it on.
function(kestav_check_scalar)
  kestav_json_path(field ${ARGN})
  kestav_check_type("STRING|NUMBER" "a text or a number" ${ARGN})
  string(JSON text GET "${kestav_plugin_json}" ${ARGN})
  string(HEX "${text}" bytes)
  if(bytes MATCHES "^(..)*(0.|1.|7f)")
    kestav_refuse("${field}" "holds a control character (a line end, a tab or \\u0000): write it "
                  "on one line, in characters that show")
  endif()
endfunction()

# Stops unless the value at PATH is an object whose members are all among
# REQUIRED and OPTIONAL, with every one of REQUIRED: a misspelt member would
# otherwise be a fact written for nothing, and one left out a fact silently
# taken from elsewhere. Members not among NESTED must be texts or numbers.
function(kestav_check_object)
  cmake_parse_arguments(PARSE_ARGV 0 object "" "" "PATH;REQUIRED;OPTIONAL;NESTED")
  kestav_json_path(field ${object_PATH})
  kestav_check_type(OBJECT "an object { ... }" ${object_PATH})
  set(known ${object_REQUIRED} ${object_OPTIONAL})
  list(JOIN known ", " known_words)
  string(JSON length LENGTH "${kestav_plugin_json}" ${object_PATH})
  math(EXPR last "${length} - 1")
  set(present "")
  if(last GREATER_EQUAL 0)
    foreach(index RANGE ${last})
      string(JSON member MEMBER "${kestav_plugin_json}" ${object_PATH} ${index})
      if(NOT member IN_LIST known)
        kestav_refuse("${field}" "has the member \"${member}\", which is none of the table's "
                      "here (${known_words})")
      endif()
      list(APPEND present ${member})
      if(NOT member IN_LIST object_NESTED)
        kestav_check_scalar(${object_PATH} ${member})
      endif()
    endforeach()
  endif()
  foreach(member IN LISTS object_REQUIRED)
    if(NOT member IN_LIST present)
      kestav_json_path(missing ${object_PATH} ${member})
      kestav_refuse("${missing}" "is missing")
    endif()
  endforeach()
endfunction()

# Stops unless the value at the JSON path ARGN is a list [ ... ] with an
# entry at least; sets OUT to the index of its last.
function(kestav_check_list out)
  kestav_json_path(field ${ARGN})
  kestav_check_type(ARRAY "a list [ ... ]" ${ARGN})
  string(JSON length LENGTH "${kestav_plugin_json}" ${ARGN})
  if(length EQUAL 0)
    kestav_refuse("${field}" "has no entry; it needs one at least")
  endif()
  math(EXPR last "${length} - 1")
  set(${out} ${last} PARENT_SCOPE)
endfunction()

# The table's shape: its objects with their members, its lists, and every
# value a text or a number with no control character.
function(kestav_check_shape)
  set(tables variables commands modes buttons)
  kestav_check_object(REQUIRED name version captureHours testWaitSeconds ${tables}
                      OPTIONAL comment NESTED captureHours testWaitSeconds ${tables})
  kestav_check_object(PATH captureHours REQUIRED summer winter)
  kestav_check_object(PATH testWaitSeconds REQUIRED default longest)
  set(variables_members REQUIRED constant name default description OPTIONAL max maxFrom)
  set(commands_members REQUIRED constant name)
  set(modes_members REQUIRED value label hours days OPTIONAL alsoEveryValueUpTo NESTED days)
  set(modes_lists days)
  set(buttons_members REQUIRED value label words hotKey keys NESTED keys)
  set(buttons_lists keys)
  foreach(table IN LISTS tables)
    kestav_check_list(last ${table})
    foreach(index RANGE ${last})
      kestav_check_object(PATH ${table} ${index} ${${table}_members})
      foreach(list IN LISTS ${table}_lists)
        kestav_check_list(last_entry ${table} ${index} ${list})
        foreach(entry RANGE ${last_entry})
          kestav_check_scalar(${table} ${index} ${list} ${entry})
        endforeach()
      endforeach()
    endforeach()
  endforeach()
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
        # An empty name would be lost from the path; the shape's check
        # refuses it anyway.
        if(NOT member STREQUAL "")
          kestav_json_members(inner ${ARGN} ${member})
          list(APPEND members ${inner})
        endif()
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

# Stops, naming FIELD and the field that has it already, when VALUE was
# seen before among the values of KIND (one per name space: a C++ constant,
# a console name, a table's values); else notes it as FIELD's.
# WHY says why it must be unique.
macro(kestav_once kind field value why)
  list(FIND kestav_seen_${kind} "${value}" kestav_seen_at)
  if(kestav_seen_at GREATER_EQUAL 0)
    list(GET kestav_seen_${kind}_fields ${kestav_seen_at} kestav_seen_first)
    kestav_refuse("${field}" "\"${value}\" is taken already, by ${kestav_seen_first}: ${why}")
  endif()
  list(APPEND kestav_seen_${kind} "${value}")
  list(APPEND kestav_seen_${kind}_fields "${field}")
endmacro()

# The largest value of the rows of TABLE (modes or buttons), each checked;
# FIELD names the maxFrom that asks for it.
function(kestav_largest_value out field table)
  if(NOT table MATCHES "^(modes|buttons)$")
    kestav_refuse("${field}" "\"${table}\" names no table of values (modes or buttons)")
  endif()
  kestav_fact_last(last ${table})
  set(largest "")
  foreach(index RANGE ${last})
    kestav_fact(value ${table} ${index} value)
    kestav_check_whole("${table}[${index}].value" "${value}" 999999)
    if(largest STREQUAL "" OR value GREATER largest)
      set(largest ${value})
    endif()
  endforeach()
  set(${out} ${largest} PARENT_SCOPE)
endfunction()

# The virtual-key names a key step may use, from KESTAV_VIRTUAL_KEYS_HEADER's
# rows KEY(VK_NAME, 0xCODE, "Name").
function(kestav_virtual_key_names out)
  file(READ ${KESTAV_VIRTUAL_KEYS_HEADER} header)
  string(REGEX MATCHALL "KEY\\(VK_[A-Z0-9_]+, 0x[0-9A-Fa-f]+," rows "${header}")
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${KESTAV_VIRTUAL_KEYS_HEADER})
  endif()
  set(names "")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "KEY\\((VK_[A-Z0-9_]+),.*" "\\1" name "${row}")
    list(APPEND names ${name})
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${KESTAV_VIRTUAL_KEYS_HEADER} lists no virtual key as "
                        "KEY(VK_NAME, 0xCODE, \"Name\"), which the table's key steps name")
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The key steps of button INDEX as C++ rows into OUT, each step
# "VIRTUAL-KEY SCAN press|release". The key is G (the G key of the layout in
# use when the keys go out), one of VIRTUAL_KEYS, or a code from 1 to 254 (0
# stands for the layout's G, 255 is no key); the scan byte a virtual key's
# code or a number to 255. A release sends the key its press sent, so each
# key pressed is released, with the same scan byte, before the sequence
# ends and before it is pressed again: a key left down would stay down.
function(kestav_key_steps out index virtual_keys)
  set(row "buttons[${index}]")
  kestav_fact_last(last_step buttons ${index} keys)
  set(step_list "")
  set(down "")
  foreach(step_index RANGE ${last_step})
    set(field "${row}.keys[${step_index}]")
    kestav_fact(step buttons ${index} keys ${step_index})
    if(NOT step MATCHES "^([^ ]+) ([^ ]+) (press|release)$")
      kestav_refuse("${field}" "\"${step}\" is not \"VIRTUAL-KEY SCAN press\" or "
                    "\"VIRTUAL-KEY SCAN release\"")
    endif()
    set(key ${CMAKE_MATCH_1})
    set(scan ${CMAKE_MATCH_2})
    set(action ${CMAKE_MATCH_3})
    if(NOT (key STREQUAL "G" OR key IN_LIST virtual_keys OR key MATCHES "^[0-9]+$"))
      kestav_refuse("${field}" "\"${step}\": the key ${key} is not G (the layout's), a virtual "
                    "key of ${KESTAV_VIRTUAL_KEYS_HEADER} or a code")
    endif()
    if(key MATCHES "^[0-9]+$")
      kestav_check_whole("${field}'s key" "${key}" 254 1)
    endif()
    if(NOT (scan IN_LIST virtual_keys OR scan MATCHES "^[0-9]+$"))
      kestav_refuse("${field}" "\"${step}\": the scan byte ${scan} is not a virtual key of "
                    "${KESTAV_VIRTUAL_KEYS_HEADER} or a number")
    endif()
    if(scan MATCHES "^[0-9]+$")
      kestav_check_whole("${field}'s scan byte" "${scan}" 255)
    endif()
    set(flags kPress)
    if(action STREQUAL "press")
      foreach(held IN LISTS down)
        if(held MATCHES "^${key} ")
          kestav_refuse("${field}" "\"${step}\" presses ${key}, which is down already")
        endif()
      endforeach()
      list(APPEND down "${key} ${scan}")
    else()
      set(flags kRelease)
      list(FIND down "${key} ${scan}" at)
      if(at LESS 0)
        kestav_refuse("${field}" "\"${step}\" releases ${key} ${scan}, which no step before "
                      "pressed (with that scan byte)")
      endif()
      list(REMOVE_AT down ${at})
    endif()
    if(key STREQUAL "G")
      set(key kLayoutG)
    endif()
    if(NOT step_list STREQUAL "")
      string(APPEND step_list ",\n")
    endif()
    string(APPEND step_list "    {${key}, ${scan}, ${flags}}")
  endforeach()
  if(down)
    list(GET down 0 held)
    kestav_refuse("${row}.keys" "press ${held} and never release it: the key would stay down")
  endif()
  set(${out} "${step_list}" PARENT_SCOPE)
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
set(KESTAV_MADE_HEADERS Version.h Settings.h ScreenshotButtons.h PageChoices.h rule/CaptureFacts.h)

# Writes the made headers into FOLDER, and sets KESTAV_BUTTON_VALUES in the
# caller.
function(kestav_make_plugin_headers folder)
  kestav_read_plugin_json()
  kestav_check_unique_keys()
  kestav_check_shape()
  set(made "// Made from KestavAutoScreenshot.json, the one place these facts are written,\n")
  string(APPEND made "// by cmake -P cmake/PluginFacts.cmake; every configure checks it.\n")
  string(APPEND made "// clang-format off\n")

  kestav_fact(name name)
  kestav_fact(version version)
  kestav_check_text("name" "${name}" ASCII PLAIN)
  kestav_check_version("${version}")
  kestav_cxx_string(name_literal "${name}")
  kestav_cxx_string(version_literal "${version}")
  # The version resource's four numbers: 1.2 is 1,2,0,0.
  string(REPLACE "." ";" version_numbers "${version}")
  list(LENGTH version_numbers count)
  while(count LESS 4)
    list(APPEND version_numbers 0)
    math(EXPR count "${count} + 1")
  endwhile()
  list(JOIN version_numbers "," version_numbers)
  set(version_h "// The plug-in's name, as players see it in the platform's plug-in list and\n")
  string(APPEND version_h "// on its notices, and its version: as text, and as the four numbers of the\n")
  string(APPEND version_h "// DLL's version resource.\n${made}#pragma once\n\n")
  string(APPEND version_h "#define KESTAV_AUTOSCREENSHOT_VERSION ${version_literal}\n")
  string(APPEND version_h "#define KESTAV_AUTOSCREENSHOT_VERSION_NUMBERS ${version_numbers}\n")
  string(APPEND version_h "#define KESTAV_AUTOSCREENSHOT_NAME ${name_literal}\n")

  # The C++ names the made headers declare besides the table's constants.
  set(made_constants kCaptureModeVariable kSummerCaptureHour kWinterCaptureHour
      kDefaultTestSeconds kLongestTestSeconds kCaptureModes kCaptureModesInWords kButtons
      kAllSettings kCaptureModeChoices kButtonChoices kWindowModesInWords)
  set(kestav_seen_constant ${made_constants})
  set(kestav_seen_constant_fields "")
  foreach(constant IN LISTS made_constants)
    list(APPEND kestav_seen_constant_fields "the made headers")
  endforeach()

  # The capture window's first hour (UTC) in each season.
  set(facts_h "// What the plug-in and the host share: the capture window's hours and the\n")
  string(APPEND facts_h "// names of the capture mode's variable and of the plug-in's commands.\n")
  string(APPEND facts_h "${made}#pragma once\n\n#include \"CaptureMode.h\"\n\nnamespace kestav {\n\n")
  foreach(season IN ITEMS summer winter)
    kestav_fact(hour captureHours ${season})
    kestav_check_whole("captureHours.${season}" "${hour}" 23)
    kestav_capitalised(name ${season})
    string(APPEND facts_h "inline constexpr int k${name}CaptureHour = ${hour};\n")
  endforeach()

  # The test screenshot's wait: its default, long enough to close the
  # settings window and look at the game, and its longest.
  foreach(which IN ITEMS default longest)
    kestav_fact(seconds testWaitSeconds ${which})
    kestav_check_whole("testWaitSeconds.${which}" "${seconds}" 3600)
    set(test_${which} ${seconds})
    kestav_capitalised(name ${which})
    string(APPEND facts_h "inline constexpr double k${name}TestSeconds = ${seconds}.0;\n")
  endforeach()

  if(test_default GREATER test_longest)
    kestav_refuse("testWaitSeconds.default" "${test_default} is longer than the longest wait, "
                  "${test_longest}")
  endif()

  # The console variables: numbers from 0 to their maximum, or text. Their
  # constants are names in C++, and their names share the console with the
  # commands'.
  set(settings_h "// The plug-in's console variables: the user's whole configuration.\n")
  string(APPEND settings_h "${made}#pragma once\n\n#include \"SettingTypes.h\"\n\nnamespace kestav {\n\n")
  set(buttons_h "// The screenshot buttons: the words for each, and the keys it sends.\n")
  string(APPEND buttons_h "${made}#pragma once\n\n#include <iterator>\n\n#include \"KeySequence.h\"\n")
  string(APPEND buttons_h "#include \"Platform.h\"\n\nnamespace kestav {\n\n")
  set(all_settings "")
  set(capture_mode_max "")
  foreach(table IN ITEMS variables commands)
    kestav_fact_last(last ${table})
    foreach(index RANGE ${last})
      set(row "${table}[${index}]")
      foreach(field IN ITEMS constant name)
        kestav_fact(${field} ${table} ${index} ${field})
      endforeach()
      if(NOT constant MATCHES "^k[A-Z][A-Za-z0-9]*$")
        kestav_refuse("${row}.constant" "\"${constant}\" is not a C++ constant's name as the "
                      "code writes them, k and a capital, then letters and digits (kDelay)")
      endif()
      if(constant MATCHES "^kButton[0-9]+Steps$")
        kestav_refuse("${row}.constant" "\"${constant}\" is the name of a button's key steps, "
                      "which the made headers declare")
      endif()
      kestav_once(constant "${row}.constant" "${constant}" "a C++ name declares one thing")
      if(NOT name MATCHES "^[a-z][a-z0-9_]*$")
        kestav_refuse("${row}.name" "\"${name}\" is not a console name, small letters, digits "
                      "and _ (screenshot_delay): the console splits its words at spaces")
      endif()
      kestav_once(name "${row}.name" "${name}" "the console has one thing of each name")
    endforeach()
  endforeach()

  kestav_fact_last(last variables)
  foreach(index RANGE ${last})
    set(row "variables[${index}]")
    foreach(field IN ITEMS constant name default description)
      kestav_fact(${field} variables ${index} ${field})
    endforeach()
    kestav_check_text("${row}.description" "${description}")
    kestav_cxx_string(name_literal "${name}")
    kestav_cxx_string(default_literal "${default}")
    kestav_cxx_string(description_literal "${description}")
    string(JSON max ERROR_VARIABLE no_max GET "${kestav_plugin_json}" variables ${index} max)
    string(JSON max_from ERROR_VARIABLE no_max_from GET "${kestav_plugin_json}" variables ${index}
           maxFrom)
    if(NOT no_max AND NOT no_max_from)
      kestav_refuse("${row}" "has both max and maxFrom; a number has one largest value")
    endif()
    if(no_max AND no_max_from)
      # The console holds numbers in a variable whose default reads as one.
      if(default MATCHES "^-?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][-+]?[0-9]+)?$")
        kestav_refuse("${row}.default" "\"${default}\" reads as a number, which would make the "
                      "console hold numbers in this text variable: give it a max, or a text")
      endif()
      if(constant STREQUAL "kCaptureMode")
        kestav_refuse("${row}" "has no max: the capture mode's variable is a number")
      endif()
      string(APPEND settings_h "inline constexpr TextSetting ${constant} = {${name_literal}, "
                               "${default_literal}, ${description_literal}};\n")
    else()
      # The largest value may follow from a table's rows instead: a new row
      # then widens the range with no other edit.
      if(no_max_from)
        kestav_check_whole("${row}.max" "${max}" 999999)
      else()
        kestav_largest_value(max "${row}.maxFrom" "${max_from}")
      endif()
      kestav_check_whole("${row}.default" "${default}" ${max})
      string(APPEND settings_h "inline constexpr Setting ${constant} = {${name_literal}, "
                               "${default_literal}, ${description_literal}, ${max}.0F, "
                               "${default}};\n")
    endif()
    if(constant STREQUAL "kCaptureMode")
      set(capture_mode_max ${max})
      string(APPEND facts_h "inline constexpr const char* kCaptureModeVariable = ${name_literal};\n")
    endif()
    list(APPEND all_settings ${constant})
  endforeach()
  if(capture_mode_max STREQUAL "")
    kestav_refuse("variables" "has no row with the constant kCaptureMode, the capture mode's "
                  "variable, which the plug-in and the host read the mode from")
  endif()

  kestav_fact_last(last commands)
  foreach(index RANGE ${last})
    foreach(field IN ITEMS constant name)
      kestav_fact(${field} commands ${index} ${field})
    endforeach()
    kestav_cxx_string(name_literal "${name}")
    string(APPEND facts_h "inline constexpr const char* ${constant} = ${name_literal};\n")
  endforeach()

  # The capture modes: which days and hours each captures, and the words that
  # say so. A value names its row; a row may also take every value up to a
  # bound that no row names. Every value and bound lies in the capture mode
  # variable's range, or no player could choose it.
  set(weekday_names Sunday Monday Tuesday Wednesday Thursday Friday Saturday)
  set(mode_rows "")
  set(exact_words "")
  set(range_words "")
  set(window_labels "")
  kestav_fact_last(last modes)
  foreach(index RANGE ${last})
    set(row "modes[${index}]")
    kestav_fact(value modes ${index} value)
    kestav_fact(label modes ${index} label)
    kestav_fact(hours modes ${index} hours)
    kestav_check_whole("${row}.value" "${value}" ${capture_mode_max})
    kestav_once(mode "${row}.value" "${value}" "a value picks one mode")
    kestav_check_text("${row}.label" "${label}" LABEL)
    kestav_once(mode_label "${row}.label" "${label}" "the settings page's choices would look alike")
    if(NOT hours MATCHES "^(any|window)$")
      kestav_refuse("${row}.hours" "\"${hours}\" is not \"any\" or \"window\"")
    endif()
    set(mask 0)
    kestav_fact_last(last_day modes ${index} days)
    foreach(day_index RANGE ${last_day})
      kestav_fact(day modes ${index} days ${day_index})
      list(FIND weekday_names "${day}" bit)
      if(bit LESS 0)
        kestav_refuse("${row}.days[${day_index}]" "\"${day}\" is not a weekday's English name "
                      "(Sunday to Saturday)")
      endif()
      kestav_once(${index}_day "${row}.days[${day_index}]" "${day}" "a day is captured once")
      math(EXPR mask "${mask} | (1 << ${bit})")
    endforeach()
    string(JSON up_to ERROR_VARIABLE no_up_to GET "${kestav_plugin_json}" modes ${index}
           alsoEveryValueUpTo)
    set(covers false)
    if(no_up_to)
      set(up_to ${value})
    else()
      kestav_check_whole("${row}.alsoEveryValueUpTo" "${up_to}" ${capture_mode_max})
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
  kestav_cxx_string(sentence_literal "${mode_sentence}")
  string(APPEND facts_h "\n// The capture modes, each the row a value picks.\n")
  string(APPEND facts_h "inline constexpr CaptureMode kCaptureModes[] = {\n${mode_rows}};\n")
  string(APPEND facts_h "// What the modes capture, in words.\n")
  string(APPEND facts_h "inline constexpr const char* kCaptureModesInWords = ${sentence_literal};\n")
  string(APPEND facts_h "\n}  // namespace kestav\n")

  kestav_virtual_key_names(virtual_keys)
  set(rows "")
  set(button_values "")
  kestav_fact_last(last buttons)
  foreach(index RANGE ${last})
    set(row "buttons[${index}]")
    foreach(field IN ITEMS value label words hotKey)
      kestav_fact(${field} buttons ${index} ${field})
    endforeach()
    kestav_check_whole("${row}.value" "${value}" 999999)
    kestav_once(button "${row}.value" "${value}" "a value picks one button")
    list(APPEND button_values ${value})
    kestav_check_text("${row}.label" "${label}" LABEL)
    kestav_once(button_label "${row}.label" "${label}"
                "the settings page's choices would look alike")
    kestav_check_text("${row}.words" "${words}")
    kestav_check_text("${row}.hotKey" "${hotKey}")
    kestav_key_steps(step_list ${index} "${virtual_keys}")
    string(APPEND buttons_h "inline constexpr KeyStep kButton${value}Steps[] = {\n${step_list}};\n")
    kestav_cxx_string(words "${words}")
    kestav_cxx_string(hotKey "${hotKey}")
    string(APPEND rows "    {${value}, ${words},\n     {kButton${value}Steps, std::size(kButton${value}Steps), ${hotKey}}},\n")
  endforeach()

  # The settings page's choices, the rows of its two lists.
  set(choices_h "// The settings page's choices, in the players' words, each with the value\n")
  string(APPEND choices_h "// it sets.\n${made}#pragma once\n\n#include \"SettingTypes.h\"\n\n")
  string(APPEND choices_h "namespace kestav {\n\n")
  foreach(table IN ITEMS modes buttons)
    kestav_fact_last(last ${table})
    set(choice_rows "")
    foreach(index RANGE ${last})
      kestav_fact(label ${table} ${index} label)
      kestav_fact(value ${table} ${index} value)
      kestav_cxx_string(label_literal "${label}")
      string(APPEND choice_rows "    {${value}, ${label_literal}},\n")
    endforeach()
    if(table STREQUAL "modes")
      set(choices_name kCaptureModeChoices)
    else()
      set(choices_name kButtonChoices)
    endif()
    string(APPEND choices_h "inline constexpr PageChoice ${choices_name}[] = {\n${choice_rows}};\n")
  endforeach()
  kestav_cxx_string(window_literal "${window_text}")
  string(APPEND choices_h "// The modes that keep to the capture window.\n")
  string(APPEND choices_h "inline constexpr const char* kWindowModesInWords = ${window_literal};\n")
  string(APPEND choices_h "\n}  // namespace kestav\n")

  list(JOIN all_settings ", " all_settings)
  string(APPEND settings_h "\n// Every console variable, in the table's order: the plug-in registers them\n")
  string(APPEND settings_h "// all, and a row added to the table is registered with no other edit.\n")
  string(APPEND settings_h "inline constexpr AnySetting kAllSettings[] = {${all_settings}};\n")
  string(APPEND settings_h "\n}  // namespace kestav\n")
  string(APPEND buttons_h "\n// A value that no row has sends the first row's keys.\n")
  string(APPEND buttons_h "inline constexpr ScreenshotButton kButtons[] = {\n${rows}};\n\n}  // namespace kestav\n")

  kestav_write_if_changed(${folder}/Version.h "${version_h}")
  kestav_write_if_changed(${folder}/Settings.h "${settings_h}")
  kestav_write_if_changed(${folder}/ScreenshotButtons.h "${buttons_h}")
  kestav_write_if_changed(${folder}/PageChoices.h "${choices_h}")
  kestav_write_if_changed(${folder}/rule/CaptureFacts.h "${facts_h}")
  set(KESTAV_BUTTON_VALUES ${button_values} PARENT_SCOPE)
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
  set(KESTAV_BUTTON_VALUES ${KESTAV_BUTTON_VALUES} PARENT_SCOPE)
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
