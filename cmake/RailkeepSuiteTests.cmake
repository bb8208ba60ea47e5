# Run by ctest before the tests (cmake/RailkeepTesting.cmake sets it up):
# lists the GoogleTest suites of one test program and registers each suite as
# one test, "<program>.<suite>", that runs the program on that suite alone.
# The cases of a suite then share one process start instead of one each; a
# failing case is named in the test's output by GoogleTest itself.
#
# railkeep_write_suite_tests(EXECUTABLE <program file> NAME <program name>
#                            OUTPUT <file to write> [LAUNCHER <program>]
#                            [PROPERTIES <test properties>...])
# LAUNCHER runs each suite's test through that program, given the test
# program and its arguments.
function(railkeep_write_suite_tests)
  cmake_parse_arguments(S "" "EXECUTABLE;NAME;OUTPUT;LAUNCHER" "PROPERTIES" ${ARGN})
  execute_process(
    COMMAND "${S_EXECUTABLE}" --gtest_list_tests
    OUTPUT_VARIABLE listed
    ERROR_VARIABLE errors
    RESULT_VARIABLE status
    TIMEOUT 120)
  if(NOT status EQUAL 0)
    # A program that cannot list its cases is one failing test, its output shown.
    string(REPLACE "\n" " " errors "${errors}")
    file(WRITE "${S_OUTPUT}"
         "add_test([==[${S_NAME}_CANNOT_LIST]==] \"${CMAKE_COMMAND}\" -E echo"
         " [==[${S_EXECUTABLE} --gtest_list_tests ended with ${status}: ${errors}]==])\n"
         "set_tests_properties([==[${S_NAME}_CANNOT_LIST]==] PROPERTIES WILL_FAIL ON TIMEOUT 60)\n")
    return()
  endif()
  set(properties "")
  foreach(property IN LISTS S_PROPERTIES)
    string(APPEND properties " [==[${property}]==]")
  endforeach()
  set(launcher "")
  if(S_LAUNCHER)
    set(launcher "\"${S_LAUNCHER}\" ")
  endif()
  set(script "")
  string(REPLACE "\n" ";" lines "${listed}")
  foreach(line IN LISTS lines)
    # A suite is a line of its own ending in a point (a typed or
    # parameterised suite adds a comment after it); its cases follow,
    # indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_")
        continue()
      endif()
      set(test "${S_NAME}.${suite}")
      string(APPEND script
             "add_test([==[${test}]==] ${launcher}\"${S_EXECUTABLE}\" [==[--gtest_filter=${suite}.*]==])\n"
             "set_tests_properties([==[${test}]==] PROPERTIES${properties})\n")
    endif()
  endforeach()
  file(WRITE "${S_OUTPUT}" "${script}")
endfunction()
