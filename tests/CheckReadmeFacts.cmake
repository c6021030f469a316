# The documents say what the plug-in does in the words and numbers of its
# one table of facts (README is the page that tells the settings,
# docs/settings.md): what the capture modes capture, as the build makes the
# words from the table (a mode added to the table and not to the README
# fails here), and each setting's default in the README's table of
# settings, as the table of facts has it (a default changed in one place
# only fails here).
#   -DREADME=docs/settings.md -DFACTS=rule/CaptureFacts.h
#   [-DTABLE=KestavAutoScreenshot.json] the table of facts (default: the one
#    in the folder above FACTS, where the module's sources keep it)
cmake_minimum_required(VERSION 3.25)

file(READ "${FACTS}" facts)
if(NOT facts MATCHES "kCaptureModesInWords = \"([^\"]*)\"")
  message(FATAL_ERROR "${FACTS} has no kCaptureModesInWords")
endif()
set(words "${CMAKE_MATCH_1}")
file(READ "${README}" readme)
string(FIND "${readme}" "${words}" at)
if(at LESS 0)
  message(FATAL_ERROR "${README} does not say what the modes capture as the plug-in does: "
                      "\"${words}\"")
endif()

if(NOT DEFINED TABLE)
  get_filename_component(TABLE "${FACTS}/../../KestavAutoScreenshot.json" ABSOLUTE)
endif()
file(READ "${TABLE}" table)
# The README's settings table: from its heading row to the first line that
# is no row.
string(FIND "${readme}" "\n| variable | default | range | meaning |\n" at)
if(at LESS 0)
  message(FATAL_ERROR "${README} has no table of settings (| variable | default | range | ...)")
endif()
string(SUBSTRING "${readme}" ${at} -1 settings)
string(REGEX MATCH "^\n(\\|[^\n]*\n)+" settings "${settings}")
string(JSON count LENGTH "${table}" variables)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON name GET "${table}" variables ${index} name)
  string(JSON default GET "${table}" variables ${index} default)
  if(NOT settings MATCHES "\n\\| `${name}` \\| ([^|\n]*) \\|")
    message(SEND_ERROR "${README}'s table of settings has no row for ${name}")
    continue()
  endif()
  string(STRIP "${CMAKE_MATCH_1}" shown)
  # An empty text is written "(empty)"; another text in backticks or not.
  if(default STREQUAL "")
    set(expected "(empty)")
  else()
    set(expected "${default}")
  endif()
  if(NOT shown STREQUAL expected AND NOT shown STREQUAL "`${default}`")
    message(SEND_ERROR "${README} gives ${name} the default \"${shown}\"; the table of facts "
                       "(${TABLE}) has \"${default}\"")
  endif()
endforeach()
