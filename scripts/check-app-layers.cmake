# Reads the includes of every source file under app/ and fails on any that
# runs up the layers of the main program:
#   data     the records                     (may include nothing of app/ above it)
#   session  the services under the windows  (may include data)
#   windows  media, collections, itemform, layouts, search, printing, charts,
#            valuations, diary               (may include data, session and the
#                                             helpers of other window folders)
#   shell    the main window and its menus   (may include everything)
# The windows' own headers (frm... and usc...) are the shell's alone: a
# window folder includes none of another window folder's, and reaches the
# windows it opens, and what they hold, through the session's link to the
# main window.
# The build already refuses an include of a folder that a library does not
# link (app/CMakeLists.txt); this check also holds what the build cannot: a
# relative include up the layers, and a window header of a window folder that
# a window's library links.
# An include is read by its first folder, written either as "folder/File.h"
# or as "app/folder/File.h"; a relative include is read from the file's own
# folder. Names that are no folder of app/ (Qt, platform/, tools/...) are not
# this check's business.
#   cmake -DAPP=<the app folder> -P check-app-layers.cmake
if(NOT APP)
  get_filename_component(APP ${CMAKE_CURRENT_LIST_DIR}/../app ABSOLUTE)
endif()
if(NOT IS_DIRECTORY ${APP})
  message(FATAL_ERROR "no app folder at ${APP}")
endif()

set(rank_data 0)
set(rank_session 1)
foreach(window media collections itemform layouts search printing charts valuations diary spreadsheet movedfiles)
  set(rank_${window} 2)
endforeach()
set(rank_shell 3)
set(layer_0 "the data layer")
set(layer_1 "the services layer")
set(layer_2 "a window")
set(layer_3 "the shell")

file(GLOB_RECURSE sources RELATIVE ${APP} ${APP}/*.h ${APP}/*.hpp ${APP}/*.cpp ${APP}/*.cc)
list(SORT sources)
set(faults "")
set(checked 0)
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  if(NOT DEFINED rank_${folder})
    if(NOT source MATCHES "/")
      continue()  # a file at the top of app/ belongs to no layer
    endif()
    string(APPEND faults "  ${source}: app/${folder} is in no layer of this check\n")
    continue()
  endif()
  set(own_rank ${rank_${folder}})
  get_filename_component(source_dir ${source} DIRECTORY)
  file(STRINGS ${APP}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" target "${line}")
    # A relative name is read from the including file's folder.
    if(target MATCHES "^\\.\\.?/")
      get_filename_component(resolved ${APP}/${source_dir}/${target} ABSOLUTE)
      file(RELATIVE_PATH target ${APP} ${resolved})
      if(target MATCHES "^\\.\\./")
        continue()
      endif()
    endif()
    string(REGEX REPLACE "^app/" "" target "${target}")
    string(REGEX MATCH "^[^/]+" included "${target}")
    if(NOT target MATCHES "/" OR NOT DEFINED rank_${included})
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    set(their_rank ${rank_${included}})
    get_filename_component(included_name "${target}" NAME)
    if(their_rank GREATER own_rank)
      string(APPEND faults
             "  app/${source}: ${layer_${own_rank}} includes ${layer_${their_rank}} (${line})\n")
    elseif(own_rank EQUAL 2 AND their_rank EQUAL 2 AND NOT included STREQUAL folder
           AND included_name MATCHES "^(frm|usc)")
      string(APPEND faults "  app/${source}: a window includes another window's header (${line})\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that run up the layers of app/:\n${faults}")
endif()
if(checked EQUAL 0)
  message(FATAL_ERROR "no include of app/ was found under ${APP}: the check read nothing")
endif()
message(STATUS "${checked} includes between the folders of app/ run down the layers")
