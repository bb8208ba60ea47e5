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
    RkCore RkDb RkSys RkUi RkPhoto RkHtml RkHtmlEngine RkReport RkZip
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
set(CPACK_STRIP_FILES OFF)
include(CPack)
