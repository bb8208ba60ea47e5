# `make uninstall`: removes what `make install` wrote under PREFIX, as its
# record lists it (<prefix>/lib/railkeep/install-manifest.txt, written by the
# install, so that make clean does not take it). Run as
#   cmake -DPREFIX=<prefix> -P cmake/RailkeepUninstall.cmake
# Only files under the prefix are removed, and then the program folder's
# emptied folders; the collector's catalogue and settings live in the XDG
# folders, never in the record, and stay.
if(NOT PREFIX)
  message(FATAL_ERROR "Give the prefix installed into: -DPREFIX=<prefix>")
endif()
cmake_path(ABSOLUTE_PATH PREFIX NORMALIZE OUTPUT_VARIABLE prefix)
set(record "${prefix}/lib/railkeep/install-manifest.txt")
if(NOT EXISTS "${record}")
  message(FATAL_ERROR "Railkeep is not installed under ${prefix}: ${record} is missing. "
                      "An install by the Debian package is removed with: sudo apt remove railkeep")
endif()

file(STRINGS "${record}" files)
set(removed 0)
foreach(file IN LISTS files)
  cmake_path(IS_PREFIX prefix "${file}" NORMALIZE inside)
  if(NOT inside OR file MATCHES "(^|/)\\.\\.(/|$)")
    message(WARNING "Left alone, as it is not under ${prefix}: ${file}")
    continue()
  endif()
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    file(REMOVE "${file}")
    math(EXPR removed "${removed} + 1")
  endif()
endforeach()

# The program folder's folders, deepest first, where they are empty.
set(program_folder "${prefix}/lib/railkeep")
if(IS_DIRECTORY "${program_folder}")
  file(GLOB_RECURSE folders LIST_DIRECTORIES true "${program_folder}/*")
  list(APPEND folders "${program_folder}")
  list(SORT folders ORDER DESCENDING)
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
      file(GLOB entries "${folder}/*" "${folder}/.*")
      if(NOT entries)
        file(REMOVE_RECURSE "${folder}")
      endif()
    endif()
  endforeach()
endif()
message(STATUS "Railkeep removed from ${prefix} (${removed} files); your catalogue stays in your data folder")
