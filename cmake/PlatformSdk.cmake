# What makes a folder the platform's SDK, checked in one place for the game
# build and for scripts/check-platform-sdk.sh.
#   kestav_platform_sdk_problem(FOLDER OUT)   OUT: why FOLDER is not the
#                                             platform's SDK, or empty
# As a script, it prints that reason, or nothing:
#   cmake -DSDK=FOLDER -P cmake/PlatformSdk.cmake

function(kestav_platform_sdk_problem folder out)
  set(problem "")
  foreach(required IN ITEMS include/bakkesmod/plugin/bakkesmodplugin.h lib/pluginsdk.lib)
    if(NOT EXISTS "${folder}/${required}" OR IS_DIRECTORY "${folder}/${required}")
      set(problem "${folder} is not the platform's SDK: it has no ${required}")
      break()
    endif()
  endforeach()
  set(${out} "${problem}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  kestav_platform_sdk_problem("${SDK}" problem)
  if(problem)
    message(NOTICE "${problem}")
  endif()
endif()
