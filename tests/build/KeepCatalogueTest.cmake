# The program folder's step of the build: a catalogue already there is kept
# byte for byte, a missing one is copied from the fresh catalogue.
set(dir ${WORK}/keep-catalogue)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
file(WRITE ${dir}/fresh.tda "empty catalogue")
file(WRITE ${dir}/objects.tda "the collector's catalogue")

execute_process(COMMAND ${CMAKE_COMMAND} -DFROM=${dir}/fresh.tda -DTO=${dir}/objects.tda -P ${SCRIPT}
                RESULT_VARIABLE rc)
file(READ ${dir}/objects.tda kept)
if(NOT rc EQUAL 0 OR NOT kept STREQUAL "the collector's catalogue")
  message(FATAL_ERROR "a rebuild replaced the catalogue (exit ${rc}): '${kept}'")
endif()

file(REMOVE ${dir}/objects.tda)
execute_process(COMMAND ${CMAKE_COMMAND} -DFROM=${dir}/fresh.tda -DTO=${dir}/objects.tda -P ${SCRIPT}
                RESULT_VARIABLE rc)
file(READ ${dir}/objects.tda copied)
if(NOT rc EQUAL 0 OR NOT copied STREQUAL "empty catalogue")
  message(FATAL_ERROR "a folder without a catalogue got none (exit ${rc}): '${copied}'")
endif()
file(REMOVE_RECURSE ${dir})
