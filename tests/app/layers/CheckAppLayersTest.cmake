# The layer check of app/ fails on each include that runs up, names the file,
# and passes a tree whose includes all run down or sideways.
#   cmake -DCHECK=<check-app-layers.cmake> -DWORK=<scratch folder> -P CheckAppLayersTest.cmake
set(root ${WORK}/app-layers)

# Writes a small app/ tree: a record, a service, two windows (one using a
# helper of the other's folder) and the shell, including only downward, plus
# `extra` (folder/File.cpp=include) lines.
function(make_tree dir)
  file(REMOVE_RECURSE ${dir})
  file(WRITE ${dir}/data/CItem.h "#pragma once\n#include <QString>\n#include \"platform/core/Values.h\"\n")
  file(WRITE ${dir}/session/Session.h "#pragma once\n#include \"data/CItem.h\"\n")
  file(WRITE ${dir}/media/frmMedia.cpp "#include \"session/Session.h\"\n#include \"data/CItem.h\"\n")
  file(WRITE ${dir}/itemform/uscItemForm.cpp
       "#include \"itemform/frmNewItem.h\"\n#include \"media/PictureFit.h\"\n#include \"../session/Session.h\"\n")
  file(WRITE ${dir}/shell/frmMain.cpp "#include \"itemform/uscItemForm.h\"\n#include \"session/Session.h\"\n")
  foreach(pair IN LISTS ARGN)
    string(REGEX MATCH "^[^=]+" file "${pair}")
    string(REGEX REPLACE "^[^=]+=" "" include "${pair}")
    file(APPEND ${dir}/${file} "${include}\n")
  endforeach()
endfunction()

function(run_check dir out rc)
  execute_process(COMMAND ${CMAKE_COMMAND} -DAPP=${dir} -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(${out} "${stdout}${stderr}" PARENT_SCOPE)
  set(${rc} ${result} PARENT_SCOPE)
endfunction()

make_tree(${root}/clean)
run_check(${root}/clean answer rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a tree whose includes run down failed the check:\n${answer}")
endif()

# Each case: the file that gets the wrong include, the include, and what the
# check must say of it.
set(cases
  "itemform/uscItemForm.cpp|#include \"shell/frmMain.h\"|a window includes the shell"
  "media/frmMedia.cpp|#include \"app/shell/modWindows.h\"|a window includes the shell"
  "itemform/uscItemForm.cpp|#include \"../shell/modItemList.h\"|a window includes the shell"
  "session/Session.h|#include \"itemform/uscItemForm.h\"|the services layer includes a window"
  "session/Session.h|#include <shell/frmMain.h>|the services layer includes the shell"
  "data/CItem.h|#include \"session/Session.h\"|the data layer includes the services layer"
  "data/CItem.h|#include \"collections/uscCollections.h\"|the data layer includes a window"
  "data/CItem.h|  #  include \"shell/frmMain.h\"|the data layer includes the shell"
  "itemform/uscItemForm.cpp|#include \"media/frmMedia.h\"|a window includes another window's header"
  "media/frmMedia.cpp|#include \"app/itemform/uscItemForm.h\"|a window includes another window's header"
  "itemform/uscItemForm.cpp|#include \"../collections/frmCollection.h\"|a window includes another window's header")
set(n 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 include)
  list(GET parts 2 verdict)
  math(EXPR n "${n} + 1")
  make_tree(${root}/case${n} "${file}=${include}")
  run_check(${root}/case${n} answer rc)
  if(rc EQUAL 0)
    message(FATAL_ERROR "the check passed ${file} with ${include}:\n${answer}")
  endif()
  string(FIND "${answer}" "app/${file}: ${verdict}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not say \"app/${file}: ${verdict}\":\n${answer}")
  endif()
endforeach()
file(REMOVE_RECURSE ${root})
message(STATUS "The layer check refuses each include that runs up, and a window's header in another window")
