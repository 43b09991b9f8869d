# Installing and packaging: the game in games/, its data in share/warpslide (found beside the program at
# run time), and a Debian package of it through CPack (scripts/package builds it).
include(GNUInstallDirs)

install(TARGETS warpslide RUNTIME DESTINATION games)
# The live synthesizer, which the game loads from ../lib/games/warpslide beside itself only when a track has
# no rendering: a game's private library, where ldconfig never looks, and loaded, not run, so not executable.
install(TARGETS warpslide-synth LIBRARY DESTINATION lib/games/warpslide
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/levels/ DESTINATION share/warpslide/levels
        FILES_MATCHING PATTERN "*.tmj" PATTERN "*.tsj" PATTERN "*.png" PATTERN "catalogue.json"
                       PATTERN "objecttypes.xml" PATTERN "*.tiled-project")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/music/ DESTINATION share/warpslide/assets/music FILES_MATCHING PATTERN "*.mid")
# The tracks as the build rendered them, which the game streams instead of synthesizing them.
install(DIRECTORY ${PROJECT_BINARY_DIR}/share/warpslide/music/ DESTINATION share/warpslide/music FILES_MATCHING PATTERN "*.track")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/warpslide.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/warpslide.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/warpslide)

# The man page and the changelog go compressed, without a time stamp, as Debian wants them.
find_program(WS_GZIP gzip REQUIRED)
set(WS_PACKAGE_DIR ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${WS_PACKAGE_DIR})
foreach(pair "warpslide.6|warpslide.6.gz" "changelog|changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(OUTPUT ${WS_PACKAGE_DIR}/${to}
                     COMMAND ${WS_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/packaging/${from} > ${WS_PACKAGE_DIR}/${to}
                     DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${from} VERBATIM)
  list(APPEND WS_PACKAGE_FILES ${WS_PACKAGE_DIR}/${to})
endforeach()
add_custom_target(ws_package_files ALL DEPENDS ${WS_PACKAGE_FILES})
install(FILES ${WS_PACKAGE_DIR}/warpslide.6.gz DESTINATION share/man/man6)
install(FILES ${WS_PACKAGE_DIR}/changelog.gz DESTINATION share/doc/warpslide)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME warpslide)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "warpslide developers <warpslide@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D sliding-block puzzle")
# The synopsis is the summary above; these lines are its extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A swipe, or W, A, S or D, pushes every movable unit on the board one way at
once, and the units slide cell by cell until something stops them. Boards
hold obstacles, stars to collect, batteries that charge a teleporter exit,
paired transporter pads, floor switches and spike walls.

Forty levels, synthesized sound effects and three music tracks. The same
program plays levels headless from a script, solves and validates level
files, and proposes new boards.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/warpslide")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, timgm6mb-soundfont")
include(CPack)
