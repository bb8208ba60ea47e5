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

# The package's copyright file and changelog, as Debian lays them out
# (/usr/share/doc/railkeep): the changelog compressed as the policy asks,
# with nothing of the build's time or file name in it (gzip -9n).
set(RAILKEEP_PACKAGE_DOCS ${PROJECT_SOURCE_DIR}/data/debian)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
  COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${RAILKEEP_PACKAGE_DOCS}/changelog
          ${CMAKE_BINARY_DIR}/package/changelog.gz
  DEPENDS ${RAILKEEP_PACKAGE_DOCS}/changelog
  VERBATIM)
add_custom_target(RailkeepPackageDocs DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES ${RAILKEEP_PACKAGE_DOCS}/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
  DESTINATION share/doc/railkeep COMPONENT railkeep)

# The Debian package: `make package` (cpack -G DEB) in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME railkeep)
set(CPACK_PACKAGE_VENDOR "Railkeep")
set(CPACK_PACKAGE_CONTACT "Railkeep <railkeep@railkeep.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Catalogue of a model railway collection")
# Lines of the description within the 80 columns Debian's tools show.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Railkeep keeps the catalogue of a collector of model trains: collections,\n"
  "items with their photographs, clips and documents, valuations and costs,\n"
  "layouts, spotting logs, a diary and an address book, with reports and\n"
  "backups.")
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
# The programs and libraries stripped, as distributions ship them, with
# their debug information in a package of its own beside the .deb
# (railkeep-dbgsym_<version>_<arch>.ddeb), found by build ID under
# /usr/lib/debug when it is installed. The Debian generator does both: it
# moves the debug information out of each file it finds unstripped, so the
# install step must not strip them first (CPACK_STRIP_FILES would leave it
# nothing to move).
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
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
  RailkeepProgramFolder RailkeepIcons RailkeepPackageDocs)
