# Runs a benchmark (PROGRAM with the arguments ARGS) and checks that it ends
# well and prints its table of figures; how fast it runs is not checked.
execute_process(COMMAND ${PROGRAM} ${ARGS}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 840)
message("${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${ARGS} did not end well (${result}):\n${errors}")
endif()
# Figures: at least one number with decimals.
if(NOT output MATCHES "[0-9]\\.[0-9]")
  message(FATAL_ERROR "${PROGRAM} ${ARGS} printed no figures:\n${errors}")
endif()
