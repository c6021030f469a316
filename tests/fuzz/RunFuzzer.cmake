# One fuzzer's brief run, as a test: in its own work folder, which keeps
# the new inputs it finds (corpus/) and any finding, which fails the test.
#   cmake -DFUZZER=path -DWORK=folder -DSECONDS=n [-DMAX_LEN=bytes]
#         [-DSEEDS=folder;...] -P RunFuzzer.cmake
foreach(required IN ITEMS FUZZER WORK SECONDS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "RunFuzzer.cmake needs -D${required}")
  endif()
endforeach()
# Scripts may name files: the fuzzer runs where there are none worth loading.
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/scratch)
# An input that runs for a minute is a hang, and a finding: without a limit
# libFuzzer waits twenty minutes on one before it says so.
set(options -max_total_time=${SECONDS} -timeout=60 -print_final_stats=1
            -artifact_prefix=${WORK}/)
if(MAX_LEN)
  list(APPEND options -max_len=${MAX_LEN})
endif()
execute_process(COMMAND ${FUZZER} ${options} ${WORK}/corpus ${SEEDS}
                WORKING_DIRECTORY ${WORK}/scratch RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${FUZZER} found a fault (exit ${status}); the input is in ${WORK}")
endif()
