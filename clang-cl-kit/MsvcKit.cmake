# The cross kit's part that needs a project: read when project() has
# enabled its languages (the toolchain file names it as CMAKE_PROJECT_INCLUDE).
# It brings what Visual Studio would bring to a /MD build: Microsoft's STL
# (a pinned dependency), import libraries made from Wine's DLLs, and the
# runtime's static part (runtime/), built here, at configure time, so that
# every program and DLL links it, and every try-compile too.
# clang-cl-x86_64.cmake's header says what a project gets.
include_guard(GLOBAL)
# A try-compile gets what it needs from the project that runs it.
get_property(in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(in_try_compile)
  return()
endif()
include(FetchContent)

set(MSVC_KIT_DIR ${CMAKE_CURRENT_LIST_DIR})
set(pins ${MSVC_KIT_DIR}/pins.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${pins})
# NAME OUT: the value that pins.txt gives NAME.
function(msvc_kit_pin name out)
  file(STRINGS ${pins} line REGEX "^${name}=")
  if(NOT line MATCHES "^${name}=([^ ]+)$")
    message(FATAL_ERROR "${pins} pins no ${name}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# The commit pins the STL to the compiler: the STL refuses compilers older
# than it supports, so it moves only with the compiler, and the kit takes
# the pinned compiler only, so that two builds of one commit are the same.
include(${MSVC_KIT_DIR}/CompilerPin.cmake)
msvc_kit_pin(LLVM_VERSION llvm_version)
msvc_kit_pin(MSVC_STL_COMMIT stl_commit)
# A C-only project has no C++ compiler: ask the C one (the same clang-cl).
if(CMAKE_CXX_COMPILER_LOADED)
  set(compiler_language CXX)
else()
  set(compiler_language C)
endif()
set(compiler ${CMAKE_${compiler_language}_COMPILER})
set(compiler_version ${CMAKE_${compiler_language}_COMPILER_VERSION})
msvc_kit_takes_compiler("${compiler_version}" ${llvm_version} compiler_pinned)
if(NOT compiler_pinned)
  message(FATAL_ERROR
    "${compiler} is version ${compiler_version}; the cross kit pins LLVM "
    "${llvm_version} (${pins}): install clang-${llvm_version}, lld-${llvm_version} and "
    "llvm-${llvm_version}, and set LLVM_TOOLS_SUFFIX=-${llvm_version} where other versions are "
    "installed too")
endif()

# --- Microsoft's STL ---------------------------------------------------------
if(MSVC_KIT_BUILDING_RUNTIME)
  # The runtime's own build, below, is handed the STL's folder.
else()
  # Without a network, name a copy of this commit with
  # FETCHCONTENT_SOURCE_DIR_MSVC_STL.
  FetchContent_Declare(msvc_stl
    GIT_REPOSITORY https://github.com/microsoft/STL.git
    GIT_TAG ${stl_commit}
    GIT_SUBMODULES ""
    # Only the headers and a few sources are used: the STL's own build is not.
    SOURCE_SUBDIR no-cmake-project-here)
  # A named copy that is no copy gets words about the variable the user set,
  # not about FetchContent's.
  if(FETCHCONTENT_SOURCE_DIR_MSVC_STL AND NOT EXISTS "${FETCHCONTENT_SOURCE_DIR_MSVC_STL}/stl/inc")
    message(FATAL_ERROR "FETCHCONTENT_SOURCE_DIR_MSVC_STL names ${FETCHCONTENT_SOURCE_DIR_MSVC_STL}, "
                        "which is no copy of Microsoft's STL (it has no stl/inc): name the folder "
                        "that holds stl/, LICENSE.txt and NOTICE.txt, or leave it unset to fetch the "
                        "pinned commit")
  endif()
  FetchContent_MakeAvailable(msvc_stl)
  set(MSVC_KIT_STL_DIR ${msvc_stl_SOURCE_DIR})
endif()
file(STRINGS ${MSVC_KIT_STL_DIR}/stl/inc/yvals_core.h stl_version
     REGEX "^#define _MSVC_STL_VERSION 145$")
if(NOT stl_version OR NOT EXISTS ${MSVC_KIT_STL_DIR}/LICENSE.txt)
  message(FATAL_ERROR "${MSVC_KIT_STL_DIR} is not the pinned commit ${stl_commit} of Microsoft's "
                      "STL (stl/inc with _MSVC_STL_VERSION 145, and its LICENSE.txt)")
endif()

# --- How everything compiles --------------------------------------------------
# In the flags, not in directory properties, so that try-compiles get them.
# The STL's headers, then what the STL needs of the compiler's own runtime
# headers (vcruntime.h and its kin), which Wine's do not have: both before
# the toolchain's folders.
set(compile_flags "-imsvc \"${MSVC_KIT_STL_DIR}/stl/inc\" -imsvc \"${MSVC_KIT_DIR}/include\"")
# The STL's vectorised algorithms are separately compiled assembly-level
# code that does not build with clang-cl; the header versions serve.
string(APPEND compile_flags " -D_USE_STD_VECTOR_ALGORITHMS=0")
# These headers are newer than many players' msvcp140.dll: newer STL
# headers give std::mutex a constexpr constructor that crashes with one
# older than 14.40.
string(APPEND compile_flags " -D_DISABLE_CONSTEXPR_MUTEX_CONSTRUCTOR")
# No default-library names in the objects: the link names what it takes.
# No time stamps, and the source folder and the STL's mapped to fixed names,
# so that two builds of one commit are byte-identical and carry no path of
# the machine that built them.
# The same in the symbols: no command line and no working folder recorded,
# the build folder, the kit's and Wine's headers under fixed names too.
string(APPEND compile_flags " /Zl /Brepro \"/clang:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.\""
                            " \"/clang:-ffile-prefix-map=${CMAKE_BINARY_DIR}=.\""
                            " \"/clang:-ffile-prefix-map=${MSVC_KIT_STL_DIR}=msvc-stl\""
                            " \"/clang:-ffile-prefix-map=${MSVC_KIT_DIR}=msvc-kit\""
                            " \"/clang:-ffile-prefix-map=${WINE_INCLUDE_DIR}=wine\""
                            " /clang:-gno-codeview-command-line /clang:-fdebug-compilation-dir=.")
foreach(language IN ITEMS C CXX)
  set(CMAKE_${language}_FLAGS "${compile_flags} ${CMAKE_${language}_FLAGS}")
endforeach()

if(MSVC_KIT_BUILDING_RUNTIME)
  return()
endif()

# --- Import libraries, from the export tables of Wine's builtin DLLs ---------
set(MSVC_KIT_LIBRARY_DIR ${CMAKE_BINARY_DIR}/msvc-kit/lib)
find_program(MSVC_KIT_READOBJ NAMES llvm-readobj${LLVM_TOOLS_SUFFIX} REQUIRED)
find_program(MSVC_KIT_DLLTOOL NAMES llvm-dlltool${LLVM_TOOLS_SUFFIX} REQUIRED)
file(MAKE_DIRECTORY ${MSVC_KIT_LIBRARY_DIR})

# LIBRARY DLL [EXCLUDE NAME...]: LIBRARY.lib importing every export of DLL
# but Wine's own (wine_* and __wine_*), which no Windows has.
function(msvc_kit_import_library library dll)
  set(path ${WINE_LIBRARY_DIR}/${dll})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "Wine's ${dll} is missing (Debian: wine64): ${path}")
  endif()
  execute_process(COMMAND ${MSVC_KIT_READOBJ} --coff-exports ${path}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${MSVC_KIT_READOBJ} cannot read ${path}")
  endif()
  string(REGEX MATCHALL "\n *Name: [^\n]+" names "${listing}")
  set(definition "LIBRARY ${dll}\nEXPORTS\n")
  foreach(name IN LISTS names)
    string(REGEX REPLACE "^\n *Name: " "" name "${name}")
    if(NOT name IN_LIST ARGN AND NOT name MATCHES "^_*wine_")
      string(APPEND definition "  ${name}\n")
    endif()
  endforeach()
  # Made again only when it would change (the exports or the tool), so
  # that a configure with nothing changed links nothing again.
  string(PREPEND definition "; ${MSVC_KIT_DLLTOOL} from ${path}\n")
  set(def ${MSVC_KIT_LIBRARY_DIR}/${library}.def)
  set(lib ${MSVC_KIT_LIBRARY_DIR}/${library}.lib)
  if(EXISTS ${def} AND EXISTS ${lib})
    file(READ ${def} previous)
    if(previous STREQUAL definition)
      return()
    endif()
  endif()
  file(REMOVE ${def})
  file(WRITE ${def}.new "${definition}")
  execute_process(COMMAND ${MSVC_KIT_DLLTOOL} -m i386:x86-64 -d ${def}.new -D ${dll} -l ${lib}.new
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${MSVC_KIT_DLLTOOL} could not make ${library}.lib from ${dll}")
  endif()
  file(COPY_FILE ${lib}.new ${lib} ONLY_IF_DIFFERENT)
  file(RENAME ${def}.new ${def})
  file(REMOVE ${lib}.new)
endfunction()

msvc_kit_import_library(vcruntime vcruntime140.dll)
msvc_kit_import_library(ucrt ucrtbase.dll)
msvc_kit_import_library(msvcprt msvcp140.dll)
# What Microsoft's msvcprt.lib imports from the redistributable's later DLLs:
# atomic waits, latches and semaphores; memory resources; special maths.
msvc_kit_import_library(msvcprt_atomic_wait msvcp140_atomic_wait.dll)
msvc_kit_import_library(msvcprt_1 msvcp140_1.dll)
msvc_kit_import_library(msvcprt_2 msvcp140_2.dll)
# Windows' kernel32 has no __chkstk; the runtime's static part brings it.
msvc_kit_import_library(kernel32 kernel32.dll __chkstk)
set(MSVC_KIT_IMPORT_LIBRARIES user32 version advapi32 shell32 ole32 gdi32 CACHE STRING
    "System DLLs to make import libraries for, beside kernel32's and the runtime's")
foreach(library IN LISTS MSVC_KIT_IMPORT_LIBRARIES)
  msvc_kit_import_library(${library} ${library}.dll)
endforeach()

# --- The runtime's static part, built now -------------------------------------
# A build of its own with this toolchain and these flags, so that it exists
# before the project's first try-compile; it builds anew when a source of it
# changes.
set(runtime_build ${CMAKE_BINARY_DIR}/msvc-kit/runtime)
file(GLOB runtime_sources CONFIGURE_DEPENDS ${MSVC_KIT_DIR}/runtime/*)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${runtime_sources})
set(arguments "")
foreach(variable IN LISTS CMAKE_TRY_COMPILE_PLATFORM_VARIABLES)
  string(REPLACE ";" "\\;" value "${${variable}}")
  list(APPEND arguments "-D${variable}=${value}")
endforeach()
cmake_host_system_information(RESULT processors QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${MSVC_KIT_DIR}/runtime -B ${runtime_build} -G ${CMAKE_GENERATOR}
          -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
          -DCMAKE_TOOLCHAIN_FILE=${MSVC_KIT_DIR}/clang-cl-x86_64.cmake
          -DCMAKE_BUILD_TYPE=Release ${arguments}
          -DMSVC_KIT_BUILDING_RUNTIME=ON -DMSVC_KIT_STL_DIR=${MSVC_KIT_STL_DIR}
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(status EQUAL 0)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${runtime_build} --config Release
                          --parallel ${processors}
                  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The cross kit's runtime did not build in ${runtime_build}:\n${output}")
endif()
set(MSVC_KIT_STARTUP_LIBRARY ${runtime_build}/msvc-kit-startup.lib)

# --- How everything links ----------------------------------------------------
# What every program and DLL links, and every try-compile (which gets the
# list passed on): the runtime's static part, and the runtime DLLs' and
# kernel32's import libraries. Other libraries by name, from the kit's
# folder: there are no standard libraries (CMake's list names several that
# the kit does not make).
set(MSVC_KIT_LINK_LIBRARIES
  ${MSVC_KIT_STARTUP_LIBRARY}
  ${runtime_build}/msvc-kit-msvcprt.lib
  ${MSVC_KIT_LIBRARY_DIR}/vcruntime.lib
  ${MSVC_KIT_LIBRARY_DIR}/ucrt.lib
  ${MSVC_KIT_LIBRARY_DIR}/msvcprt.lib
  ${MSVC_KIT_LIBRARY_DIR}/msvcprt_atomic_wait.lib
  ${MSVC_KIT_LIBRARY_DIR}/msvcprt_1.lib
  ${MSVC_KIT_LIBRARY_DIR}/msvcprt_2.lib
  ${MSVC_KIT_LIBRARY_DIR}/kernel32.lib)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MSVC_KIT_LINK_LIBRARIES)
foreach(language IN ITEMS C CXX)
  set(CMAKE_${language}_STANDARD_LIBRARIES "")
endforeach()
foreach(kind IN ITEMS EXE SHARED MODULE)
  # No time stamp, and no side-by-side manifest file. With /DEBUG, the
  # module names its PDB without a folder, and the PDB names what it was
  # linked from relative to a fixed folder, not to this machine's.
  string(APPEND CMAKE_${kind}_LINKER_FLAGS " /Brepro /MANIFEST:NO /PDBALTPATH:%_PDB%"
                                           " /PDBSOURCEPATH:C:\\\\build")
endforeach()
# lld-link through link.sh, which finds the import libraries through LIB
# and keeps this machine's folders out of the command line that the PDB
# records (link.sh says how). A project that sets a linker launcher of its
# own runs it instead and links with /LIBPATH:${MSVC_KIT_LIBRARY_DIR}.
foreach(language IN ITEMS C CXX)
  set(CMAKE_${language}_LINKER_LAUNCHER bash ${MSVC_KIT_DIR}/link.sh ${MSVC_KIT_LIBRARY_DIR})
endforeach()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CMAKE_C_LINKER_LAUNCHER CMAKE_CXX_LINKER_LAUNCHER)

# FOLDER: the libraries above go last on the link of every program and DLL
# made in FOLDER and below, after the target's own, as Microsoft's linker
# searches its default libraries after those it is given. Link items, not
# standard libraries: CMake names an item inside the build folder by a
# relative path, which the linker records in the symbols under a fixed
# folder, not under this machine's path.
function(msvc_kit_link_targets folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      set_property(TARGET ${target} APPEND PROPERTY LINK_LIBRARIES ${MSVC_KIT_LINK_LIBRARIES})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS folders)
    msvc_kit_link_targets(${subfolder})
  endforeach()
endfunction()
# Once the project has made all its targets.
cmake_language(DEFER CALL msvc_kit_link_targets ${CMAKE_CURRENT_SOURCE_DIR})
