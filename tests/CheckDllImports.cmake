# The import check against tables a person may hand it: its exit status and
# its words, not its output alone. A table with Windows' line ends and DLL
# names in capitals passes, and so does one that begins with the byte-order
# mark Notepad writes; one without an import the DLL has fails, naming it;
# one that lists nothing (no byte at all, or comments only, indented or not,
# with no blank line to read as a table) fails, saying so; a third argument
# is a usage error. A DLL that names its imports' DLL in capitals passes the
# table, which names it in small letters; one that imports nothing fails,
# saying so.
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
file(WRITE "${WORKDIR}/no-bytes.txt" "")
file(WRITE "${WORKDIR}/comments-unended.txt" "# DLL  FUNCTION\n# kernel32.dll CloseHandle")
file(WRITE "${WORKDIR}/comments-indented.txt" "  # DLL  FUNCTION\r\n\t# kernel32.dll CloseHandle\r\n")
# The DLL's own imports, as the check prints them, are a table that lists
# them: its first line is an import, which the mark must not hide.
execute_process(COMMAND bash "${SCRIPT}" "${DLL}" "${TABLE}" OUTPUT_VARIABLE listing
                RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT listing MATCHES "^[a-z0-9]+[.]dll ")
  message(FATAL_ERROR "the check does not pass ${DLL} with ${TABLE} (${result}):\n${listing}")
endif()
string(ASCII 239 187 191 mark)
file(WRITE "${WORKDIR}/byte-order-mark.txt" "${mark}${listing}")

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
check("a byte-order mark before the first import" 0 "^$" "${DLL}"
  "${WORKDIR}/byte-order-mark.txt")
check("a table of comments only" 1 "comments-only.txt lists no import" "${DLL}"
  "${WORKDIR}/comments-only.txt")
check("a table of no bytes" 1 "no-bytes.txt lists no import" "${DLL}" "${WORKDIR}/no-bytes.txt")
check("comments only, the last line unended" 1 "comments-unended.txt lists no import" "${DLL}"
  "${WORKDIR}/comments-unended.txt")
check("comments only, indented" 1 "comments-indented.txt lists no import" "${DLL}"
  "${WORKDIR}/comments-indented.txt")
check("a third argument" 2 "usage: check-dll-imports.sh DLL \\[TABLE\\]" "${DLL}" "${TABLE}" extra)
check("a DLL naming KERNEL32.dll in capitals" 0 "^$" "${CAPITALS_DLL}" "${TABLE}")
check("a DLL that imports nothing" 1 "FixtureImportsNothing.dll imports nothing" "${NOTHING_DLL}"
  "${TABLE}")
