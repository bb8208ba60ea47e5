# railkeep_include_root(<target> <name> <folder>)
# Publishes to <target> and its users an include folder that holds one entry,
# <name>, standing for <folder>. Headers are then reached as "<name>/File.h"
# and nothing else of the source tree is on the path: an include against the
# layers fails to build instead of compiling by accident. Targets that share
# a name share the staged folder.
function(railkeep_include_root target name folder)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  set(link ${root}/${name})
  file(MAKE_DIRECTORY ${root})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
    if(NOT current STREQUAL folder)
      file(REMOVE ${link})
    endif()
  endif()
  if(NOT EXISTS ${link})
    file(CREATE_LINK ${folder} ${link} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
