# The import check against tables a person may hand it: its exit status and
# its words, not its output alone. A table with Windows' line ends and DLL
# names in capitals passes; one without an import the DLL has fails, naming
# it; one that lists nothing fails, saying so; a third argument is a usage
# error. A DLL that names its imports' DLL in capitals passes the table,
# which names it in small letters; one that imports nothing fails, saying so.
#   -DSCRIPT=check-dll-imports.sh -DDLL=path -DTABLE=path -DWORKDIR=folder
#   -DCAPITALS_DLL=path -DNOTHING_DLL=path
cmake_minimum_required(VERSION 3.25)

file(MAKE_DIRECTORY "${WORKDIR}")
file(READ "${TABLE}" table)
string(REPLACE "\n" "\r\n" windows_lines "${table}")
string(REPLACE "kernel32.dll" "KERNEL32.DLL" windows_lines "${windows_lines}")
file(WRITE "${WORKDIR}/windows-lines.txt" "${windows_lines}")
string(REGEX REPLACE "\nkernel32.dll CloseHandle\n" "\n" without "${table}")
file(WRITE "${WORKDIR}/without-CloseHandle.txt" "${without}")
file(WRITE "${WORKDIR}/comments-only.txt" "# DLL  FUNCTION\n\n   \n")

set(failed "")
# CASE: a name, the status expected, a pattern the error output must match,
# then the arguments.
function(check name status pattern)
  execute_process(COMMAND bash "${SCRIPT}" ${ARGN}
    OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL status OR NOT errors MATCHES "${pattern}")
    message(SEND_ERROR "${name}: status ${result} (expected ${status}), errors:\n${errors}")
  else()
    message(STATUS "${name}: status ${result}")
  endif()
endfunction()

check("CRLF line ends, DLL names in capitals" 0 "^$" "${DLL}" "${WORKDIR}/windows-lines.txt")
check("an import the table lacks" 1
  "imports kernel32.dll CloseHandle, which .* does not list" "${DLL}"
  "${WORKDIR}/without-CloseHandle.txt")
check("a table of comments only" 1 "comments-only.txt lists no import" "${DLL}"
  "${WORKDIR}/comments-only.txt")
check("a third argument" 2 "usage: check-dll-imports.sh DLL \\[TABLE\\]" "${DLL}" "${TABLE}" extra)
check("a DLL naming KERNEL32.dll in capitals" 0 "^$" "${CAPITALS_DLL}" "${TABLE}")
check("a DLL that imports nothing" 1 "FixtureImportsNothing.dll imports nothing" "${NOTHING_DLL}"
  "${TABLE}")
