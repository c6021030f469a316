# The SDK's names on both sides of pluginsdk.dll. A module that calls every
# function of the fixture SDK's import library imports exactly that
# library's names, so the fixture's headers declare each as the platform's
# library names it; our pluginsdk.dll exports every one of them, so a
# plug-in built for the game loads beside it; and modules built against our
# stand-in SDK import from pluginsdk.dll nothing the platform's library
# lacks, so that what is tried here links for the game.
#   -DREADOBJ=llvm-readobj -DDEF=the fixture library's .def -DPROBE=path
#   -DSDK_LIBRARY=path to pluginsdk.dll -DSTANDIN_MODULES=paths

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${DEF} library REGEX "^  [^ ]")
list(TRANSFORM library STRIP)
list(SORT library)

# The functions `module` imports from pluginsdk.dll, sorted.
function(sdk_imports module result)
  execute_process(COMMAND ${READOBJ} --coff-imports ${module}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READOBJ} could not read ${module}")
  endif()
  string(REGEX REPLACE "\n" ";" lines "${listing}")
  set(dll "")
  set(imports "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^ *Name: (.+)$")
      string(TOLOWER "${CMAKE_MATCH_1}" dll)
    elseif(dll STREQUAL "pluginsdk.dll" AND line MATCHES "^ *Symbol: (.+) \\([0-9]+\\)$")
      list(APPEND imports "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(SORT imports)
  set(${result} "${imports}" PARENT_SCOPE)
endfunction()

sdk_imports(${PROBE} probe)
if(NOT probe STREQUAL library)
  list(JOIN library "\n  " library_text)
  list(JOIN probe "\n  " probe_text)
  message(FATAL_ERROR "the probe should import exactly the fixture library's names\n"
                      "library:\n  ${library_text}\nprobe:\n  ${probe_text}")
endif()

execute_process(COMMAND ${READOBJ} --coff-exports ${SDK_LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READOBJ} could not read ${SDK_LIBRARY}")
endif()
foreach(name IN LISTS library)
  string(FIND "${listing}" "Name: ${name}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SDK_LIBRARY} does not export ${name}")
  endif()
endforeach()

foreach(module IN LISTS STANDIN_MODULES)
  sdk_imports(${module} imports)
  if(NOT imports)
    message(FATAL_ERROR "${module} imports nothing from pluginsdk.dll")
  endif()
  foreach(name IN LISTS imports)
    if(NOT name IN_LIST library)
      message(FATAL_ERROR "${module} imports ${name}, which the platform's library lacks")
    endif()
  endforeach()
endforeach()
