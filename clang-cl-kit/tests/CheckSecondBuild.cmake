# Configures and builds SOURCE in BUILD with the kit, with Ninja, from
# nothing; then configures and builds it again with nothing changed, which
# must do nothing: a configure that wrote the kit's libraries anew would
# link every program and DLL again.
#   cmake -DSOURCE=... -DBUILD=... -DKIT=... [-DSTL=...] [-DLLVM_TOOLS_SUFFIX=...]
#         -P CheckSecondBuild.cmake
file(REMOVE_RECURSE "${BUILD}")
set(configure ${CMAKE_COMMAND} -S "${SOURCE}" -B "${BUILD}" -G Ninja
              --toolchain "${KIT}/clang-cl-x86_64.cmake" -DLLVM_TOOLS_SUFFIX=${LLVM_TOOLS_SUFFIX})
if(STL)
  list(APPEND configure "-DFETCHCONTENT_SOURCE_DIR_MSVC_STL=${STL}")
endif()
foreach(round IN ITEMS first second)
  execute_process(COMMAND ${configure} OUTPUT_VARIABLE output ERROR_VARIABLE output
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The ${round} configure of ${SOURCE} failed:\n${output}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${BUILD}" OUTPUT_VARIABLE output
                  ERROR_VARIABLE output RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The ${round} build of ${SOURCE} failed:\n${output}")
  endif()
endforeach()
# Ninja checks the configure's globs first, which changes nothing.
if(NOT output MATCHES "^(\\[0/[0-9]+\\] Re-checking globbed directories\\.\\.\\.\n)?ninja: no work to do\\.")
  message(FATAL_ERROR "The second build with nothing changed did work:\n${output}")
endif()
message(STATUS "The second build of ${SOURCE} did nothing")
