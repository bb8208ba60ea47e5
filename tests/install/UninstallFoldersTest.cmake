# `make uninstall` on a prefix laid out as an install lays it out, beside
# another program's files: the folders the install made for Railkeep alone
# (its notes' folder, the program folder and its subfolders) go once empty;
# the folders the desktop's programs share stay, as does any folder that
# still holds something not in the record, and nothing outside the prefix is
# touched. Run as
#   cmake -DSCRIPT=<RailkeepUninstall.cmake> -DWORK=<scratch folder> -P UninstallFoldersTest.cmake
cmake_policy(VERSION 3.20...3.25)
set(prefix "${WORK}/prefix")
set(outside "${WORK}/outside")
file(REMOVE_RECURSE "${WORK}")

set(railkeep_files
  bin/railkeep
  lib/railkeep/railkeep
  lib/railkeep/objects.tda
  lib/railkeep/openweb800/form/ycbody.htm
  lib/railkeep/openweb1024/form/ycbody.htm
  lib/railkeep/Help/Railkeeper.html
  lib/railkeep/Registry/railkeep.reg
  share/applications/org.railkeep.Railkeep.desktop
  share/icons/hicolor/48x48/apps/org.railkeep.Railkeep.png
  share/icons/hicolor/256x256/apps/org.railkeep.Railkeep.png
  share/metainfo/org.railkeep.Railkeep.metainfo.xml
  share/doc/railkeep/copyright
  share/doc/railkeep/changelog.gz)
set(other_files
  share/applications/other.desktop
  share/doc/other/copyright
  share/icons/hicolor/48x48/apps/other.png
  lib/railkeep-plugins/kept.txt)
set(record "")
foreach(f IN LISTS railkeep_files)
  file(WRITE "${prefix}/${f}" "railkeep")
  string(APPEND record "${prefix}/${f}\n")
endforeach()
foreach(f IN LISTS other_files)
  file(WRITE "${prefix}/${f}" "other")
endforeach()
# A file of the record outside the prefix is left alone, its folder too.
file(WRITE "${outside}/kept/file" "outside")
string(APPEND record "${outside}/kept/file\n")
string(APPEND record "${prefix}/lib/railkeep/install-manifest.txt\n")
file(WRITE "${prefix}/lib/railkeep/install-manifest.txt" "${record}")

execute_process(COMMAND "${CMAKE_COMMAND}" "-DPREFIX=${prefix}" -P "${SCRIPT}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the uninstall failed (${result}): ${out}${err}")
endif()

set(faults "")
foreach(gone lib/railkeep share/doc/railkeep bin/railkeep share/applications/org.railkeep.Railkeep.desktop
             share/icons/hicolor/256x256/apps/org.railkeep.Railkeep.png)
  if(EXISTS "${prefix}/${gone}")
    string(APPEND faults "\n  still there: ${gone}")
  endif()
endforeach()
foreach(kept IN LISTS other_files)
  if(NOT EXISTS "${prefix}/${kept}")
    string(APPEND faults "\n  another program's file is gone: ${kept}")
  endif()
endforeach()
# The folders every program of the desktop shares stay, emptied or not.
foreach(shared bin lib share share/applications share/metainfo share/doc share/icons/hicolor/256x256/apps)
  if(NOT IS_DIRECTORY "${prefix}/${shared}")
    string(APPEND faults "\n  a shared folder is gone: ${shared}")
  endif()
endforeach()
if(NOT EXISTS "${outside}/kept/file")
  string(APPEND faults "\n  a file outside the prefix is gone")
endif()
if(NOT IS_DIRECTORY "${prefix}")
  string(APPEND faults "\n  the prefix itself is gone")
endif()
# No folder is left empty but the shared ones.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${prefix}/*")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}")
    file(GLOB entries "${folder}/*")
    file(RELATIVE_PATH relative "${prefix}" "${folder}")
    if(NOT entries AND NOT relative MATCHES "^(bin|lib|share|share/(applications|metainfo|doc)|share/icons(/hicolor(/[^/]+(/apps)?)?)?)$")
      string(APPEND faults "\n  left empty: ${relative}")
    endif()
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "make uninstall:${faults}\n${out}${err}")
endif()
