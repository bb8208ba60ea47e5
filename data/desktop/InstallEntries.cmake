# Run by `cmake --install`: writes the menu entries into the prefix's
# share/applications. Given rk_entries (the entries as written in the source)
# and rk_stage (a folder of the build to write them in first).
#
# An install into a prefix of the collector's (~/.local, /opt/railkeep) names
# the launcher by its full path: the prefix's bin/ may not be on PATH yet
# (Debian adds ~/.local/bin only at the first login after it exists), and an
# entry whose program is not found does not start. The package's /usr/bin is
# on every PATH; its entries keep the bare name.
foreach(entry IN LISTS rk_entries)
  file(READ "${entry}" text)
  if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    string(REGEX MATCH "\nExec=([^ \n]+)" found "${text}")
    if(NOT found)
      message(FATAL_ERROR "${entry} has no Exec line")
    endif()
    set(program "${CMAKE_MATCH_1}")
    set(launcher "${CMAKE_INSTALL_PREFIX}/bin/${program}")
    # An argument with a reserved character is quoted, and within the quotes
    # ", `, $ and \ are escaped; a value's own backslashes are then doubled.
    if(launcher MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
      string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" launcher "${launcher}")
      set(launcher "\"${launcher}\"")
      string(REPLACE "\\" "\\\\" launcher "${launcher}")
    endif()
    string(REPLACE "\nExec=${program}" "\nExec=${launcher}" text "${text}")
  endif()
  get_filename_component(name "${entry}" NAME)
  file(WRITE "${rk_stage}/${name}" "${text}")
  file(INSTALL "${rk_stage}/${name}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
endforeach()
