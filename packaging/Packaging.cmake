# The Debian package, built by CPack (`make package` configures a build for it
# and runs the `package` target). Included from the top-level CMakeLists.txt.
#
# With KORVANE_PACKAGE=ON the install follows the Debian layout for games: the
# executable in /usr/games, the font a link to the fonts-b612 package's file
# rather than a copy. Without it, `cmake --install` gives a self-contained
# tree under any prefix (bin/, share/korvane/).

set(KORVANE_RELEASE_DATE 2026-12-22)
set(KORVANE_RELEASE_TIME "Tue, 22 Dec 2026 12:00:00 +0000")
set(KORVANE_MAINTAINER "Korvane maintainers <maintainers@users.noreply.c-seed-0257b411.example>"
    CACHE STRING "The package's maintainer, as Name <address>")
# The project's AppStream component ID (reverse domain name) and web site,
# which serves the screenshots in data/screenshots under /screenshots.
set(KORVANE_APP_ID example.c_seed_0257b411.korvane)
set(KORVANE_HOMEPAGE "https://korvane.c-seed-0257b411.example")

set(KORVANE_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(KORVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/korvane)

# The AppStream metadata, the manual page and the changelog, with the version
# and release date filled in; the last two compressed as Debian wants them.
configure_file(${PROJECT_SOURCE_DIR}/data/korvane.metainfo.xml.in
               ${KORVANE_PACKAGING_DIR}/${KORVANE_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/korvane.6 ${KORVANE_PACKAGING_DIR}/korvane.6 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${KORVANE_PACKAGING_DIR}/changelog @ONLY)
find_program(KORVANE_GZIP gzip REQUIRED)
foreach(file korvane.6 changelog)
  add_custom_command(
    OUTPUT ${KORVANE_PACKAGING_DIR}/${file}.gz
    COMMAND ${KORVANE_GZIP} -9 -n -c ${KORVANE_PACKAGING_DIR}/${file} > ${KORVANE_PACKAGING_DIR}/${file}.gz
    DEPENDS ${KORVANE_PACKAGING_DIR}/${file}
    VERBATIM)
endforeach()
add_custom_target(korvane_packaging_files ALL
  DEPENDS ${KORVANE_PACKAGING_DIR}/korvane.6.gz ${KORVANE_PACKAGING_DIR}/changelog.gz)

install(FILES ${KORVANE_PACKAGING_DIR}/${KORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KORVANE_PACKAGING_DIR}/korvane.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${KORVANE_PACKAGING_DIR}/changelog.gz DESTINATION ${KORVANE_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR "The Korvane developers")
set(CPACK_PACKAGE_CONTACT ${KORVANE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade space shooter among drifting asteroids")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/description.txt)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KORVANE_MAINTAINER})
# The libraries come from dpkg-shlibdeps; the font is read through a link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-b612")
# Mesa's drivers draw where there is no vendor OpenGL driver.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/" "/\\\\.git/")
include(CPack)
