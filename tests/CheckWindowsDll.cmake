# Checks the game's DLL as the game's loader sees it: it exports exactly what
# the host resolves (the record, the entry points and the SDK base class's
# members, under their MSVC-decorated names); it imports from pluginsdk.dll
# exactly the SDK functions it calls, under the names the platform's library
# exports; its other imports are Windows' own DLLs and the Visual C++
# runtime, nothing of mingw-w64, GCC or Wine; and its header is a 64-bit DLL
# that opts into ASLR with high entropy and DEP.
# And our stand-in pluginsdk.dll exports every one of those SDK functions,
# so that the game's DLL loads beside it.
#   -DREADOBJ=llvm-readobj -DMODULE=path -DSDK_LIBRARY=path to pluginsdk.dll
#   -DEXPORTS=file -DSDK_IMPORTS=file (each file one name a line)

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${READOBJ} --file-headers --coff-exports --coff-imports ${MODULE}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READOBJ} could not read ${MODULE}")
endif()
string(REGEX REPLACE "\n" ";" lines "${listing}")

# Export entries are "Export {" blocks with a Name; import entries are
# "Import {" blocks with a Name (the DLL) and one Symbol a function.
set(exports "")
set(dlls "")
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
  elseif(block STREQUAL "import" AND dll STREQUAL "pluginsdk.dll"
         AND line MATCHES "^ *Symbol: (.+) \\([0-9]+\\)$")
    list(APPEND sdk_imports "${CMAKE_MATCH_1}")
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
expect_same("the functions imported from pluginsdk.dll" "${sdk_imports}" ${SDK_IMPORTS})

foreach(name IN LISTS dlls)
  if(NOT name MATCHES "^(kernel32|user32|pluginsdk|ucrtbase|vcruntime140|vcruntime140_1|msvcp140|api-ms-win-crt-[a-z0-9-]+)\\.dll$")
    message(FATAL_ERROR "the module imports ${name}, which is neither a Windows DLL, the Visual C++ "
                        "runtime nor pluginsdk.dll")
  endif()
endforeach()
foreach(required IN ITEMS pluginsdk.dll user32.dll vcruntime140.dll)
  if(NOT required IN_LIST dlls)
    message(FATAL_ERROR "the module should import ${required}; it imports: ${dlls}")
  endif()
endforeach()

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
file(STRINGS ${SDK_IMPORTS} expected)
foreach(name IN LISTS expected)
  string(FIND "${listing}" "Name: ${name}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SDK_LIBRARY} does not export ${name}")
  endif()
endforeach()
