# Places the server's config file and systemd unit at install time, when the prefix is known:
# /etc/korvex and /lib/systemd/system for the prefix /usr (the packages'), else under the
# prefix. The unit starts the binary installed under that same prefix.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(etc /etc)
  set(units /lib/systemd/system)
else()
  set(etc ${CMAKE_INSTALL_PREFIX}/etc)
  set(units ${CMAKE_INSTALL_PREFIX}/lib/systemd/system)
endif()
set(KORVEX_SERVER_BINARY ${CMAKE_INSTALL_PREFIX}/${KORVEX_INSTALL_BINDIR}/korvex-server)
set(KORVEX_SERVER_CONFIG_FILE ${etc}/korvex/korvex-server.toml)
set(unit ${KORVEX_STAGE}/korvex-server.service)
configure_file(${KORVEX_PACKAGING_DIR}/systemd/korvex-server.service.in ${unit} @ONLY)
file(INSTALL DESTINATION ${etc}/korvex TYPE FILE FILES ${KORVEX_SERVER_CONFIG})
file(INSTALL DESTINATION ${units} TYPE FILE FILES ${unit})
