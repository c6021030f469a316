# The cross kit's pin of the compiler, as a function of versions alone,
# so that a test can hand it versions as data: MsvcKit.cmake asks it about
# the compiler that project() found.
#
# VERSION PINNED OUT: OUT is TRUE when a compiler of VERSION (e.g. 22.1.8) is
# of the pinned LLVM major version PINNED (pins.txt: LLVM_VERSION), else
# FALSE. Older compilers are refused because the pinned STL refuses them;
# newer ones because the STL moves only with the compiler, so that two
# builds of one commit are the same.
function(msvc_kit_takes_compiler version pinned out)
  if(version MATCHES "^([0-9]+)(\\.|$)" AND CMAKE_MATCH_1 EQUAL pinned)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
