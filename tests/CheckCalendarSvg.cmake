# Writes a capture calendar's SVG with kestav-host and parses it with xmllint.
#   -DHOST=path -DSVG=output file

cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND ${HOST} calendar --year 2027 --mode 2 --tz Europe/Kyiv --svg ${SVG}
  OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "kestav-host calendar failed (${status})")
endif()
find_program(XMLLINT xmllint REQUIRED)
execute_process(COMMAND ${XMLLINT} --noout ${SVG} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SVG} is not well-formed XML:\n${errors}")
endif()
