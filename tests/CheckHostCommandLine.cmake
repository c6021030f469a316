# The host's command line and its input and output as the system hands them
# over: each case runs kestav-host and checks its status and standard error.
#   -DHOST=path -DWORK=scratch folder

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/a-folder)
# Saved by Windows Notepad: a byte-order mark, CRLF line ends, and a Ctrl-Z
# byte, which must not end the script.
string(ASCII 239 187 191 bom)
string(ASCII 26 ctrl_z)
file(WRITE ${WORK}/notepad.script "${bom}echo first\r\necho ${ctrl_z}\r\necho last\r\n")
# Saved with a lone CR at each line end, as classic Mac OS did.
file(WRITE ${WORK}/cr-only.script "echo one\recho two\r")

# NAME | shell command, run in WORK with $HOST | expected status | regex for stderr
# faketime preloads itself, which a build with the sanitizers must be told is
# fine.
set(cases
  "lost transcript|\"$HOST\" -c 'echo hi' >/dev/full|1|cannot write to standard output"
  "lost calendar|\"$HOST\" calendar --year 2027 >/dev/full|1|cannot write to standard output"
  "folder as script|\"$HOST\" a-folder|1|a-folder is a folder, not a script"
  "folder as input|\"$HOST\" - <a-folder|1|<stdin>:1: error: cannot read: Is a directory"
  "notepad script|\"$HOST\" notepad.script >notepad.out|0|^$"
  "empty argument|\"$HOST\" ''|2|kestav-host: error: an empty argument.*\nusage: kestav-host"
  "-c without command|\"$HOST\" -c|2|-c needs a command\nusage: kestav-host"
  "extra after --version|\"$HOST\" --version extra|2|--version takes no arguments"
  "calendar help|\"$HOST\" calendar --help|0|^$"
  "calendar help with more|\"$HOST\" calendar -h extra|2|-h takes no other arguments"
  "calendar option twice|\"$HOST\" calendar --year 2026 --year 2027|2|--year is given twice"
  "cr-only script|\"$HOST\" cr-only.script >cr-only.out|0|^$"
  "calendar picture over its listing|\"$HOST\" calendar --year 2027 --svg /dev/stdout >cal.txt|1|/dev/stdout is where the listing goes"
  "calendar picture into the listing's file|\"$HOST\" calendar --year 2027 --svg cal2.txt >cal2.txt|1|cal2.txt is where the listing goes"
  "calendar picture to a pipe|rm -f pipe.svg && mkfifo pipe.svg && \"$HOST\" calendar --year 2027 --svg pipe.svg|1|pipe.svg is not a regular file"
  "zone counting leap seconds|TZ=right/UTC \"$HOST\" -c 'echo hi'|2|TZ=right/UTC: time zone 'right/UTC' counts leap seconds"
  "zone that is no zone file|TZ=zone.tab \"$HOST\" calendar --year 2027|2|TZ=zone.tab: unknown time zone 'zone.tab': not a zone file"
  "zone folder elsewhere|TZDIR=/usr/share/zoneinfo/right \"$HOST\" calendar --year 2027|2|TZDIR=/usr/share/zoneinfo/right would read zones from other files"
  "machine clock before 1970|ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0 faketime '1969-06-01 00:00:00' \"$HOST\" -c matchend >early.out|0|^$"
  "calendar year before 1971|ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0 faketime '1969-06-01 00:00:00' \"$HOST\" calendar|2|this year by the machine's clock, 1969, is outside the calendar's years \\(1971 to 2999\\): give --year")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 command)
  list(GET fields 2 expected_status)
  list(GET fields 3 expected_errors)
  execute_process(COMMAND env HOST=${HOST} sh -c "${command}" WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
  if(NOT status EQUAL expected_status)
    message(SEND_ERROR "${name}: status ${status}, expected ${expected_status}\n${errors}")
  elseif(NOT errors MATCHES "${expected_errors}")
    message(SEND_ERROR "${name}: standard error does not match /${expected_errors}/:\n${errors}")
  endif()
endforeach()

file(READ ${WORK}/notepad.out transcript)
if(NOT transcript STREQUAL "first\n${ctrl_z}\nlast\n")
  message(SEND_ERROR "notepad script: the transcript is\n${transcript}")
endif()
file(READ ${WORK}/cr-only.out transcript)
if(NOT transcript STREQUAL "one\ntwo\n")
  message(SEND_ERROR "cr-only script: the transcript is\n${transcript}")
endif()
# The session's clock starts where the clock command would hold it.
file(READ ${WORK}/early.out transcript)
if(NOT transcript MATCHES "^\\[1970-01-01 00:00:00\\] event: ")
  message(SEND_ERROR "machine clock before 1970: the transcript is\n${transcript}")
endif()
