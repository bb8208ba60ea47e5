# Checks scripts/bench-table (SCRIPT) on three summaries of make bench written
# into WORK: each figure is the median of the runs with the lowest and highest
# value beside it, and a range that crosses its goal, or lies over it, says so.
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
file(WRITE ${WORK}/run1.md "${head}${start} 120.0 | 100.0 | 1.20 | 1.10 |\n${backup} 1100.0 | 1050.0 | 1.05 | 1.04 |\n${search} 220.0 | 140.0 | 1.57 | 1.50 |\n${first} 350.5 | - | - | - |\n${peak} 190 MiB | - | - | - |\n${move} 7.1 | 0.5 | 14.20 | 14.00 |\n${helpers} 55 MiB | - | - | - |\n")
file(WRITE ${WORK}/run2.md "${head}${start} 170.0 | 100.0 | 1.70 | 1.60 |\n${backup} 1080.0 | 1030.0 | 1.05 | 1.03 |\n${search} 230.0 | 140.0 | 1.64 | 1.55 |\n${first} 410.0 | - | - | - |\n${peak} 198 MiB | - | - | - |\n${move} 17.0 | 0.85 | 20.00 | 19.00 |\n${helpers} 260 MiB | - | - | - |\n")
file(WRITE ${WORK}/run3.md "${head}${start} 140.0 | 100.0 | 1.40 | 1.30 |\n${backup} 1120.0 | 1040.0 | 1.08 | 1.06 |\n${search} 210.0 | 130.0 | 1.62 | 1.52 |\n${first} 330.0 | - | - | - |\n${move} 8.0 | 0.5 | 16.00 | 15.00 |\n${helpers} 57 MiB | - | - | - |\n")
execute_process(COMMAND ${SCRIPT} ${WORK}/run1.md ${WORK}/run2.md ${WORK}/run3.md
  RESULT_VARIABLE result OUTPUT_VARIABLE table ERROR_VARIABLE errors)
message("${table}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "bench-table did not end well (${result}): ${errors}")
endif()
# Each line: the row's start, then what it must show.
set(expected
  "ready for input | 140.0 | 100.0 | 1.40 | 1.20 | 1.70 | at most 1.5: **the range crosses it** |"
  "zip -0 | 1100.0 | 1040.0 | 1.05 | 1.05 | 1.08 | at most 1.1: every run within |"
  "built-in LIKE scan | 220.0 | 140.0 | 1.62 | 1.57 | 1.64 | at most 1.5: **every run over it** |"
  "to the shown page (ms) | 350.5 | - | - | 330.0 | 410.0 | at most 400 ms: **the range crosses it** |"
  "moved through (in 2 of 3 runs) | 194 MiB | - | - | 190 MiB | 198 MiB | at most 200 MiB: every run within |"
  "25 items | 8.0 | 0.5 | 16.00 | 14.20 | 20.00 | at most 16 ms (runs 7.1 to 17.0 ms): **the range crosses it** |"
  "at the end) while 300,000 items were opened and moved through | 57 MiB | - | - | 55 MiB | 260 MiB |  |")
foreach(line IN LISTS expected)
  string(FIND "${table}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "bench-table printed no line ending \"${line}\"")
  endif()
endforeach()
