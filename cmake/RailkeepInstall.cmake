# What `cmake --install` puts under the prefix, and the Debian package CPack
# makes of it (`make install`, `make package`):
#   <prefix>/lib/railkeep/            the program folder: programs, libraries,
#                                     pages, help, schemes, the class
#                                     registrations and the empty catalogue,
#                                     never written once installed
#   <prefix>/bin/railkeep             starts the main program
#   <prefix>/bin/railkeep-backup      starts the backup program
#   <prefix>/share/applications/      the menu entries of both
#   <prefix>/share/metainfo/          the AppStream description
#   <prefix>/share/icons/hicolor/     the program's icon at the usual sizes
# The collector's catalogue, settings and log live in the XDG folders
# (platform/sys/ProgramFolder.h), never under the prefix.

install(TARGETS
    RailkeepApp RailkeepBackup
    RkCore RkDb RkSys RkUi RkPhoto RkHtml RkHtmlEngine RkReport RkZip RkSpreadsheet
    RailkeepTools RailkeepLister RailkeepWeb RailkeepReportorium RailkeepText
  RUNTIME DESTINATION ${RAILKEEP_INSTALL_PROGRAM_DIR} COMPONENT railkeep
  LIBRARY DESTINATION ${RAILKEEP_INSTALL_PROGRAM_DIR} COMPONENT railkeep)
# The class registrations the build wrote, naming each library by its file
# name: the installed folder loads its own.
install(FILES ${RAILKEEP_PROGRAM_DIR}/Registry/HKEY_CLASSES_ROOT.json
  DESTINATION ${RAILKEEP_INSTALL_PROGRAM_DIR}/Registry COMPONENT railkeep)

# The launchers: each starts its program in the installed program folder,
# wherever the prefix is.
foreach(launcher railkeep:RailkeepApp railkeep-backup:RailkeepBackup)
  string(REPLACE ":" ";" pair ${launcher})
  list(GET pair 0 RAILKEEP_LAUNCHER_NAME)
  list(GET pair 1 RAILKEEP_LAUNCHER_PROGRAM)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/launcher.in ${CMAKE_BINARY_DIR}/launchers/${RAILKEEP_LAUNCHER_NAME} @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/launchers/${RAILKEEP_LAUNCHER_NAME} DESTINATION bin COMPONENT railkeep)
endforeach()

# The Debian package: `make package` (cpack -G DEB) in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME railkeep)
set(CPACK_PACKAGE_VENDOR "Railkeep")
set(CPACK_PACKAGE_CONTACT "Railkeep <railkeep@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Catalogue of a model railway collection")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Railkeep keeps the catalogue of a collector of model trains: collections, items with their photographs, "
  "clips and documents, valuations and costs, layouts, spotting logs, a diary and an address book, with "
  "reports and backups.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries it needs, found by dpkg-shlibdeps from the installed programs;
# what it loads at run time by name is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# (the database engine, the window system's plugins, the faces, the desktop helpers).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsqlcipher0, qt6-qpa-plugins, fonts-wine, fonts-liberation2, xdg-utils")
# The picture formats beyond PNG, JPEG and GIF (WebP, TIFF, ...) the choosers offer.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins")
set(CPACK_STRIP_FILES OFF)
include(CPack)

# The record of what the install wrote, for `make uninstall`
# (cmake/RailkeepUninstall.cmake): kept in the installed program folder, so
# that it outlives the build folder. It runs last, as this file is the last
# the top level includes; an earlier install's record is kept in it, so that
# files an update no longer installs still go. A staged install (DESTDIR,
# the package's) writes none: the package manager removes a package.
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    set(rk_record "${CMAKE_INSTALL_PREFIX}/lib/railkeep/install-manifest.txt")
    set(rk_files ${CMAKE_INSTALL_MANIFEST_FILES})
    if(EXISTS "${rk_record}")
      file(STRINGS "${rk_record}" rk_earlier)
      list(APPEND rk_files ${rk_earlier})
    endif()
    list(APPEND rk_files "${rk_record}")
    list(REMOVE_DUPLICATES rk_files)
    list(SORT rk_files)
    list(JOIN rk_files "\n" rk_text)
    file(WRITE "${rk_record}" "${rk_text}\n")
    message(STATUS "Installed files recorded in ${rk_record} (make uninstall removes them)")
  endif()
]] COMPONENT railkeep)

# What the programs need to run from the build's program folder and to be
# installed: `make run`, `make install` and `make package` build only this
# (about half the build's steps); `make build` and `make test` build
# everything, the tests and benchmarks too.
add_custom_target(RailkeepPrograms)
add_dependencies(RailkeepPrograms
  RailkeepApp RailkeepBackup RkHtmlEngine RailkeepReportorium RailkeepTools RailkeepLister RailkeepWeb RailkeepText
  RailkeepProgramFolder RailkeepIcons)
