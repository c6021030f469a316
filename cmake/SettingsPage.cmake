# The plug-in's settings page for the platform's settings window, made from
# the template beside the module's source with the console variables' names
# as Settings.h writes them and the commands' as KestavAutoScreenshot.h does,
# so that the page cannot name another.
#   kestav_settings_page(OUTPUT)   sets OUTPUT to the made file's path
function(kestav_settings_page output)
  set(module ${PROJECT_SOURCE_DIR}/source/KestavAutoScreenshot)
  # HEADER:CONSTANT:PLACEHOLDER, the name written as `kCONSTANT = {"name"` or
  # `kCONSTANT = "name"`: the variables in Settings.h, and the commands that
  # the buttons run in the plug-in's main header.
  foreach(entry IN ITEMS Settings.h:CaptureMode:CAPTURE_MODE_VARIABLE
                         Settings.h:Delay:DELAY_VARIABLE Settings.h:Button:BUTTON_VARIABLE
                         KestavAutoScreenshot.h:TestCommand:TEST_COMMAND
                         KestavAutoScreenshot.h:NextCommand:NEXT_COMMAND)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 header)
    list(GET entry 1 constant)
    list(GET entry 2 placeholder)
    file(READ ${module}/${header} text)
    if(NOT text MATCHES "k${constant} =[ \n]*{?\"([a-z_]+)\"")
      message(FATAL_ERROR "${header} has no name for k${constant}")
    endif()
    set(KESTAV_${placeholder} ${CMAKE_MATCH_1})
  endforeach()
  set(page ${PROJECT_BINARY_DIR}/kestavautoscreenshot.set)
  configure_file(${module}/kestavautoscreenshot.set.in ${page} @ONLY)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${module}/Settings.h ${module}/KestavAutoScreenshot.h)
  set(${output} ${page} PARENT_SCOPE)
endfunction()
