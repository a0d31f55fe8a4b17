# Installation (`cmake --install`) and the Debian packages (`cpack`): the game in component
# "game" (package korvex), the room server in "server" (package korvex-server), the browser
# build's page in "web" where that build exists. docs/deploy.md, "Installing", tells how to use
# them.

include(GNUInstallDirs)

set(KORVEX_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(KORVEX_STAGE ${CMAKE_BINARY_DIR}/packaging)
set(KORVEX_PACKAGE_MAINTAINER "Korvex developers <korvex@example.org>"
    CACHE STRING "Maintainer field of the Debian packages")
# Debian keeps games apart from other programs (/usr/games, on every user's PATH there).
set(KORVEX_INSTALL_GAMESDIR games CACHE STRING "Where the game's binary goes, under the prefix")
set(KORVEX_WEB_DIR "${CMAKE_BINARY_DIR}/web"
    CACHE PATH "The browser build's page, installed into share/korvex/web when it is there")

# --- files made at build time -------------------------------------------------------------------

# The icon, drawn by a tool of the build in each size the desktop asks for.
add_executable(korvex-icon ${KORVEX_PACKAGING_DIR}/icon/DrawIcon.cpp)
target_link_libraries(korvex-icon PRIVATE korvex_core)
set(KORVEX_ICON_SIZES 16 24 32 48 64 128 256)
set(KORVEX_ICONS)
foreach(size ${KORVEX_ICON_SIZES})
  set(icon ${KORVEX_STAGE}/icons/${size}x${size}/korvex.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVEX_STAGE}/icons/${size}x${size}
    COMMAND korvex-icon ${size} ${icon}
    DEPENDS korvex-icon
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND KORVEX_ICONS ${icon})
endforeach()

# The server's config file, every option of its table commented out: printed by the server
# itself, so it always names every option there is.
set(KORVEX_SERVER_CONFIG ${KORVEX_STAGE}/korvex-server.toml)
add_custom_command(OUTPUT ${KORVEX_SERVER_CONFIG}
  COMMAND ${CMAKE_COMMAND} -DSERVER=$<TARGET_FILE:korvex-server> -DOUT=${KORVEX_SERVER_CONFIG}
          -P ${KORVEX_PACKAGING_DIR}/PrintConfig.cmake
  DEPENDS korvex-server ${KORVEX_PACKAGING_DIR}/PrintConfig.cmake
  COMMENT "Writing the server's commented config file")

# Man pages, the changelog: compressed as Debian wants them (no name, no time stamp).
set(KORVEX_COMPRESSED)
function(korvex_gzip source out)
  add_custom_command(OUTPUT ${out}
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${source} ${out}
    DEPENDS ${source}
    COMMENT "Compressing ${out}"
    VERBATIM)
  set(KORVEX_COMPRESSED ${KORVEX_COMPRESSED} ${out} PARENT_SCOPE)
endfunction()
configure_file(${KORVEX_PACKAGING_DIR}/man/korvex.6.in ${KORVEX_STAGE}/korvex.6 @ONLY)
configure_file(${KORVEX_PACKAGING_DIR}/man/korvex-server.1.in ${KORVEX_STAGE}/korvex-server.1
               @ONLY)
korvex_gzip(${KORVEX_STAGE}/korvex.6 ${KORVEX_STAGE}/korvex.6.gz)
korvex_gzip(${KORVEX_STAGE}/korvex-server.1 ${KORVEX_STAGE}/korvex-server.1.gz)
korvex_gzip(${KORVEX_PACKAGING_DIR}/debian/changelog ${KORVEX_STAGE}/changelog.gz)

add_custom_target(korvex_packaging_files ALL
  DEPENDS ${KORVEX_ICONS} ${KORVEX_SERVER_CONFIG} ${KORVEX_COMPRESSED})

# --- the game -------------------------------------------------------------------------------------

# Everything else the game needs at run time is embedded in it (assets/), but for the DejaVu
# fonts, which come from the system.
install(TARGETS korvex RUNTIME DESTINATION ${KORVEX_INSTALL_GAMESDIR} COMPONENT game)
install(FILES ${KORVEX_PACKAGING_DIR}/korvex.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
foreach(size ${KORVEX_ICON_SIZES})
  install(FILES ${KORVEX_STAGE}/icons/${size}x${size}/korvex.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
install(FILES ${KORVEX_STAGE}/korvex.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
        COMPONENT game)
install(FILES ${KORVEX_STAGE}/changelog.gz ${KORVEX_PACKAGING_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvex COMPONENT game)

# The browser build's page, only where it has been built.
install(DIRECTORY ${KORVEX_WEB_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/korvex/web
        COMPONENT web OPTIONAL)

# --- the room server ------------------------------------------------------------------------------

install(TARGETS korvex-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(FILES ${KORVEX_STAGE}/korvex-server.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT server)
install(FILES ${KORVEX_STAGE}/changelog.gz ${KORVEX_PACKAGING_DIR}/debian/copyright
              ${CMAKE_SOURCE_DIR}/docs/deploy.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvex-server COMPONENT server)
install(FILES ${KORVEX_PACKAGING_DIR}/systemd/redis-password.conf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/korvex-server COMPONENT server)
# The config file and the systemd unit go where the prefix chosen at install time wants them
# (/etc and /lib for /usr, as the packages are made), so they are placed by a script then.
install(CODE "set(KORVEX_PACKAGING_DIR \"${KORVEX_PACKAGING_DIR}\")
              set(KORVEX_STAGE \"${KORVEX_STAGE}\")
              set(KORVEX_SERVER_CONFIG \"${KORVEX_SERVER_CONFIG}\")
              set(KORVEX_INSTALL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")"
        COMPONENT server)
install(SCRIPT ${KORVEX_PACKAGING_DIR}/InstallServerFiles.cmake COMPONENT server)

# --- Debian packages --------------------------------------------------------------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvex)
set(CPACK_PACKAGE_VENDOR "Korvex developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KORVEX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SOURCE korvex)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME korvex)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_COMPONENT_GAME_DESCRIPTION
"arena driving game: the car drives itself, you steer
Your car drives forward by itself across a large arena; you only steer, left
or right. It gets faster every two seconds and burns fuel every second: collect
fuel canisters, take speed-ups and stay clear of the blocks. Solo matches, and
online rooms of up to 40 players filled up with bots; a garage of 46 cars,
achievements and a first-launch tutorial.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME korvex-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS adduser)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${KORVEX_PACKAGING_DIR}/debian/server/postinst ${KORVEX_PACKAGING_DIR}/debian/server/prerm
    ${KORVEX_PACKAGING_DIR}/debian/server/postrm ${KORVEX_PACKAGING_DIR}/debian/server/conffiles)
set(CPACK_COMPONENT_SERVER_DESCRIPTION
"room server for Korvex's online matches
Holds the rooms of Korvex's online matches (up to 40 players each) and relays
their players' states over UDP. Several servers that share a Redis directory
act as one service. Runs as a systemd service of its own system user, with its
options in /etc/korvex/korvex-server.toml.")

include(CPack)
