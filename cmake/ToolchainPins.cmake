# The toolchain's pins, from cmake/toolchain-pins.txt, the one file that the
# scripts read too.
#   kestav_toolchain_pin(NAME OUT)   OUT: the value of NAME there

set(KESTAV_TOOLCHAIN_PINS ${CMAKE_CURRENT_LIST_DIR}/toolchain-pins.txt)

function(kestav_toolchain_pin name out)
  file(STRINGS ${KESTAV_TOOLCHAIN_PINS} line REGEX "^${name}=")
  if(NOT line MATCHES "^${name}=([^ ]+)$")
    message(FATAL_ERROR "${KESTAV_TOOLCHAIN_PINS} pins no ${name}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${KESTAV_TOOLCHAIN_PINS})
endfunction()
