# Checks scripts/bench-table (SCRIPT) on summaries of make bench written into
# WORK. By default, three runs combined: each figure is the median of the runs
# with the lowest and highest value beside it, and a range that crosses its
# goal, or lies over it, says so. With MODE=last, one run set beside the last
# (--last): each row's change against the last run, and the rows named slower.
file(MAKE_DIRECTORY ${WORK})
set(head "\nEvery figure of this run (medians; times in ms)\n\n| benchmark | step | Railkeep | bare | ratio of medians | ratio of minimums |\n|---|---|---:|---:|---:|---:|\n")
set(start "| Start-up, the empty catalogue | start and show the main window, until it is ready for input |")
set(backup "| Backup, 100,000 items | back up 100,000 items against sqlcipher_export and zip -0 |")
set(search "| Textual search, 100,000 items | search \"zürich\" against the engine's built-in LIKE scan |")
set(first "| Item list | first opening in the process, 100,000 items, from the choice to the shown page (ms) |")
set(peak "| peak memory | while 300,000 items were opened and moved through |")
set(move "| Item list, 300,000 items | move to another page of 25 items |")
# The web engine's helpers beside the program's own peak: no goal of their own.
set(helpers "| peak memory | beside it, the web engine's helper processes (their shares summed, at the end) while 300,000 items were opened and moved through |")

# Each line: the row's start, then what it must show.
function(expect_lines table)
  foreach(line IN LISTS ARGN)
    string(FIND "${table}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "bench-table printed no line holding \"${line}\"")
    endif()
  endforeach()
endfunction()

if(MODE STREQUAL "last")
  # The cases, one row each: the step says what changed since the last run;
  # then the row's cells in the last run and in this one.
  set(last "${head}")
  set(this "${head}")
  macro(add_case step lastCells thisCells)
    string(APPEND last "| Case | ${step} | ${lastCells}\n")
    string(APPEND this "| Case | ${step} | ${thisCells}\n")
  endmacro()
  add_case("ratio to the bare work up by 30%" "100.0 | 100.0 | 1.00 | 1.00 |" "130.0 | 100.0 | 1.30 | 1.30 |")
  add_case("both sides twice as slow on a busy machine" "100.0 | 100.0 | 1.00 | 1.00 |" "200.0 | 200.0 | 1.00 | 1.00 |")
  add_case("the program alone twice as slow under load" "100.0 | 50.0 | 2.00 | 2.00 |" "200.0 | 80.0 | 2.50 | 2.50 |")
  add_case("up by 19%, within the fifth" "100.0 | 100.0 | 1.00 | 1.00 |" "119.0 | 100.0 | 1.19 | 1.19 |")
  add_case("faster" "100.0 | 100.0 | 1.00 | 1.00 |" "80.0 | 100.0 | 0.80 | 0.80 |")
  add_case("first opening (ms)" "300.0 | - | - | - |" "400.0 | - | - | - |")
  add_case("slowest chart shown" "473 ms | - | - | - |" "480 ms | - | - | - |")
  add_case("while 300,000 items were opened" "190 MiB | - | - | - |" "260 MiB | - | - | - |")
  add_case("share within 16 ms (of 40 moves)" "92.5% | - | - | - |" "50.0% | - | - | - |")
  add_case("pages of 1,000 items" "1000 | - | - | - |" "5000 | - | - | - |")
  string(APPEND this "| Case | not in the last run | 5.0 | 1.0 | 5.00 | 5.00 |\n")
  file(WRITE ${WORK}/last.md "${last}")
  file(WRITE ${WORK}/this.md "${this}")
  execute_process(COMMAND ${SCRIPT} --last ${WORK}/last.md ${WORK}/this.md
    RESULT_VARIABLE result OUTPUT_VARIABLE table ERROR_VARIABLE errors)
  message("${table}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "bench-table --last did not end well (${result}): ${errors}")
  endif()
  expect_lines("${table}"
    "| against the last run |"
    "30% | 130.0 | 100.0 | 1.30 | 1.30 | 1.30 |"
    "busy machine | 200.0 | 200.0 | 1.00 | 1.00 | 1.00 |"
    "under load | 200.0 | 80.0 | 2.50 | 2.50 | 1.25 |"
    "the fifth | 119.0 | 100.0 | 1.19 | 1.19 | 1.19 |"
    "faster | 80.0 | 100.0 | 0.80 | 0.80 | 0.80 |"
    "(ms) | 400.0 | - | - | - | 1.33 |"
    "shown | 480 ms | - | - | - | 1.01 |"
    "opened | 260 MiB | - | - | - | 1.37 |"
    "moves) | 50.0% | - | - | - | 0.54 |"
    "items | 5000 | - | - | - | 5.00 |"
    "last run | 5.0 | 1.0 | 5.00 | 5.00 | new |"
    "Case: ratio to the bare work up by 30% (1.30x the last run)"
    "Case: the program alone twice as slow under load (1.25x the last run)"
    "Case: first opening (ms) (1.33x the last run)")
  # Only those three are named.
  string(REGEX MATCHALL "x the last run\\)" named "${table}")
  list(LENGTH named count)
  if(NOT count EQUAL 3)
    message(FATAL_ERROR "bench-table named ${count} rows slower, not the three that are")
  endif()
  # The first run of a build folder has no last table to stand beside.
  execute_process(COMMAND ${SCRIPT} --last ${WORK}/none.md ${WORK}/this.md
    RESULT_VARIABLE result OUTPUT_VARIABLE table ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "bench-table --last without a last run did not end well (${result}): ${errors}")
  endif()
  expect_lines("${table}" "30% | 130.0 | 100.0 | 1.30 | 1.30 | new |"
    "No row is more than 20% slower than in the last run.")
  return()
endif()

file(WRITE ${WORK}/run1.md "${head}${start} 120.0 | 100.0 | 1.20 | 1.10 |\n${backup} 1100.0 | 1050.0 | 1.05 | 1.04 |\n${search} 220.0 | 140.0 | 1.57 | 1.50 |\n${first} 350.5 | - | - | - |\n${peak} 190 MiB | - | - | - |\n${move} 7.1 | 0.5 | 14.20 | 14.00 |\n${helpers} 55 MiB | - | - | - |\n")
file(WRITE ${WORK}/run2.md "${head}${start} 170.0 | 100.0 | 1.70 | 1.60 |\n${backup} 1080.0 | 1030.0 | 1.05 | 1.03 |\n${search} 230.0 | 140.0 | 1.64 | 1.55 |\n${first} 410.0 | - | - | - |\n${peak} 198 MiB | - | - | - |\n${move} 17.0 | 0.85 | 20.00 | 19.00 |\n${helpers} 260 MiB | - | - | - |\n")
file(WRITE ${WORK}/run3.md "${head}${start} 140.0 | 100.0 | 1.40 | 1.30 |\n${backup} 1120.0 | 1040.0 | 1.08 | 1.06 |\n${search} 210.0 | 130.0 | 1.62 | 1.52 |\n${first} 330.0 | - | - | - |\n${move} 8.0 | 0.5 | 16.00 | 15.00 |\n${helpers} 57 MiB | - | - | - |\n")
execute_process(COMMAND ${SCRIPT} ${WORK}/run1.md ${WORK}/run2.md ${WORK}/run3.md
  RESULT_VARIABLE result OUTPUT_VARIABLE table ERROR_VARIABLE errors)
message("${table}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "bench-table did not end well (${result}): ${errors}")
endif()
set(expected
  "ready for input | 140.0 | 100.0 | 1.40 | 1.20 | 1.70 | at most 1.5: **the range crosses it** |"
  "zip -0 | 1100.0 | 1040.0 | 1.05 | 1.05 | 1.08 | at most 1.1: every run within |"
  "built-in LIKE scan | 220.0 | 140.0 | 1.62 | 1.57 | 1.64 | at most 1.5: **every run over it** |"
  "to the shown page (ms) | 350.5 | - | - | 330.0 | 410.0 | at most 400 ms: **the range crosses it** |"
  "moved through (in 2 of 3 runs) | 194 MiB | - | - | 190 MiB | 198 MiB | at most 200 MiB: every run within |"
  "25 items | 8.0 | 0.5 | 16.00 | 14.20 | 20.00 | at most 16 ms (runs 7.1 to 17.0 ms): **the range crosses it** |"
  "at the end) while 300,000 items were opened and moved through | 57 MiB | - | - | 55 MiB | 260 MiB |  |")
expect_lines("${table}" ${expected})
