# Read after CMake's own rules for clang-cl (CMAKE_USER_MAKE_RULES_OVERRIDE):
# how a try-compile's program links.
#
# Once the project's include (MsvcKit.cmake) has built the runtime's static
# part, a try-compile links what every target links: the libraries of
# MSVC_KIT_LINK_LIBRARIES, which it passes on, so that a feature check tells
# the truth about the project's own programs. They go in the link rule, not
# in the standard libraries, which CMake's own checks of a compiler clear.
# Before that, while project() checks the compiler itself, there is no
# start-up code yet: the test program then links Wine's import libraries
# and starts at main, which is all that check needs.
get_property(in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(in_try_compile)
  if(DEFINED MSVC_KIT_LINK_LIBRARIES)
    set(link "")
    foreach(library IN LISTS MSVC_KIT_LINK_LIBRARIES)
      string(APPEND link " \"${library}\"")
    endforeach()
  else()
    string(CONCAT link " \"/LIBPATH:${WINE_LIBRARY_DIR}\" /nodefaultlib /entry:main libucrtbase.a"
                       " libvcruntime140.a libmsvcp140.a libkernel32.a libuser32.a")
  endif()
  foreach(language IN ITEMS C CXX)
    set(CMAKE_${language}_STANDARD_LIBRARIES_INIT "")
    string(APPEND CMAKE_${language}_LINK_EXECUTABLE "${link}")
  endforeach()
endif()
