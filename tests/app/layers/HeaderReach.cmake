# Proves what a folder of app/ can include on its library's own include path:
# every header in REACHED is found, every header in REFUSED fails as a missing
# file, so that an include up the layers stops the build.
#   cmake -DCOMPILER=<c++> -DINCLUDES=<dir;...> -DREACHED=<h;...> -DREFUSED=<h;...>
#         -DWORK=<scratch folder> -P HeaderReach.cmake
set(probe_dir ${WORK})
file(REMOVE_RECURSE ${probe_dir})
file(MAKE_DIRECTORY ${probe_dir})
# The preprocessed text goes into the probe folder: the compiler deletes its
# output file when it fails.
set(flags -std=c++20 -fPIC -E -o ${probe_dir}/probe.i)
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()

function(probe header out failed)
  set(source ${probe_dir}/probe.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} ${flags} ${source}
    RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(${out} "${stdout}${stderr}" PARENT_SCOPE)
  if(rc EQUAL 0)
    set(${failed} FALSE PARENT_SCOPE)
  else()
    set(${failed} TRUE PARENT_SCOPE)
  endif()
endfunction()

foreach(header IN LISTS REACHED)
  probe(${header} answer failed)
  if(failed)
    message(FATAL_ERROR "${header} does not build on this library's path:\n${answer}")
  endif()
endforeach()
foreach(header IN LISTS REFUSED)
  probe(${header} answer failed)
  if(NOT failed)
    message(FATAL_ERROR "${header} was found on this library's path")
  endif()
  string(FIND "${answer}" "${header}: No such file or directory" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${header} failed for another reason than a missing header:\n${answer}")
  endif()
endforeach()
file(REMOVE_RECURSE ${probe_dir})
message(STATUS "Reached: ${REACHED}; refused: ${REFUSED}")
