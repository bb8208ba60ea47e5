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

# railkeep_test(<name> SOURCES ... LIBS ... [SINGLE_PROCESS])
# Builds one test program into build/tests and registers it with ctest.
# SINGLE_PROCESS registers the program as one test (for suites that start
# a web engine, whose start-up is too slow to repeat for every case).
function(railkeep_test name)
  cmake_parse_arguments(T "SINGLE_PROCESS" "" "SOURCES;LIBS" ${ARGN})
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
