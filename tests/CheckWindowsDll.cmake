# Checks the Windows DLL: it exports exactly what the host resolves, imports
# nothing but Windows system DLLs and pluginsdk.dll (libgcc, libstdc++ and
# winpthread are inside it), and opts into ASLR with high entropy and DEP.
#   -DOBJDUMP=path -DMODULE=path -DEXPECTED=file with one exported name a line

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ${MODULE}")
endif()
string(REGEX REPLACE "\n" ";" lines "${listing}")

set(exports "")
set(imports "")
set(in_names OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(in_names ON)
  elseif(in_names AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
    list(APPEND exports "${CMAKE_MATCH_1}")
  elseif(in_names AND line STREQUAL "")
    set(in_names OFF)
  endif()
  if(line MATCHES "DLL Name: (.+)$")
    list(APPEND imports "${CMAKE_MATCH_1}")
  endif()
endforeach()

list(SORT exports)
file(STRINGS ${EXPECTED} expected)
list(SORT expected)
if(NOT exports STREQUAL expected)
  list(JOIN exports "\n  " exports_text)
  list(JOIN expected "\n  " expected_text)
  message(FATAL_ERROR "exports differ\nexpected:\n  ${expected_text}\nactual:\n  ${exports_text}")
endif()

foreach(import IN LISTS imports)
  string(TOLOWER "${import}" name)
  if(NOT name MATCHES "^(kernel32|user32|pluginsdk|api-ms-win-crt-[a-z0-9-]+)\\.dll$")
    message(FATAL_ERROR "the module imports ${import}, which is neither a system DLL nor pluginsdk.dll")
  endif()
endforeach()
if(NOT "pluginsdk.dll" IN_LIST imports OR NOT "USER32.dll" IN_LIST imports)
  message(FATAL_ERROR "the module should import pluginsdk.dll and USER32.dll; it imports: ${imports}")
endif()

foreach(flag IN ITEMS HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT)
  if(NOT listing MATCHES "DllCharacteristics[^\n]*\n([ \t]+[A-Z_]+\n)*[ \t]+${flag}\n")
    message(FATAL_ERROR "DllCharacteristics lacks ${flag}")
  endif()
endforeach()
