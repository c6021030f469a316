# The plug-in's settings page for the platform's settings window, made from
# the template beside the module's source with the console variables' names
# as Settings.h writes them and the commands' as KestavAutoScreenshot.h does,
# so that the page cannot name another.
#   kestav_settings_page(OUTPUT)   sets OUTPUT to the made file's path
function(kestav_settings_page output)
  set(module ${PROJECT_SOURCE_DIR}/source/KestavAutoScreenshot)
  file(READ ${module}/Settings.h header)
  foreach(pair IN ITEMS CaptureMode:CAPTURE_MODE Delay:DELAY Button:BUTTON)
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 constant)
    list(GET pair 1 placeholder)
    if(NOT header MATCHES "k${constant} =[ \n]*{\"([a-z_]+)\"")
      message(FATAL_ERROR "Settings.h has no name for k${constant}")
    endif()
    set(KESTAV_${placeholder}_VARIABLE ${CMAKE_MATCH_1})
  endforeach()
  # The buttons run the plug-in's commands, named in its main header.
  file(READ ${module}/KestavAutoScreenshot.h header)
  foreach(pair IN ITEMS TestCommand:TEST NextCommand:NEXT)
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 constant)
    list(GET pair 1 placeholder)
    if(NOT header MATCHES "k${constant} = \"([a-z_]+)\"")
      message(FATAL_ERROR "KestavAutoScreenshot.h has no name for k${constant}")
    endif()
    set(KESTAV_${placeholder}_COMMAND ${CMAKE_MATCH_1})
  endforeach()
  set(page ${PROJECT_BINARY_DIR}/kestavautoscreenshot.set)
  configure_file(${module}/kestavautoscreenshot.set.in ${page} @ONLY)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${module}/Settings.h ${module}/KestavAutoScreenshot.h)
  set(${output} ${page} PARENT_SCOPE)
endfunction()
