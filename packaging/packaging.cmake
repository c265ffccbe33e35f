# SPDX-License-Identifier: MIT
# The desktop files, the manuals and the Debian package (cpack -G DEB in the build directory).
include(GNUInstallDirs)
set(BAIZE_CHANGELOG_DATE "Wed, 23 Dec 2026 00:00:00 +0000")
set(pkg ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/baize.metainfo.xml.in
               ${pkg}/io.github.baize.Baize.metainfo.xml @ONLY)
foreach(page baize.6 baize-table.6 changelog)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${page}.in ${pkg}/${page} @ONLY)
  add_custom_command(OUTPUT ${pkg}/${page}.gz
                     COMMAND gzip -9nkf ${pkg}/${page}
                     DEPENDS ${pkg}/${page})
  list(APPEND compressed ${pkg}/${page}.gz)
endforeach()
add_custom_target(manuals ALL DEPENDS ${compressed})

install(FILES packaging/io.github.baize.Baize.desktop DESTINATION share/applications)
install(FILES ${pkg}/io.github.baize.Baize.metainfo.xml DESTINATION share/metainfo)
install(FILES ${pkg}/baize.6.gz ${pkg}/baize-table.6.gz DESTINATION share/man/man6)
install(FILES packaging/copyright DESTINATION share/doc/baize)
install(FILES ${pkg}/changelog.gz DESTINATION share/doc/baize)
# The programs live in bin/ as every install of Baize puts them, not in Debian's games/.
install(FILES packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME baize)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME baize)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Baize developers <baize@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casino table game: roulette and craps")
set(CPACK_PACKAGE_DESCRIPTION "Baize is a casino table game: American roulette with 0 and 00,
and craps, on a 320x200 table in EGA or CGA colours, played with the mouse or
the keyboard, with the clicks and tones of a PC speaker. A title menu keeps the
player's bankroll and a career history.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
