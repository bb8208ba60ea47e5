include(GoogleTest)

# The suites the sanitizer build runs: the platform layers, the records and
# the libraries, none of which starts a web engine. They carry the test label
# "sanitized"; the target RailkeepSanitizedSuites builds them.
set(RAILKEEP_SANITIZED_SUITES
  PlatformCoreTest PlatformDbTest PlatformUiTest PlatformSysTest PlatformHtmlTest ReportEngineTest ZipTest
  App_data_Test
  uscTitleBarTest uscTitleBarToolsTest CRegistryTest
  RailkeepToolsTest RailkeepListerTest RailkeepReportoriumTest
  BackupTest RestoreTest
  SpreadsheetFilesTest ReadLimitsTest XlsxPartialTest)
add_custom_target(RailkeepSanitizedSuites)

# The suites that start threads, which the thread sanitizer build runs: the
# backup and restore jobs (a thread of their own, driven with and without
# their window, and the handshake of their questions), the kill tests (the
# backup program killed part-way), the start's reading ahead of the first
# screen (on another core while the catalogue opens, in a program without the
# windows), and the registry's and the single instance's locks taken from
# several threads. The README says why the others that start threads stay
# out. An entry is a test program, whose every suite runs, or
# <program>.<suite>, that suite alone. They carry the test label "threads";
# the target RailkeepThreadSanitizedSuites builds them and the programs they
# start.
set(RAILKEEP_THREAD_SANITIZED_SUITES
  BackupTest RestoreTest BackupJobTest LeftoversTest BackupKillTest
  FirstScreenTest
  PlatformSysTest.RegistryStoreTest PlatformSysTest.SingleInstanceTest
  PlatformCoreTest.BatchWorkerTest)
add_custom_target(RailkeepThreadSanitizedSuites)

# The time limit of every test, in seconds: a few times what the test takes
# on a machine with twice as many busy processes as cores, so that a test
# that hangs fails under its own name instead of holding the run until CI
# gives up; and longer than one of the tests' waits (a minute), so that a
# wait that runs out fails with what it waited for. A test program's entries get RAILKEEP_TEST_TIMEOUT unless
# railkeep_test gives it a TIMEOUT of its own; a test added with add_test
# gets one with railkeep_test_timeout. The sanitizers' builds run the same
# work several times slower: their limits are scaled.
set(RAILKEEP_TEST_TIMEOUT 90)
set(RAILKEEP_TEST_TIME_SCALE 1)
if(RAILKEEP_SANITIZE)
  set(RAILKEEP_TEST_TIME_SCALE 4)
elseif(RAILKEEP_SANITIZE_THREAD)
  set(RAILKEEP_TEST_TIME_SCALE 10)
endif()

# The test programs' own code compiles unoptimised in every build: it only
# drives the product, whose libraries keep their optimisation (-O2, or -O1
# under a sanitizer), and a test file then compiles in about half the time it
# takes at -O2. The precompiled headers of the test programs are made the same
# way (RailkeepPrecompiledHeaders.cmake), as GCC uses one only with the
# optimisation it was made with.
set(RK_TEST_OPTIMIZE -O0)

# A test program's files compile eight at a time as one unit (a unity build):
# each unit reads the precompiled headers once and makes the inline code of
# GoogleTest and Qt that its files share once. Names at file scope must then
# differ between a program's files (a helper two files need lives in a shared
# header). GCC's warning about a type of the anonymous namespace used as a
# base outside the main file is meant for headers: here every test file is
# "outside" it. RAILKEEP_UNITY_TESTS=OFF compiles them one by one.
option(RAILKEEP_UNITY_TESTS "Compile the test programs' files several at a time" ON)
# The options of a test program's own code; the precompiled headers made for
# the product serve them (RailkeepPrecompiledHeaders.cmake).
set(RK_TEST_OPTIONS ${RK_TEST_OPTIMIZE})
if(RAILKEEP_UNITY_TESTS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND RK_TEST_OPTIONS -Wno-subobject-linkage)
endif()
# The file that gathers a test program's generated meta-object code holds
# little or nothing and compiles faster without the precompiled headers than
# it would read them.
function(railkeep_test_compile name)
  target_compile_options(${name} PRIVATE ${RK_TEST_OPTIONS})
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  if(RAILKEEP_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# railkeep_test_timeout(<test> [<seconds>]): the test's time limit, scaled
# for a sanitizer's build (RAILKEEP_TEST_TIMEOUT when no seconds are given).
function(railkeep_test_timeout test)
  set(seconds ${RAILKEEP_TEST_TIMEOUT})
  if(ARGC GREATER 1)
    set(seconds ${ARGV1})
  endif()
  math(EXPR seconds "${seconds} * ${RAILKEEP_TEST_TIME_SCALE}")
  set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
endfunction()

# The desktop the screen suites run on: an X server of the screen's size with
# a window manager, for fonts, geometry, placement and activation as a
# collector's desktop has them (scripts/run-on-desktop).
set(RAILKEEP_RUN_ON_DESKTOP ${CMAKE_SOURCE_DIR}/scripts/run-on-desktop)
set(RAILKEEP_DESKTOP_READY ON)
foreach(tool Xvfb openbox xauth xprop xwininfo xdotool)
  find_program(RAILKEEP_TOOL_${tool} ${tool})
  if(NOT RAILKEEP_TOOL_${tool})
    set(RAILKEEP_DESKTOP_READY OFF)
  endif()
endforeach()

# Registers each GoogleTest suite of a test program as one ctest test,
# "<name>.<suite>", found when ctest runs (cmake/RailkeepSuiteTests.cmake
# lists them once the program is built, and again whenever it is rebuilt).
function(railkeep_add_suite_tests name)
  # The program's suites that the thread sanitizer build runs: all, or those named.
  set(all FALSE)
  set(wanted)
  foreach(entry IN LISTS RAILKEEP_THREAD_SANITIZED_SUITES)
    if(entry STREQUAL name)
      set(all TRUE)
    elseif(entry MATCHES "^${name}\\.")
      list(APPEND wanted ${entry})
    endif()
  endforeach()
  # The thread sanitizer build runs the cases of those suites each in a
  # process of its own (scripts/each-case says why).
  set(launcher "")
  if(RAILKEEP_SANITIZE_THREAD AND (all OR wanted))
    set(launcher "LAUNCHER \"${CMAKE_SOURCE_DIR}/scripts/each-case\"")
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  string(CONCAT content
    "if(EXISTS \"$<TARGET_FILE:${name}>\")\n"
    "  if(NOT EXISTS \"${tests_file}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${name}>\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    include(\"${CMAKE_SOURCE_DIR}/cmake/RailkeepSuiteTests.cmake\")\n"
    "    railkeep_write_suite_tests(EXECUTABLE \"$<TARGET_FILE:${name}>\" NAME ${name}\n"
    "      OUTPUT \"${tests_file}\" ${launcher} PROPERTIES [==[${ARGN}]==])\n"
    "  endif()\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "  set_tests_properties(${name}_NOT_BUILT PROPERTIES TIMEOUT 60)\n"
    "endif()\n")
  # They get the label "threads" besides their others once the program has
  # listed them (a label list cannot pass through the properties above).
  if(all OR wanted)
    set(labels threads)
    if(name IN_LIST RAILKEEP_SANITIZED_SUITES)
      set(labels "sanitized;threads")
    endif()
    # Every suite of the program, or those named (ctest reads this with its
    # oldest policies: no IN_LIST, no TRUE).
    set(chosen "list(FIND rk_wanted \"\${rk_test}\" rk_at)\n      if(NOT rk_at EQUAL -1)\n  ")
    if(all)
      set(chosen "if(1)\n  ")
    endif()
    string(CONCAT content "${content}"
      "set(rk_wanted \"${wanted}\")\n"
      "if(EXISTS \"${tests_file}\")\n"
      "  file(STRINGS \"${tests_file}\" rk_listed REGEX \"^add_test\")\n"
      "  foreach(rk_line IN LISTS rk_listed)\n"
      "    if(rk_line MATCHES \"^add_test\\\\(\\\\[==\\\\[([^]]*)\\\\]==\\\\]\")\n"
      "      set(rk_test \"\${CMAKE_MATCH_1}\")\n"
      "      ${chosen}"
      "      set_tests_properties(\"\${rk_test}\" PROPERTIES LABELS \"${labels}\")\n"
      "      endif()\n"
      "    endif()\n"
      "  endforeach()\n"
      "endif()\n")
  endif()
  file(GENERATE OUTPUT ${include_file} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# railkeep_test(<name> SOURCES ... LIBS ... [SINGLE_PROCESS | EACH_CASE] [XVFB_SCREENS WxH ...]
#               [TIMEOUT <seconds>])
# Builds one test program into build/tests and registers it with ctest: each
# of its GoogleTest suites as one test, "<name>.<suite>", whose cases run one
# after the other in one process (a suite passes run as one process, in any
# order).
# SINGLE_PROCESS registers the whole program as one test (for suites that
# start a web engine, whose start-up is too slow to repeat for every suite).
# EACH_CASE registers every case as a test of its own process, for a program
# whose cases must stay apart.
# XVFB_SCREENS runs the program as one test per screen size, each on a desktop
# of its own of that size: an X server with a window manager, started by
# scripts/run-on-desktop, which starts side by side with others; the program
# reads the size from RAILKEEP_SCREEN.
# With one size the test keeps the program's name, with several it is
# <name>_<WxH>.
# TIMEOUT is the time limit of each of its tests (each suite, each case, the
# whole program, or each screen size), RAILKEEP_TEST_TIMEOUT when not given.
function(railkeep_test name)
  cmake_parse_arguments(T "SINGLE_PROCESS;EACH_CASE" "TIMEOUT" "SOURCES;LIBS;XVFB_SCREENS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${RAILKEEP_TEST_TIMEOUT})
  endif()
  math(EXPR timeout "${T_TIMEOUT} * ${RAILKEEP_TEST_TIME_SCALE}")
  if(T_XVFB_SCREENS)
    add_executable(${name} ${T_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${T_LIBS} RkTestSupport GTest::gtest GTest::gmock)
    railkeep_test_compile(${name})
    list(LENGTH T_XVFB_SCREENS screens)
    foreach(screen IN LISTS T_XVFB_SCREENS)
      set(test ${name})
      if(screens GREATER 1)
        set(test ${name}_${screen})
      endif()
      if(RAILKEEP_DESKTOP_READY)
        add_test(NAME ${test} COMMAND ${RAILKEEP_RUN_ON_DESKTOP} --screen ${screen} $<TARGET_FILE:${name}>)
      else()
        add_test(NAME ${test} COMMAND ${CMAKE_COMMAND} -E echo
                 "Xvfb, openbox, xauth, xprop, xwininfo or xdotool is missing: run scripts/install-deps")
        set_tests_properties(${test} PROPERTIES WILL_FAIL ON)
      endif()
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb;RAILKEEP_SCREEN=${screen}"
                           TIMEOUT ${timeout})
    endforeach()
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} RkTestSupport GTest::gtest GTest::gmock)
  railkeep_test_compile(${name})
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${timeout})
  if(name IN_LIST RAILKEEP_SANITIZED_SUITES)
    list(APPEND properties LABELS sanitized)
    add_dependencies(RailkeepSanitizedSuites ${name})
  endif()
  set(threads ${RAILKEEP_THREAD_SANITIZED_SUITES})
  list(FILTER threads INCLUDE REGEX "^${name}(\\..+)?$")
  if(threads)
    add_dependencies(RailkeepThreadSanitizedSuites ${name})
    if(T_SINGLE_PROCESS OR T_EACH_CASE)
      message(FATAL_ERROR "${name}: the thread sanitizer build labels the suites of a program "
                          "registered suite by suite only")
    endif()
  endif()
  if(T_SINGLE_PROCESS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ${properties})
  elseif(T_EACH_CASE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
  else()
    railkeep_add_suite_tests(${name} ${properties})
  endif()
endfunction()
