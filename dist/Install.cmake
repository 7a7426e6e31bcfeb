# How the game and the score server install. The game, laid out as Debian
# lays out a game (component "game"):
#   games/bramblewick-run                   the launcher players start
#   bin/bramblewick-run -> ../games/bramblewick-run, for paths without games/
#                                           (not under /usr, the Debian package's prefix)
#   lib/bramblewick-run/bramblewick-run     the game program itself
#   lib/bramblewick-run/data -> ../../share/bramblewick-run/data
#   share/bramblewick-run/data/             pictures, fonts, sounds
#   share/applications, share/metainfo, share/icons/hicolor, share/man/man6,
#   share/doc/bramblewick-run/{copyright,changelog.gz}
# The game finds its data beside its own executable, so the program lives in a
# private folder with a link to the data; the launcher starts it in the
# player's own folder, where it keeps the profile.
# The score server (component "scores"): bin/bramblewick-scores, its manual
# page in section 8 (a daemon's), a systemd unit in lib/systemd/system and, when the browser build's
# site was made, that site in share/bramblewick-scores/web for --web.
set(BRAMBLEWICK_APP_ID org.bramblewick.BramblewickRun)
set(BRAMBLEWICK_PRIVATE_DIR lib/bramblewick-run)
set(BRAMBLEWICK_SHARE_DIR share/bramblewick-run)
set(dist ${PROJECT_SOURCE_DIR}/dist)
set(staged ${CMAKE_BINARY_DIR}/dist)

configure_file(${dist}/bramblewick-run.in ${staged}/bramblewick-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                WORLD_EXECUTE)

# Debian wants the man page and the changelog compressed, without a time stamp.
foreach(doc bramblewick-run.6 bramblewick-scores.8 changelog)
  add_custom_command(OUTPUT ${staged}/${doc}.gz
    COMMAND gzip -9nc ${dist}/${doc} > ${staged}/${doc}.gz
    DEPENDS ${dist}/${doc}
    COMMENT "Compressing ${doc}")
endforeach()
add_custom_target(dist_docs ALL DEPENDS ${staged}/bramblewick-run.6.gz ${staged}/bramblewick-scores.8.gz
                  ${staged}/changelog.gz)

# A relative symbolic link at `where` (below the prefix) to `target`.
function(bramblewick_install_link target where)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${where}\")
    message(STATUS \"Installing: \${link}\")
    file(REMOVE_RECURSE \"\${link}\")
    file(CREATE_LINK ${target} \"\${link}\" SYMBOLIC)
  " COMPONENT game)
endfunction()

install(PROGRAMS ${staged}/bramblewick-run DESTINATION games COMPONENT game)
# Debian puts games in /usr/games only, which every user's PATH holds, so the
# package has no bin/ link. Other prefixes get one: ~/.local above all, whose
# bin/ is on the PATH and whose games/ is not.
install(CODE "
  if(NOT CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/bramblewick-run\")
    message(STATUS \"Installing: \${link}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(REMOVE_RECURSE \"\${link}\")
    file(CREATE_LINK ../games/bramblewick-run \"\${link}\" SYMBOLIC)
  endif()
" COMPONENT game)
install(TARGETS bramblewick-run RUNTIME DESTINATION ${BRAMBLEWICK_PRIVATE_DIR} COMPONENT game)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${BRAMBLEWICK_SHARE_DIR}/data COMPONENT game)
bramblewick_install_link(../../${BRAMBLEWICK_SHARE_DIR}/data ${BRAMBLEWICK_PRIVATE_DIR}/data)
install(FILES ${dist}/${BRAMBLEWICK_APP_ID}.desktop DESTINATION share/applications COMPONENT game)
install(FILES ${dist}/${BRAMBLEWICK_APP_ID}.metainfo.xml DESTINATION share/metainfo COMPONENT game)
install(DIRECTORY ${dist}/icons/ DESTINATION share/icons COMPONENT game)
install(FILES ${staged}/bramblewick-run.6.gz DESTINATION share/man/man6 COMPONENT game)
install(FILES ${dist}/copyright ${staged}/changelog.gz DESTINATION share/doc/bramblewick-run COMPONENT game)

install(TARGETS bramblewick-scores RUNTIME DESTINATION bin COMPONENT scores)
install(FILES ${staged}/bramblewick-scores.8.gz DESTINATION share/man/man8 COMPONENT scores)
install(FILES ${dist}/copyright ${staged}/changelog.gz DESTINATION share/doc/bramblewick-scores COMPONENT scores)
# The browser build writes its site to a folder of its own build tree; the
# server's package carries it when it is there at install time.
set(BRAMBLEWICK_WEB_SITE "" CACHE PATH
    "Folder of the browser build's site (e.g. build-web/site), installed for --web when present")
if(BRAMBLEWICK_WEB_SITE)
  install(CODE "
    if(IS_DIRECTORY \"${BRAMBLEWICK_WEB_SITE}\")
      file(INSTALL \"${BRAMBLEWICK_WEB_SITE}/\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/bramblewick-scores/web\")
    else()
      message(STATUS \"No browser site at ${BRAMBLEWICK_WEB_SITE}: the server is installed without one\")
    endif()
  " COMPONENT scores)
endif()
# The unit names the binary where it is installed, which for a package is the
# packaging prefix, known only when the install runs.
install(CODE "
  file(READ \"${dist}/bramblewick-scores.service\" unit)
  string(REPLACE /usr/local/ \"\${CMAKE_INSTALL_PREFIX}/\" unit \"\${unit}\")
  set(where \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/system/bramblewick-scores.service\")
  message(STATUS \"Installing: \${where}\")
  file(WRITE \"\${where}\" \"\${unit}\")
" COMPONENT scores)

# cpack -G DEB: two packages, the game and the score server, so that players
# need none of the server's libraries and a server host needs no window.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game scores)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME bramblewick-run)
set(CPACK_DEBIAN_SCORES_PACKAGE_NAME bramblewick-scores)
set(CPACK_DEBIAN_SCORES_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SCORES_DESCRIPTION "score server for the Bramblewick Run golf game
A small HTTP server that keeps each player's best total per course and
answers the game's score submissions with the five best players of each
course. Scores are kept in SQLite or in PostgreSQL.")
set(CPACK_PACKAGE_NAME bramblewick-run)
set(CPACK_PACKAGE_VENDOR "Bramblewick Run developers")
set(CPACK_PACKAGE_CONTACT "Bramblewick Run developers <maintainers@bramblewick.org>")
set(CPACK_DEBIAN_GAME_DESCRIPTION "top-down arcade mini-golf game
Walk a small golfer round the ball and thwack it across islands of
fairway, rough and green. Nine named courses of nine holes each are the
same every time, creatures on the fairway knock the ball aside for bonus
points, and the best and latest totals of each course are kept, with an
optional online score board.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://bramblewick.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
