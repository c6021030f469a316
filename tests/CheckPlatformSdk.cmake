# Runs scripts/check-platform-sdk.sh on one SDK folder and checks its verdict.
#   -DCHECK=script -DWORK=folder -DEXPECT_STATUS=0|failure -DEXPECT=regex
#   the SDK, one of:
#     -DFIXTURE=include-folder -DDEF=file.def -DDLLTOOL=llvm-dlltool
#         assembled in WORK as include/ and lib/pluginsdk.lib made from DEF
#     -DFIXTURE=include-folder -DLIBRARY_TEXT=text   a library that is no library
#     -DSDK=folder                                    used as it is

cmake_minimum_required(VERSION 3.25)

if(DEFINED FIXTURE)
  set(SDK ${WORK}/sdk-under-test)
  file(REMOVE_RECURSE ${SDK})
  file(COPY ${FIXTURE} DESTINATION ${SDK})
  file(MAKE_DIRECTORY ${SDK}/lib)
  if(DEFINED DEF)
    execute_process(COMMAND ${DLLTOOL} -m i386:x86-64 -d ${DEF} -l ${SDK}/lib/pluginsdk.lib
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "llvm-dlltool could not make the fixture's import library from ${DEF}")
    endif()
  else()
    file(WRITE ${SDK}/lib/pluginsdk.lib "${LIBRARY_TEXT}")
  endif()
endif()

# The SDK folder as it was, so that a check that writes into it is caught.
function(snapshot folder result)
  set(state "")
  if(IS_DIRECTORY ${folder})
    file(GLOB_RECURSE files LIST_DIRECTORIES true ${folder}/*)
    list(SORT files)
    foreach(file IN LISTS files)
      if(IS_DIRECTORY ${file})
        string(APPEND state "${file}/\n")
      else()
        file(SHA256 ${file} hash)
        string(APPEND state "${file} ${hash}\n")
      endif()
    endforeach()
  endif()
  set(${result} "${state}" PARENT_SCOPE)
endfunction()

snapshot(${SDK} before)
execute_process(COMMAND bash ${CHECK} ${SDK} ${WORK}/check
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
snapshot(${SDK} after)
set(all "${output}${errors}")

if(EXPECT_STATUS STREQUAL "0" AND NOT status EQUAL 0)
  message(FATAL_ERROR "the check failed (status ${status}):\n${all}")
elseif(EXPECT_STATUS STREQUAL "failure" AND status EQUAL 0)
  message(FATAL_ERROR "the check passed where it should fail:\n${all}")
endif()
if(NOT all MATCHES "${EXPECT}")
  message(FATAL_ERROR "the check's output lacks /${EXPECT}/:\n${all}")
endif()
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the check changed the SDK folder ${SDK}")
endif()
