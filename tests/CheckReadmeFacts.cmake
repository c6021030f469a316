# The README says what the capture modes capture in the words the plug-in
# itself uses, which the build makes from the table of facts: a mode added to
# the table and not to the README fails here.
#   -DREADME=README.md -DFACTS=rule/CaptureFacts.h
cmake_minimum_required(VERSION 3.25)

file(READ "${FACTS}" facts)
if(NOT facts MATCHES "kCaptureModesInWords = \"([^\"]*)\"")
  message(FATAL_ERROR "${FACTS} has no kCaptureModesInWords")
endif()
set(words "${CMAKE_MATCH_1}")
file(READ "${README}" readme)
string(FIND "${readme}" "${words}" at)
if(at LESS 0)
  message(FATAL_ERROR "${README} does not say what the modes capture as the plug-in does: "
                      "\"${words}\"")
endif()
