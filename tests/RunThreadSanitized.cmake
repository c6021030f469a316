# Builds the stand-in host and the plug-in module with ThreadSanitizer in a
# build folder of its own, then runs a host script there: the test fails on
# any report (the race's two threads and where each touched the memory) and
# on the script failing.
#   -DSOURCE=the project  -DBUILD=the build folder  -DSCRIPT=host script
#   -DWORKDIR=folder the script runs in, emptied first; @WORKDIR@ in the
#    script is its full name
#   -DJOBS=how many compilers at once  [-DIMGUI=the pinned ImGui's folder]
cmake_minimum_required(VERSION 3.25)

set(configure ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DKESTAV_THREAD_SANITIZE=ON -DKESTAV_BUILD_TESTS=OFF)
if(IMGUI)
  list(APPEND configure -DFETCHCONTENT_SOURCE_DIR_IMGUI=${IMGUI})
endif()
execute_process(COMMAND ${configure} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the ThreadSanitizer build does not configure:\n${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target kestav-host -j ${JOBS}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the ThreadSanitizer build fails:\n${output}\n${errors}")
endif()

file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
get_filename_component(name ${SCRIPT} NAME)
configure_file(${SCRIPT} ${WORKDIR}/${name} @ONLY)
# A report ends the run at once with a status of its own.
set(ENV{TSAN_OPTIONS} "halt_on_error=1 exitcode=66 second_deadlock_stack=1")
execute_process(COMMAND ${BUILD}/bin/kestav-host ${name} WORKING_DIRECTORY ${WORKDIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(errors MATCHES "ThreadSanitizer")
  message(FATAL_ERROR "ThreadSanitizer found a race:\n${errors}")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${name} failed (status ${status}):\n${output}\n${errors}")
endif()
message(STATUS "${name} ran under ThreadSanitizer with no report:\n${output}")
