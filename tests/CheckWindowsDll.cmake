# Checks the game's DLL as the game's loader sees it: it exports exactly what
# the host resolves (the record, the entry points and the SDK base class's
# members, under their MSVC-decorated names); it imports from pluginsdk.dll
# exactly the SDK functions of the import table, and nothing else that the
# table lacks; its header is a 64-bit DLL that opts into ASLR with high
# entropy and DEP, with relocations to be moved by, and a load configuration
# that names its stack cookie.
# And our stand-in pluginsdk.dll exports every one of those SDK functions,
# so that the game's DLL loads beside it; and the toolchain's import
# libraries export nothing that only Wine has.
#   -DREADOBJ=llvm-readobj -DMODULE=path -DSDK_LIBRARY=path to pluginsdk.dll
#   -DEXPORTS=file (one name a line) -DIMPORTS=the import table
#   -DLIBRARIES=the toolchain's import libraries' folder
#   -DPDBUTIL=llvm-pdbutil -DPDB=the DLL's symbols: the DLL names them without
#   a folder, they hold the plug-in's own functions, and they name no file by
#   the path of the machine that built it

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${READOBJ} --file-headers --coff-exports --coff-imports
                        --coff-load-config --coff-basereloc --coff-debug-directory ${MODULE}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READOBJ} could not read ${MODULE}")
endif()
string(REGEX REPLACE "\n" ";" lines "${listing}")

# Export entries are "Export {" blocks with a Name; import entries are
# "Import {" blocks with a Name (the DLL) and one Symbol a function.
set(exports "")
set(dlls "")
set(imports "")
set(sdk_imports "")
set(block "")
set(dll "")
foreach(line IN LISTS lines)
  if(line MATCHES "^ *Export {")
    set(block export)
  elseif(line MATCHES "^ *Import {")
    set(block import)
  elseif(block STREQUAL "export" AND line MATCHES "^ *Name: (.+)$")
    list(APPEND exports "${CMAKE_MATCH_1}")
  elseif(block STREQUAL "import" AND line MATCHES "^ *Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
    list(APPEND dlls "${dll}")
  elseif(block STREQUAL "import" AND line MATCHES "^ *Symbol: (.+) \\([0-9]+\\)$")
    list(APPEND imports "${dll} ${CMAKE_MATCH_1}")
    if(dll STREQUAL "pluginsdk.dll")
      list(APPEND sdk_imports "${CMAKE_MATCH_1}")
    endif()
  endif()
endforeach()

function(expect_same what actual expected_file)
  file(STRINGS ${expected_file} expected)
  list(SORT expected)
  list(SORT actual)
  if(NOT actual STREQUAL expected)
    list(JOIN expected "\n  " expected_text)
    list(JOIN actual "\n  " actual_text)
    message(FATAL_ERROR "${what} differ\nexpected:\n  ${expected_text}\nactual:\n  ${actual_text}")
  endif()
endfunction()
expect_same("exports" "${exports}" ${EXPORTS})

# The table's rows: "DLL FUNCTION [REDISTRIBUTABLE]".
file(STRINGS ${IMPORTS} rows REGEX "^[^#]")
set(allowed "")
set(table_sdk "")
foreach(row IN LISTS rows)
  if(NOT row MATCHES "^([a-z0-9_.-]+\\.dll) ([^ ]+)( [0-9.]+)?$")
    message(FATAL_ERROR "${IMPORTS}: cannot read the row \"${row}\"")
  endif()
  list(APPEND allowed "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
  if(CMAKE_MATCH_1 STREQUAL "pluginsdk.dll")
    list(APPEND table_sdk "${CMAKE_MATCH_2}")
  endif()
endforeach()
foreach(import IN LISTS imports)
  if(NOT import IN_LIST allowed)
    message(FATAL_ERROR "the module imports ${import}, which ${IMPORTS} lacks: look up which "
                        "Windows and which Visual C++ redistributable have it, then add it")
  endif()
endforeach()
list(SORT sdk_imports)
list(SORT table_sdk)
if(NOT sdk_imports STREQUAL table_sdk)
  message(FATAL_ERROR "the module should import from pluginsdk.dll exactly the table's functions:\n"
                      "table: ${table_sdk}\nmodule: ${sdk_imports}")
endif()

# Windows moves every DLL (ASLR): it needs its relocations, and its load
# configuration names the cookie the loader seeds.
if(listing MATCHES "IMAGE_FILE_RELOCS_STRIPPED" OR NOT listing MATCHES "BaseReloc \\[\n *Entry {")
  message(FATAL_ERROR "the module has no relocations, so Windows cannot move it")
endif()
if(NOT listing MATCHES "LoadConfig \\[\n *Size: 0x140\n" OR
   NOT listing MATCHES "\n *SecurityCookie: 0x[0-9A-F]*[1-9A-F][0-9A-F]*\n")
  message(FATAL_ERROR "the module has no load configuration naming its stack cookie")
endif()
# Its symbols are named without a folder: no path of the machine that built it.
if(NOT listing MATCHES "\n *PDBFileName: KestavAutoScreenshot\\.pdb\n")
  message(FATAL_ERROR "the module does not name its symbols as KestavAutoScreenshot.pdb")
endif()

foreach(flag IN ITEMS IMAGE_FILE_MACHINE_AMD64 IMAGE_FILE_DLL IMAGE_FILE_EXECUTABLE_IMAGE
                      IMAGE_DLL_CHARACTERISTICS_DYNAMIC_BASE
                      IMAGE_DLL_CHARACTERISTICS_HIGH_ENTROPY_VA
                      IMAGE_DLL_CHARACTERISTICS_NX_COMPAT)
  if(NOT listing MATCHES "[ \t]${flag} \\(0x[0-9A-Fa-f]+\\)\n")
    message(FATAL_ERROR "the header lacks ${flag}:\n${listing}")
  endif()
endforeach()

execute_process(COMMAND ${READOBJ} --coff-exports ${SDK_LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READOBJ} could not read ${SDK_LIBRARY}")
endif()
foreach(name IN LISTS table_sdk)
  string(FIND "${listing}" "Name: ${name}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SDK_LIBRARY} does not export ${name}")
  endif()
endforeach()

# Wine's DLLs export functions of its own (kernel32's wine_get_unix_file_name,
# say) that no Windows has: the import libraries leave them out, so that a
# call of one cannot link.
file(GLOB libraries ${LIBRARIES}/*.def)
foreach(definition IN LISTS libraries)
  file(STRINGS ${definition} wine_only REGEX "^ *_*wine_")
  if(wine_only)
    message(FATAL_ERROR "${definition} exports what only Wine has: ${wine_only}")
  endif()
endforeach()
if(NOT libraries)
  message(FATAL_ERROR "no import library definitions in ${LIBRARIES}")
endif()

# The symbols: named by the DLL without a folder (no path of the machine that
# built it), and holding the plug-in's own functions.
if(NOT PDBUTIL)
  message(FATAL_ERROR "llvm-pdbutil is missing (Debian: llvm-22)")
endif()
execute_process(COMMAND ${PDBUTIL} dump --symbols ${PDB}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PDBUTIL} could not read ${PDB}")
endif()
foreach(function IN ITEMS KestavAutoScreenshot::onLoad KestavAutoScreenshot::onMatchWinnerSet
                          KestavAutoScreenshot::sendScreenshotKeys)
  if(NOT symbols MATCHES "S_[GL]PROC32 [^\n]*`${function}`")
    message(FATAL_ERROR "${PDB} has no symbol for ${function}")
  endif()
endforeach()
# Every object and library the symbols name is under a fixed folder (C:\...),
# none by the path of the folder it was built in.
execute_process(COMMAND ${PDBUTIL} dump --modules ${PDB}
                OUTPUT_VARIABLE modules RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PDBUTIL} could not list the modules of ${PDB}")
endif()
string(REGEX MATCHALL "Obj: `/[^`]*`" machine_paths "${modules}")
if(machine_paths)
  list(REMOVE_DUPLICATES machine_paths)
  list(JOIN machine_paths "\n  " machine_paths)
  message(FATAL_ERROR "${PDB} names files by this machine's paths:\n  ${machine_paths}")
endif()
