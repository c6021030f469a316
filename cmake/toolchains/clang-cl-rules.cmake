# Read after CMake's own rules for clang-cl (CMAKE_USER_MAKE_RULES_OVERRIDE):
# a try-compile's program links against Wine's import libraries. Wine has no
# C runtime start-up code for a program built this way, so it starts at main;
# a project's own programs bring their start-up code and are left alone.
get_property(in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(in_try_compile)
  foreach(language IN ITEMS C CXX)
    # Wine's import libraries, not Windows' names for them.
    set(CMAKE_${language}_STANDARD_LIBRARIES_INIT "")
    string(APPEND CMAKE_${language}_LINK_EXECUTABLE
           " \"/LIBPATH:${WINE_LIBRARY_DIR}\" /nodefaultlib /entry:main libucrtbase.a"
           " libvcruntime140.a libmsvcp140.a libkernel32.a libuser32.a")
  endforeach()
endif()
