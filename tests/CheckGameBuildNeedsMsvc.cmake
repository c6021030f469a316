# Configures the game build with this machine's compiler, which does not
# build in the MSVC ABI, and checks that it stops with a message naming what
# works instead.
#   -DSOURCE=project folder -DWORK=scratch build folder

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -DKESTAV_PLATFORM_SDK_DIR=${SOURCE}/tests/platform-sdk
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
if(status EQUAL 0)
  message(FATAL_ERROR "the game build configured without MSVC:\n${output}")
endif()
# CMake wraps long messages: compare with the lines joined.
string(REGEX REPLACE "[ \n]+" " " errors "${errors}")
foreach(hint IN ITEMS "only in the MSVC ABI" "cmake --workflow --preset game-linux"
                      "Visual Studio 2022: cmake --workflow --preset game")
  string(FIND "${errors}" "${hint}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the refusal does not say \"${hint}\":\n${errors}")
  endif()
endforeach()

# A path with a ';', which CMake would split into a list further on, is
# refused by name before anything else.
file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} "-DKESTAV_PLATFORM_SDK_DIR=${SOURCE}/a;b"
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
string(REGEX REPLACE "[ \n]+" " " errors "${errors}")
if(status EQUAL 0 OR NOT errors MATCHES "KESTAV_PLATFORM_SDK_DIR names .*/a;.*, whose ';' CMake reads as a list")
  message(FATAL_ERROR "an SDK path with a ';' was not refused by name:\n${errors}")
endif()

# A value that CMake reads as false is still a folder someone named: it must
# not configure the stand-in build instead, silently.
foreach(value IN ITEMS 0 OFF no-such-sdk-NOTFOUND)
  file(REMOVE_RECURSE ${WORK})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -DKESTAV_PLATFORM_SDK_DIR=${value}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(status EQUAL 0)
    message(FATAL_ERROR "KESTAV_PLATFORM_SDK_DIR=${value} configured:\n${output}")
  endif()
  string(REGEX REPLACE "[ \n]+" " " errors "${errors}")
  if(NOT errors MATCHES "KESTAV_PLATFORM_SDK_DIR")
    message(FATAL_ERROR "KESTAV_PLATFORM_SDK_DIR=${value}: the refusal does not name it:\n${errors}")
  endif()
endforeach()
