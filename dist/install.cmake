# What `cmake --install` puts under the prefix: the program and its network module, its data in
# share/torvik (found from the program's own folder), the menu entry, the icons, the AppStream
# metadata, the manual page and the licence.
set(TORVIK_HOMEPAGE "https://torvik.example.org" CACHE STRING
    "The game's home page; the AppStream screenshots are looked for under <home>/screenshots")

install(TARGETS torvik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS torvik-keeper RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/torvik)
# Network play, opened by the program from there (src/netplay/netplay.cmake).
install(TARGETS torvik-network LIBRARY DESTINATION ${TORVIK_NETWORK_MODULE_DIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/Images ${CMAKE_BINARY_DIR}/Music
        DESTINATION ${CMAKE_INSTALL_DATADIR}/torvik)
install(FILES ${CMAKE_BINARY_DIR}/Thelp.hlp ${CMAKE_BINARY_DIR}/Thelp.en.hlp DESTINATION ${CMAKE_INSTALL_DATADIR}/torvik)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

configure_file(${CMAKE_CURRENT_LIST_DIR}/torvik.desktop.in ${CMAKE_BINARY_DIR}/dist/${TORVIK_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/torvik.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/${TORVIK_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/torvik.6.in ${CMAKE_BINARY_DIR}/dist/torvik.6 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/torvik.ru.6.in ${CMAKE_BINARY_DIR}/dist/ru/torvik.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${TORVIK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${TORVIK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/dist/torvik.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/dist/ru/torvik.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man6)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/torvik)
