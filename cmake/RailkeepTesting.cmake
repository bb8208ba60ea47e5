include(GoogleTest)

# The suites the sanitizer build runs: the platform layers, the records and
# the libraries, none of which starts a web engine. They carry the test label
# "sanitized"; the target RailkeepSanitizedSuites builds them.
set(RAILKEEP_SANITIZED_SUITES
  PlatformCoreTest PlatformDbTest PlatformUiTest PlatformSysTest ReportEngineTest ZipTest
  App_data_Test
  uscTitleBarTest uscTitleBarToolsTest CRegistryTest
  RailkeepToolsTest RailkeepListerTest RailkeepReportoriumTest
  BackupTest RestoreTest)
add_custom_target(RailkeepSanitizedSuites)

# The X server the screen suites run on, for fonts and geometry as a desktop has them.
find_program(RAILKEEP_XVFB_RUN xvfb-run)

# railkeep_test(<name> SOURCES ... LIBS ... [SINGLE_PROCESS] [XVFB_SCREENS WxH ...])
# Builds one test program into build/tests and registers it with ctest.
# SINGLE_PROCESS registers the program as one test (for suites that start
# a web engine, whose start-up is too slow to repeat for every case).
# XVFB_SCREENS runs the program as one test per screen size, each on an X
# server of its own of that size (xvfb-run -a picks a free display, so the
# runs can go side by side); the program reads the size from RAILKEEP_SCREEN.
# With one size the test keeps the program's name, with several it is
# <name>_<WxH>.
function(railkeep_test name)
  cmake_parse_arguments(T "SINGLE_PROCESS" "" "SOURCES;LIBS;XVFB_SCREENS" ${ARGN})
  if(T_XVFB_SCREENS)
    add_executable(${name} ${T_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${T_LIBS} RkTestSupport GTest::gtest GTest::gmock)
    list(LENGTH T_XVFB_SCREENS screens)
    foreach(screen IN LISTS T_XVFB_SCREENS)
      set(test ${name})
      if(screens GREATER 1)
        set(test ${name}_${screen})
      endif()
      if(RAILKEEP_XVFB_RUN)
        add_test(NAME ${test} COMMAND ${RAILKEEP_XVFB_RUN} -a -s "-screen 0 ${screen}x24 -dpi 96 -nolisten tcp"
                 $<TARGET_FILE:${name}>)
      else()
        add_test(NAME ${test} COMMAND ${CMAKE_COMMAND} -E echo "xvfb-run is missing: run scripts/install-deps")
        set_tests_properties(${test} PROPERTIES WILL_FAIL ON)
      endif()
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb;RAILKEEP_SCREEN=${screen}")
    endforeach()
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} RkTestSupport GTest::gtest GTest::gmock)
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(name IN_LIST RAILKEEP_SANITIZED_SUITES)
    list(APPEND properties LABELS sanitized)
    add_dependencies(RailkeepSanitizedSuites ${name})
  endif()
  if(T_SINGLE_PROCESS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
  endif()
endfunction()
