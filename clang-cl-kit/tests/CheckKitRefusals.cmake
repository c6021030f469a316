# What the cross kit refuses, and in which words: compilers of another
# LLVM version than the pinned one (versions as data, through the kit's own
# check), a build folder with a % in its path, a named copy of Microsoft's
# STL that is none or of another commit, and a program or argument that
# wine-run.sh cannot pass through cmd. The refusals need no Wine.
#   -DKIT=folder of the kit -DSOURCE=a project that uses it -DWORK=folder
#   -DLLVM_TOOLS_SUFFIX=-22
cmake_minimum_required(VERSION 3.25)

set(failed "")

# The pin, for LLVM 22: its own releases only, whatever they are numbered.
include("${KIT}/CompilerPin.cmake")
set(versions
  "22.1.8:TRUE" "22:TRUE" "22.0.0:TRUE" "22.99.1:TRUE"
  "21.1.8:FALSE" "23.0.0:FALSE" "122.1.0:FALSE" "2.2:FALSE" ":FALSE" "clang:FALSE")
foreach(case IN LISTS versions)
  string(REPLACE ":" ";" case "${case}")
  list(GET case 0 version)
  list(GET case 1 expected)
  msvc_kit_takes_compiler("${version}" 22 taken)
  if(NOT taken STREQUAL expected)
    message(SEND_ERROR "compiler version '${version}': taken ${taken}, expected ${expected}")
    list(APPEND failed "version ${version}")
  endif()
endforeach()

# CASE: a name, a pattern that the output, its lines joined, must match, then
# the command, which must fail.
function(refused name pattern)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output
                  RESULT_VARIABLE result)
  # CMake breaks its messages' lines where it likes, paths too.
  string(REGEX REPLACE "[ \n]+" " " joined "${output}")
  if(result EQUAL 0 OR NOT joined MATCHES "${pattern}")
    message(SEND_ERROR "${name}: status ${result}, output:\n${output}")
    list(APPEND failed "${name}")
    set(failed "${failed}" PARENT_SCOPE)
  else()
    message(STATUS "${name}: refused (${result})")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/not an STL/source" "${WORK}/another STL/stl/inc")
file(WRITE "${WORK}/another STL/stl/inc/yvals_core.h" "#define _MSVC_STL_VERSION 144\n")
file(WRITE "${WORK}/another STL/LICENSE.txt" "")
# The work folder in a pattern.
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" work "${WORK}")
set(configure ${CMAKE_COMMAND} -S "${SOURCE}" --toolchain "${KIT}/clang-cl-x86_64.cmake"
              -DLLVM_TOOLS_SUFFIX=${LLVM_TOOLS_SUFFIX})

refused("a build folder with a %" "The build folder ${work}/build 100% has a % in its path"
  ${configure} -B "${WORK}/build 100%")
refused("a named STL that is no STL"
  "FETCHCONTENT_SOURCE_DIR_MSVC_STL names ${work}/not an STL, which is no copy of Microsoft's STL"
  ${configure} -B "${WORK}/build with no STL"
  "-DFETCHCONTENT_SOURCE_DIR_MSVC_STL=${WORK}/not an STL")
refused("a named STL of another commit"
  "${work}/another STL is not the pinned commit [0-9a-f]+ of Microsoft's STL"
  ${configure} -B "${WORK}/build with another STL"
  "-DFETCHCONTENT_SOURCE_DIR_MSVC_STL=${WORK}/another STL")
refused("an argument with a %"
  "cannot pass argument 2 \\('100%'\\) to Z:/any/program.exe: cmd would read its %"
  bash "${KIT}/wine-run.sh" Z:/any/program.exe fine 100%)
refused("a program with a % in its path"
  "cannot run ${work}/build 100%/program.exe: cmd would read the % in its path"
  bash "${KIT}/wine-run.sh" "${WORK}/build 100%/program.exe")

if(failed)
  message(FATAL_ERROR "the kit took what it must refuse, or refused it in other words: ${failed}")
endif()
