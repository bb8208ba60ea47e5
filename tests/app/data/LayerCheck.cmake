# Proves that the record layer cannot reach the windows above it: a file
# compiled with the record library's include path finds every "data/" header
# and no header of the shell, the item form, the collections or the libraries.
#   cmake -DCOMPILER=<c++> -DINCLUDES=<dir;dir...> -P LayerCheck.cmake
set(probe_dir ${CMAKE_CURRENT_BINARY_DIR}/LayerCheckProbe)
file(REMOVE_RECURSE ${probe_dir})
file(MAKE_DIRECTORY ${probe_dir})
# The preprocessed text goes into the probe folder: the compiler deletes its
# output file when it fails, which must never be a shared file such as the
# system's null device.
set(flags -std=c++20 -fPIC -E -o ${probe_dir}/probe.i)
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()

# Runs the preprocessor on a file that includes the record header and then
# `header`; sets `out` to the compiler's answer and `failed` to its verdict.
function(probe header out failed)
  set(source ${probe_dir}/probe.cpp)
  file(WRITE ${source} "#include \"data/CItem.h\"\n")
  if(header)
    file(APPEND ${source} "#include \"${header}\"\n")
  endif()
  execute_process(COMMAND ${COMPILER} ${flags} ${source}
    RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(${out} "${stdout}${stderr}" PARENT_SCOPE)
  if(rc EQUAL 0)
    set(${failed} FALSE PARENT_SCOPE)
  else()
    set(${failed} TRUE PARENT_SCOPE)
  endif()
endfunction()

probe("" answer failed)
if(failed)
  message(FATAL_ERROR "The record header itself does not build on the record library's path:\n${answer}")
endif()

set(wrong_way
  shell/frmMain.h session/Session.h itemform/uscItemForm.h collections/uscCollections.h
  app/shell/frmMain.h lister/CList.h)
foreach(header IN LISTS wrong_way)
  probe(${header} answer failed)
  if(NOT failed)
    message(FATAL_ERROR "${header} was found from the record layer")
  endif()
  string(FIND "${answer}" "${header}: No such file or directory" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${header} failed for another reason than a missing header:\n${answer}")
  endif()
endforeach()
file(REMOVE_RECURSE ${probe_dir})
message(STATUS "The record layer reaches no window header")
