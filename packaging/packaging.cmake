# SPDX-License-Identifier: MIT
# The desktop files, the manuals and the Debian package (cpack -G DEB in the build directory).
include(GNUInstallDirs)
# The Debian changelog's date is the release's (BAIZE_RELEASE_DATE, which the metainfo's release
# and the manuals also give), in the changelog's own form.
execute_process(COMMAND date -u -R -d "${BAIZE_RELEASE_DATE} 00:00:00 UTC"
                OUTPUT_VARIABLE BAIZE_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
# AppStream lists screenshots by web address only; the same pictures are installed beside the
# data set (screenshots/) for a local look.
set(BAIZE_SCREENSHOT_URL "https://baize.example.org/screenshots" CACHE STRING
    "Where the metainfo's screenshots are published")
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

# The screenshots: the roulette and craps tables drawn by the headless table from the data set.
if(TARGET dataset)
  add_custom_command(
    OUTPUT ${pkg}/screenshots/roulette.png ${pkg}/screenshots/craps.png
    COMMAND ${CMAKE_SOURCE_DIR}/packaging/screenshots.sh $<TARGET_FILE:baize-table>
            ${BAIZE_DATASET_DIR} ${pkg}/screenshots
    DEPENDS baize-table dataset ${CMAKE_SOURCE_DIR}/packaging/screenshots.sh
    COMMENT "Drawing the screenshots")
  add_custom_target(screenshots ALL DEPENDS ${pkg}/screenshots/roulette.png
                                            ${pkg}/screenshots/craps.png)
  install(FILES ${pkg}/screenshots/roulette.png ${pkg}/screenshots/craps.png
          DESTINATION ${BAIZE_INSTALL_DATADIR}/screenshots)
endif()

install(FILES packaging/io.github.baize.Baize.desktop DESTINATION share/applications)
install(FILES ${pkg}/io.github.baize.Baize.metainfo.xml DESTINATION share/metainfo)
install(FILES ${pkg}/baize.6.gz ${pkg}/baize-table.6.gz DESTINATION share/man/man6)
install(FILES packaging/copyright DESTINATION share/doc/baize)
install(FILES ${pkg}/changelog.gz DESTINATION share/doc/baize)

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
# Stripped as Debian strips programs: also without the .comment and .note sections.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/strip.cmake)
set(CPACK_BAIZE_PROGRAMS_DIR ${BAIZE_INSTALL_BINDIR})
set(CPACK_BAIZE_STRIP ${CMAKE_STRIP})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
