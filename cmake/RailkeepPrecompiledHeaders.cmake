# Precompiled headers: the toolkit's headers, the web engine's and the test
# framework's are parsed once for the whole build instead of once for every
# source file. Each set below is compiled by one small target of its own and
# reused (REUSE_FROM) by every target that links what the set needs: all of
# them compile with the same flags (the toolkit asks for -fPIC everywhere),
# so one precompiled header serves them all. A target that links nothing of
# the toolkit compiles as before.
#
# RAILKEEP_PRECOMPILED_HEADERS=OFF builds without them (e.g. to check that a
# file includes what it uses).
option(RAILKEEP_PRECOMPILED_HEADERS "Parse the toolkit's headers once for the whole build" ON)

set(RK_PCH_STANDARD <algorithm> <cmath> <functional> <memory> <optional> <string> <utility> <vector>)
set(RK_PCH_CORE
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QLocale> <QObject>
  <QPointer> <QRegularExpression> <QSet> <QString> <QStringList> <QTimer> <QVariant>)
set(RK_PCH_WIDGETS
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFrame> <QGroupBox> <QHeaderView> <QImage>
  <QKeyEvent> <QLabel> <QLineEdit> <QMessageBox> <QPainter> <QPlainTextEdit> <QPushButton> <QRadioButton>
  <QScreen> <QStyle> <QToolButton> <QTreeWidget> <QVBoxLayout> <QWidget>)
set(RK_PCH_WEB <QWebEnginePage> <QWebEngineProfile> <QWebEngineView>)
# The toolkit's test library stays out: it is given the test program's own
# folder (QT_TESTCASE_BUILDDIR), which differs from one program to the next.
set(RK_PCH_TESTS <gmock/gmock.h> <gtest/gtest.h>)

# rk_pch_links(<out> <target>): every target <target> links, directly or
# through the targets it links (their interfaces), the toolkit's included.
function(rk_pch_links out target)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(imported ${current} IMPORTED)
    get_target_property(type ${current} TYPE)
    set(links)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # $<LINK_ONLY:X> names X; other expressions are left alone.
      string(REGEX REPLACE "^\\$<LINK_ONLY:([^>]+)>$" "\\1" link "${link}")
      if(NOT link MATCHES "\\$<" AND TARGET ${link})
        get_target_property(aliased ${link} ALIASED_TARGET)
        if(aliased)
          set(link ${aliased})
        endif()
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# rk_pch_targets(<out> <dir>): the targets defined in <dir> and below.
function(rk_pch_targets out dir)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    rk_pch_targets(below ${sub})
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One donor of a precompiled header: an object library that compiles nothing
# but the header, with the libraries the header's set needs.
function(rk_pch_donor name)
  set(source ${CMAKE_BINARY_DIR}/precompiled/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// The precompiled header's own translation unit.\n")
  endif()
  add_library(${name} OBJECT ${source})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

# Gives each target of the build the largest set it can use.
function(railkeep_precompile_headers)
  if(NOT RAILKEEP_PRECOMPILED_HEADERS)
    return()
  endif()
  rk_pch_targets(targets ${CMAKE_SOURCE_DIR})
  set(core ${RK_PCH_STANDARD} ${RK_PCH_CORE})
  set(widgets ${core} ${RK_PCH_WIDGETS})
  set(web ${widgets} ${RK_PCH_WEB})
  set(donors RkPchCore RkPchWidgets RkPchWeb RkPchTests RkPchWebTests)
  rk_pch_donor(RkPchCore Qt6::Core)
  target_precompile_headers(RkPchCore PRIVATE ${core})
  rk_pch_donor(RkPchWidgets Qt6::Widgets)
  target_precompile_headers(RkPchWidgets PRIVATE ${widgets})
  rk_pch_donor(RkPchWeb Qt6::Widgets Qt6::WebEngineWidgets)
  target_precompile_headers(RkPchWeb PRIVATE ${web})
  rk_pch_donor(RkPchTests Qt6::Widgets GTest::gtest GTest::gmock)
  target_precompile_headers(RkPchTests PRIVATE ${widgets} ${RK_PCH_TESTS})
  target_compile_options(RkPchTests PRIVATE ${RK_TEST_OPTIMIZE})
  rk_pch_donor(RkPchWebTests Qt6::Widgets Qt6::WebEngineWidgets GTest::gtest GTest::gmock)
  target_precompile_headers(RkPchWebTests PRIVATE ${web} ${RK_PCH_TESTS})
  target_compile_options(RkPchWebTests PRIVATE ${RK_TEST_OPTIMIZE})

  # A target compiled with options of its own (the database module without
  # the sanitizers, say) could not use a header compiled without them.
  get_directory_property(options DIRECTORY ${CMAKE_SOURCE_DIR} COMPILE_OPTIONS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$" OR
       target IN_LIST donors)
      continue()
    endif()
    get_target_property(own ${target} COMPILE_OPTIONS)
    if(NOT own)
      set(own)
    endif()
    # The test programs' own options (RailkeepTesting.cmake): their headers
    # are the test sets, made with the same optimisation; any other target
    # that links the test framework takes the product's sets.
    set(test_code FALSE)
    if("${RK_TEST_OPTIMIZE}" IN_LIST own)
      set(test_code TRUE)
    endif()
    list(REMOVE_ITEM own ${RK_TEST_OPTIONS})
    if(NOT "${own}" STREQUAL "${options}")
      continue()
    endif()
    rk_pch_links(links ${target})
    set(tests FALSE)
    if(test_code AND TARGET GTest::gmock AND Qt6::Test IN_LIST links)
      foreach(gtest GTest::gtest GTest::gmock GTest::GTest)
        get_target_property(real ${gtest} ALIASED_TARGET)
        if(gtest IN_LIST links OR (real AND real IN_LIST links))
          set(tests TRUE)
        endif()
      endforeach()
    endif()
    if(test_code AND NOT tests)
      continue()
    endif()
    if(Qt6::WebEngineWidgets IN_LIST links AND tests)
      set(donor RkPchWebTests)
    elseif(Qt6::WebEngineWidgets IN_LIST links)
      set(donor RkPchWeb)
    elseif(Qt6::Widgets IN_LIST links AND tests)
      set(donor RkPchTests)
    elseif(Qt6::Widgets IN_LIST links)
      set(donor RkPchWidgets)
    elseif(Qt6::Core IN_LIST links)
      set(donor RkPchCore)
    else()
      continue()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endforeach()
endfunction()
