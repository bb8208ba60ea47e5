# `make uninstall`: removes what `make install` wrote under PREFIX, as its
# record lists it (<prefix>/lib/railkeep/install-manifest.txt, written by the
# install, so that make clean does not take it). Run as
#   cmake -DPREFIX=<prefix> -P cmake/RailkeepUninstall.cmake
# Only files under the prefix are removed, and then the folders they leave
# empty, but for the ones the desktop's programs share; the collector's
# catalogue and settings live in the XDG folders, never in the record, and
# stay.
cmake_policy(VERSION 3.20...3.25)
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
set(parents "")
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
  cmake_path(GET file PARENT_PATH parent)
  list(APPEND parents "${parent}")
endforeach()

# The folders the desktop's programs share (where the launcher, the entries,
# the icons, the metadata and the notes of every program go): they stay,
# empty or not, as other programs and the desktop expect them.
set(shared_folders
  "bin" "lib" "lib64" "share" "share/applications" "share/metainfo" "share/doc" "share/pixmaps"
  "share/icons" "share/icons/hicolor" "share/icons/hicolor/[^/]+" "share/icons/hicolor/[^/]+/[^/]+"
  "share/man" "share/man/[^/]+" "share/mime" "share/mime/[^/]+")
list(JOIN shared_folders "|" shared_pattern)
set(shared_pattern "^(${shared_pattern})$")

# A folder left empty once its files are gone was made for them by the
# install (share/doc/railkeep, the program folder's own): it goes, and so
# does its parent when that is empty then, up to the prefix or a shared
# folder. A folder that still holds anything, a link and what lies outside
# the prefix stay.
function(remove_if_empty folder)
  while(TRUE)
    cmake_path(IS_PREFIX prefix "${folder}" NORMALIZE inside)
    file(RELATIVE_PATH relative "${prefix}" "${folder}")
    if(NOT inside OR relative STREQUAL "" OR relative MATCHES "^\\.\\." OR relative MATCHES "${shared_pattern}")
      return()
    endif()
    if(NOT IS_DIRECTORY "${folder}" OR IS_SYMLINK "${folder}")
      return()
    endif()
    file(GLOB entries "${folder}/*" "${folder}/.*")
    if(entries)
      return()
    endif()
    file(REMOVE_RECURSE "${folder}")
    if(EXISTS "${folder}")
      message(WARNING "Could not remove the empty folder ${folder}")
      return()
    endif()
    cmake_path(GET folder PARENT_PATH folder)
  endwhile()
endfunction()

# The program folder's folders, deepest first, where they are empty (the
# install may have made some that hold no file of the record).
set(program_folder "${prefix}/lib/railkeep")
if(IS_DIRECTORY "${program_folder}")
  file(GLOB_RECURSE folders LIST_DIRECTORIES true "${program_folder}/*")
  list(APPEND parents ${folders} "${program_folder}")
endif()
list(REMOVE_DUPLICATES parents)
list(SORT parents ORDER DESCENDING)
foreach(folder IN LISTS parents)
  remove_if_empty("${folder}")
endforeach()
message(STATUS "Railkeep removed from ${prefix} (${removed} files); your catalogue stays in your data folder")
