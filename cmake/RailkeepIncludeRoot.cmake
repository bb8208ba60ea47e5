# railkeep_include_root(<target> <name> <folder>)
# Publishes to <target> and its users an include folder that holds one entry,
# <name>, standing for <folder>. Headers are then reached as "<name>/File.h",
# and a user reaches only the folders of the libraries it links: an include
# of a library it does not link fails to build instead of compiling by
# accident. No library publishes the source tree as a whole. Targets that
# share a name share the staged folder; an interface library publishes the
# folder to its users alone.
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
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
