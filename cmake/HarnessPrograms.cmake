# Programs that drive the real module through a host Harness: the tests, the
# fuzzer, the soak and the benchmarks. Each links the host library and the
# plug-in's code, and finds the module at KESTAV_MODULE_PATH.
function(kestav_add_harness_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE
    kestavhost KestavAutoScreenshotCore kestav_warnings kestav_options)
  if(WIN32)
    # Under Wine they run beside the DLLs, and name the module relative to them.
    set(module "KestavAutoScreenshot.dll")
  else()
    set(module "$<TARGET_FILE:KestavAutoScreenshot>")
  endif()
  target_compile_definitions(${name} PRIVATE KESTAV_MODULE_PATH="${module}")
  add_dependencies(${name} KestavAutoScreenshot)
endfunction()
