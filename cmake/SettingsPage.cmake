# The plug-in's settings page for the platform's settings window, made from
# the template beside the module's source with the title, names, bounds,
# choices and hours of the plug-in's one table (PluginFacts.cmake), so that
# the page cannot say another.
#   kestav_settings_page(OUTPUT)   sets OUTPUT to the made file's path; needs
#                                  kestav_plugin_facts() first
#   kestav_make_settings_page(TEMPLATE PAGE)
#                                  makes PAGE from TEMPLATE with the values of
#                                  KESTAV_PLUGIN_FACTS (also in script mode)

function(kestav_make_settings_page template page)
  if(NOT DEFINED KESTAV_PLUGIN_FACTS)
    message(FATAL_ERROR "the settings page needs kestav_plugin_facts() first")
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
  configure_file(${template} ${page} @ONLY)
endfunction()

function(kestav_settings_page output)
  set(page ${PROJECT_BINARY_DIR}/kestavautoscreenshot.set)
  # The template that PluginFacts.cmake checked the table's values against.
  kestav_make_settings_page(${KESTAV_PAGE_TEMPLATE} ${page})
  set(${output} ${page} PARENT_SCOPE)
endfunction()
