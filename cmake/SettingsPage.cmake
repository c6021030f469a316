# The plug-in's settings page for the platform's settings window, made from
# the template beside the module's source with the names, bounds, choices and
# hours of the plug-in's one table (PluginFacts.cmake), so that the page
# cannot say another.
#   kestav_settings_page(OUTPUT)   sets OUTPUT to the made file's path; needs
#                                  kestav_plugin_facts() first
function(kestav_settings_page output)
  if(NOT DEFINED KESTAV_PLUGIN_FACTS)
    message(FATAL_ERROR "kestav_settings_page needs kestav_plugin_facts() first")
  endif()
  set(facts ${KESTAV_PLUGIN_FACTS})
  list(LENGTH facts count)
  math(EXPR last "${count} - 1")
  foreach(index RANGE 0 ${last} 2)
    math(EXPR value_index "${index} + 1")
    list(GET facts ${index} name)
    list(GET facts ${value_index} value)
    set(${name} "${value}")
  endforeach()
  set(page ${PROJECT_BINARY_DIR}/kestavautoscreenshot.set)
  configure_file(${PROJECT_SOURCE_DIR}/source/KestavAutoScreenshot/kestavautoscreenshot.set.in
                 ${page} @ONLY)
  set(${output} ${page} PARENT_SCOPE)
endfunction()
