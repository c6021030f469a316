# kestav-host given modules that misbehave: each run says what is wrong,
# ends with a status below 128 (no crash, no abort), and goes on to the next
# command.
#   -DHOST=path -DMODULES=folder of the misbehaving modules -DSUFFIX=.so|.dll
#   -DWORK=scratch folder [-DEMULATOR=wrapper]

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Runs the host on a script of the commands that follow, from the modules'
# folder, and checks the status and that both streams match; standard error
# with "SCRIPT" standing for the script's name.
function(check name expected_status stderr_regex stdout_regex)
  list(JOIN ARGN "\n" commands)
  file(WRITE ${WORK}/${name}.script "${commands}\n")
  string(REPLACE "SCRIPT" "[^\n]*${name}[.]script" stderr_regex "${stderr_regex}")
  execute_process(COMMAND ${EMULATOR} ${HOST} ${WORK}/${name}.script WORKING_DIRECTORY ${MODULES}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r" "" out "${out}")
  string(REPLACE "\r" "" err "${err}")
  if(NOT status EQUAL expected_status)
    message(SEND_ERROR "${name}: status ${status}, expected ${expected_status}\n${out}\n${err}")
  elseif(NOT err MATCHES "${stderr_regex}")
    message(SEND_ERROR "${name}: standard error does not match /${stderr_regex}/:\n${err}")
  elseif(NOT out MATCHES "${stdout_regex}")
    message(SEND_ERROR "${name}: standard output does not match /${stdout_regex}/:\n${out}")
  endif()
endfunction()

# MODULE | what standard error says
set(refused
  "OtherSdkVersion|was built for SDK version 94, this host speaks 95"
  "MissingText|its class name is missing"
  "MissingEntry|an entry point is missing"
  "WrongEntry|whose entries are not getPlugin and deleteMe"
  "NoObject|created no plug-in object"
  "NameOutsideImage|its plug-in name points outside the module"
  "NameWithoutEnd|its plug-in name does not end within 256 bytes"
  "HandleOutsideImage|getPlugin returned an address outside the module"
  "ThrowsNumberOnLoad|onLoad failed \\(unknown exception\\)"
  "HooksThenThrows|onLoad failed: the settings file is missing")
foreach(case IN LISTS refused)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 module)
  list(GET fields 1 message)
  # Nothing of it is left: no hook, no command, no timeout.
  check(${module} 1
        "^SCRIPT:1: error: ${module}${SUFFIX}[: ][^\n]*${message}\nSCRIPT:4: error: unknown command [^\n]*'fixture_command'[^\n]*\n$"
        "(^|\n)after\n[^\n]* event: Function Fixture.Hooked \\(nothing hooked\\)\n$"
        "plugin load ${module}${SUFFIX}" "echo after"
        "event Function Fixture.Hooked" "fixture_command" "wait 5")
endforeach()

# Unloaded all the same, whenever it is unloaded: by command, and at the end.
foreach(case IN ITEMS "ThrowsOnUnload|onUnload failed: cannot save the settings"
                      "ThrowsInDeleteMe|deleteMe failed \\(unknown exception\\)")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 module)
  list(GET fields 1 message)
  set(fault "${module}${SUFFIX}: ${message} \\(unloaded all the same\\)")
  check(${module}-unload 1 "^SCRIPT:2: error: ${fault}\nkestav-host: error: ${fault}\n$"
        "plugin unloaded: [^\n]*\nafter\n.*plugin loaded: "
        "plugin load ${module}${SUFFIX}" "plugin unload" "echo after"
        "plugin load ${module}${SUFFIX}")
endforeach()

# Plug-in code that throws, or sets timeouts without end, while it runs:
# each command it happened in fails with what it threw, and the session goes
# on (the later timeout runs, a wait takes its whole time).
# MODULE | the commands, joined by ";" | what standard error says | standard output
set(running
  "ThrowsAnything|event Function Fixture.Hooked,fixture_command,wait 1.5,echo after|\
SCRIPT:2: error: a callback of the game function Function Fixture.Hooked threw something that is no std::exception\n\
SCRIPT:3: error: the plug-in's console command fixture_command threw something that is no std::exception\n\
SCRIPT:4: error: a timeout of the plug-in threw: the timer broke\n$|\
console: the later timeout ran\nafter\n"
  "SetsTimeoutsWithoutEnd|fixture_command,wait 1,echo after|\
SCRIPT:3: error: more than 1000 timeouts fell due at one instant [(]a timeout that sets another with no delay, again and again[)]. 1 more due then were dropped\n$|\
after\n")
foreach(case IN LISTS running)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 module)
  list(GET fields 1 commands)
  list(GET fields 2 message)
  list(GET fields 3 output)
  string(REPLACE "," ";" commands "${commands}")
  check(${module}-running 1 "^${message}" "${output}" "plugin load ${module}${SUFFIX}" ${commands})
endforeach()

# A plug-in that leaves a thread running: its module stays loaded, which is
# said, and the session goes on. Under Wine too, where Wine's own threads
# come and go beside it.
check(LeavesAThread 1
      "^SCRIPT:2: error: LeavesAThread${SUFFIX}: it left 1 thread running, so its module stays mapped until the host ends \\(unloaded all the same\\)\n$"
      "plugin unloaded: [^\n]*\nafter\n$"
      "plugin load LeavesAThread${SUFFIX}" "plugin unload" "echo after")
# A thread told to end at unload that takes 0.1 s to: the host waits for
# it, and the module goes cleanly.
check(EndsItsThreadSlowly 0 "^$" "plugin unloaded: [^\n]*\nafter\n$"
      "plugin load EndsItsThreadSlowly${SUFFIX}" "plugin unload" "echo after")
# The same for a thread that the module's static initialiser started, before
# the host called anything of it.
check(StartsAThreadAtLoad 1
      "^SCRIPT:2: error: StartsAThreadAtLoad${SUFFIX}: it left 1 thread running, so its module stays mapped until the host ends \\(unloaded all the same\\)\n$"
      "plugin unloaded: [^\n]*\nafter\n$"
      "plugin load StartsAThreadAtLoad${SUFFIX}" "plugin unload" "echo after")

# A plug-in that ends the process: said, a failure, and its private copy
# removed from the temporary folder (natively, where the host's temporary
# folder is this run's own).
if(NOT EMULATOR)
  set(ENV{TMPDIR} ${WORK}/temporary)
  file(MAKE_DIRECTORY ${WORK}/temporary)
endif()
check(CallsExit 1 "the plug-in ended the process \\(it called exit\\)" "plugin loaded: Calls exit"
      "plugin load CallsExit${SUFFIX}" "fixture_command" "echo never")
if(NOT EMULATOR)
  file(GLOB left ${WORK}/temporary/*)
  if(left)
    message(SEND_ERROR "CallsExit: the module's private copy was left behind: ${left}")
  endif()
  unset(ENV{TMPDIR})
endif()

# The calendar loads the module beside the host: a copy of the host with
# the number-throwing module in the plug-in's place.
if(CALENDAR)
  get_filename_component(bin ${HOST} DIRECTORY)
  file(GLOB libraries ${bin}/*${SUFFIX})
  file(COPY ${HOST} ${libraries} DESTINATION ${WORK}/calendar)
  file(COPY_FILE ${MODULES}/ThrowsNumberOnLoad${SUFFIX}
       ${WORK}/calendar/KestavAutoScreenshot${SUFFIX})
  get_filename_component(host_name ${HOST} NAME)
  execute_process(COMMAND ${WORK}/calendar/${host_name} calendar --year 2027
                  RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT status EQUAL 1 OR NOT err MATCHES "onLoad failed \\(unknown exception\\)")
    message(SEND_ERROR "calendar: status ${status}, expected 1 and the onLoad failure:\n${err}")
  endif()
endif()
