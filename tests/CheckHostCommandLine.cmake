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

# NAME | shell command, run in WORK with $HOST | expected status | regex for stderr
set(cases
  "lost transcript|\"$HOST\" -c 'echo hi' >/dev/full|1|cannot write to standard output"
  "lost calendar|\"$HOST\" calendar --year 2027 >/dev/full|1|cannot write to standard output"
  "folder as script|\"$HOST\" a-folder|1|a-folder is a folder, not a script"
  "folder as input|\"$HOST\" - <a-folder|1|<stdin>:1: error: cannot read: Is a directory"
  "notepad script|\"$HOST\" notepad.script >notepad.out|0|^$"
  "empty argument|\"$HOST\" ''|2|kestav-host: error: an empty argument.*\nusage: kestav-host"
  "-c without command|\"$HOST\" -c|2|-c needs a command\nusage: kestav-host"
  "extra after --version|\"$HOST\" --version extra|2|--version takes no arguments"
  "calendar help|\"$HOST\" calendar --help|0|^$")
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
