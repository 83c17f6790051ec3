# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
# Installing like a desktop program, and the Debian package (cpack -G DEB).
include(GNUInstallDirs)

# Debian's name for the documentation folder is the package's, in lower case.
set(MERIDEL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/meridel)
set(MERIDEL_MANDIR ${CMAKE_INSTALL_MANDIR}/man1)

# Manual pages and the changelog are installed gzipped, as Debian keeps them; -n leaves the
# name and time out, so the same sources give the same package.
find_program(MERIDEL_GZIP_PROGRAM gzip REQUIRED)
function(meridel_gzip source output)
  execute_process(COMMAND ${MERIDEL_GZIP_PROGRAM} -9nc ${source} OUTPUT_FILE ${output}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${source} failed")
  endif()
endfunction()
set(MERIDEL_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)
file(MAKE_DIRECTORY ${MERIDEL_PACKAGE_FILES})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/docs/man/meridel-cli.1 ${PROJECT_SOURCE_DIR}/docs/changelog)

if(TARGET meridel)
  install(TARGETS meridel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/meridel.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/io.github.meridel.meridel.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/data/pictures/icon.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME meridel.svg)
  install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/meridel-128.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps RENAME meridel.png)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/meridel.1.in ${MERIDEL_PACKAGE_FILES}/meridel.1 @ONLY)
  meridel_gzip(${MERIDEL_PACKAGE_FILES}/meridel.1 ${MERIDEL_PACKAGE_FILES}/meridel.1.gz)
  install(FILES ${MERIDEL_PACKAGE_FILES}/meridel.1.gz DESTINATION ${MERIDEL_MANDIR})
endif()
install(TARGETS meridel-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# help2man's page of its --help (tools/cli-man-page; the package check compares them).
meridel_gzip(${PROJECT_SOURCE_DIR}/docs/man/meridel-cli.1 ${MERIDEL_PACKAGE_FILES}/meridel-cli.1.gz)
install(FILES ${MERIDEL_PACKAGE_FILES}/meridel-cli.1.gz DESTINATION ${MERIDEL_MANDIR})
# Where bash-completion looks for a command's completion when it is first completed.
install(FILES ${PROJECT_SOURCE_DIR}/data/bash-completion/meridel-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# A stripped install (cpack strips) also drops the compiler's .comment notes, as Debian's own
# packages do.
if(CMAKE_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program meridel meridel-cli)
        set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
        if(EXISTS \"\${path}\")
          execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\${path}\")
        endif()
      endforeach()
    endif()")
endif()

# The licences and attributions travel with the programs: the copyright file holds the texts
# of all four, data/README.md where the airport rows come from.
meridel_gzip(${PROJECT_SOURCE_DIR}/docs/changelog ${MERIDEL_PACKAGE_FILES}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/copyright
              ${MERIDEL_PACKAGE_FILES}/changelog.gz
        DESTINATION ${MERIDEL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/README.md DESTINATION ${MERIDEL_DOCDIR}/data)

set(CPACK_PACKAGE_NAME meridel)
set(CPACK_PACKAGE_VENDOR "Meridel")
set(CPACK_PACKAGE_CONTACT "Meridel developers <meridel@example.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "world clock for people who think in airport codes")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Meridel shows three clocks in one small borderless window: the local time
and the time at two airports picked by their three-letter codes (SEA, LHR,
KTM...). Daylight saving is decided by rule; while it is in effect at an
airport its time is bold, and its tooltip names the dates on which it begins
and ends.

It carries a table of 5522 airports, finds them by any part of their code,
city or country, and shifts all three clocks together, hour by hour, up to a
week back or ahead. The companion meridel-cli prints the same clocks in a
terminal, also as JSON.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.invalid/meridel")
# Runtime libraries found by dpkg-shlibdeps from the binaries themselves (libqt6svg6 among them,
# which also carries the SVG icon plugin); fonts by name. The one sound it plays,
# dialog-information, comes from the freedesktop sound theme.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-qpa-plugins")
# libcanberra is opened only for the asterisk sound, so shlibdeps does not see it; without it the
# display's bell rings instead, hence a recommendation rather than a dependency.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcanberra0, sound-theme-freedesktop, qt6-wayland")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
