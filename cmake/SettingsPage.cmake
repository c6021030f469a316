# The plug-in's settings page for the platform's settings window, made from
# the template beside the module's source with the console variables' names
# as Settings.h writes them, the commands' as CommandWords.h does and
# the capture window's hours as CaptureRule.h has them, so that the page
# cannot say another.
#   kestav_settings_page(OUTPUT)   sets OUTPUT to the made file's path
function(kestav_settings_page output)
  set(module ${PROJECT_SOURCE_DIR}/source/KestavAutoScreenshot)
  # HEADER:CONSTANT:PLACEHOLDER, the name written as `kCONSTANT = {"name"` or
  # `kCONSTANT = "name"`: the variables in Settings.h, and the commands that
  # the buttons run in CommandWords.h.
  foreach(entry IN ITEMS Settings.h:CaptureMode:CAPTURE_MODE_VARIABLE
                         Settings.h:Delay:DELAY_VARIABLE Settings.h:Button:BUTTON_VARIABLE
                         Settings.h:Hold:HOLD_VARIABLE Settings.h:Folder:FOLDER_VARIABLE
                         CommandWords.h:TestCommand:TEST_COMMAND
                         CommandWords.h:NextCommand:NEXT_COMMAND)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 header)
    list(GET entry 1 constant)
    list(GET entry 2 placeholder)
    file(READ ${module}/${header} text)
    if(NOT text MATCHES "k${constant} =[ \n]*{?[ \n]*\"([a-z_]+)\"")
      message(FATAL_ERROR "${header} has no name for k${constant}")
    endif()
    set(KESTAV_${placeholder} ${CMAKE_MATCH_1})
  endforeach()
  # The capture window's hours, as the capture rule has them.
  file(READ ${module}/CaptureRule.h rule)
  if(NOT rule MATCHES "kSummerCaptureHour = ([0-9]+);")
    message(FATAL_ERROR "CaptureRule.h has no kSummerCaptureHour")
  endif()
  foreach(season_hour IN ITEMS "SUMMER;${CMAKE_MATCH_1}" "WINTER;0")
    list(GET season_hour 0 season)
    list(GET season_hour 1 hour)
    if(season STREQUAL "WINTER")
      math(EXPR hour "${summer_hour} + 1")
    else()
      set(summer_hour ${hour})
    endif()
    string(LENGTH "${hour}" digits)
    if(digits EQUAL 1)
      set(hour "0${hour}")
    endif()
    set(KESTAV_${season}_START "${hour}:00")
    set(KESTAV_${season}_END "${hour}:59")
  endforeach()
  set(page ${PROJECT_BINARY_DIR}/kestavautoscreenshot.set)
  configure_file(${module}/kestavautoscreenshot.set.in ${page} @ONLY)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${module}/Settings.h ${module}/CommandWords.h ${module}/CaptureRule.h)
  set(${output} ${page} PARENT_SCOPE)
endfunction()
