# `make configure` applies the settings it is given to a build folder that
# exists already, and a later make without them puts the defaults back: CI's
# warnings as errors do not stay behind for the collector's `make run`. The
# project's Makefile runs on a small project of its own in a scratch folder
# (no compiler, nothing to install), so that no real build is touched.
#   -DMAKEFILE=<the project's Makefile> -DMAKE=<make> -DWORK=<scratch parent>
set(dir ${WORK}/configure-settings)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir}/scripts)
configure_file(${MAKEFILE} ${dir}/Makefile COPYONLY)
file(WRITE ${dir}/scripts/install-deps "#!/bin/sh\nexit 0\n")
file(CHMOD ${dir}/scripts/install-deps PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(WRITE ${dir}/CMakeLists.txt
     "cmake_minimum_required(VERSION 3.25)\n"
     "project(ConfigureSettingsProbe NONE)\n"
     "option(RAILKEEP_WARNINGS_AS_ERRORS \"Treat compiler warnings as errors\" OFF)\n")

# Runs `make configure` with the arguments given; `ran` tells whether cmake ran.
# The make that runs the tests (CI's `make test CMAKE_FLAGS=...`) hands its
# command-line settings down through MAKEFLAGS and the environment: this make
# starts without them.
function(configure)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL --unset=CMAKE_FLAGS
                          --unset=BUILD_DIR
                          ${MAKE} --no-print-directory -C ${dir} configure ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "make configure ${ARGN} failed (${rc}):\n${out}\n${err}")
  endif()
  if(out MATCHES "Build files have been written")
    set(ran TRUE PARENT_SCOPE)
  else()
    set(ran FALSE PARENT_SCOPE)
  endif()
endfunction()

function(expect_setting value when)
  file(STRINGS ${dir}/build/CMakeCache.txt line REGEX "^RAILKEEP_WARNINGS_AS_ERRORS:BOOL=")
  if(NOT line STREQUAL "RAILKEEP_WARNINGS_AS_ERRORS:BOOL=${value}")
    message(FATAL_ERROR "${when}: the cache holds '${line}', not ${value}")
  endif()
endfunction()

configure()
expect_setting(OFF "a new build folder")

configure(CMAKE_FLAGS=-DRAILKEEP_WARNINGS_AS_ERRORS=ON)
if(NOT ran)
  message(FATAL_ERROR "cmake did not run for settings new to the folder")
endif()
expect_setting(ON "the flag given on the existing folder")

configure(CMAKE_FLAGS=-DRAILKEEP_WARNINGS_AS_ERRORS=ON)
if(ran)
  message(FATAL_ERROR "cmake ran again for the settings it had just applied")
endif()
expect_setting(ON "the same flag again")

configure(CMAKE_FLAGS=-DRAILKEEP_WARNINGS_AS_ERRORS=OFF)
expect_setting(OFF "the flag turned off")

configure(CMAKE_FLAGS=-DRAILKEEP_WARNINGS_AS_ERRORS=ON)
expect_setting(ON "the flag given once more")
configure()
expect_setting(OFF "a make without the flag after one with it")

file(REMOVE_RECURSE ${dir})
