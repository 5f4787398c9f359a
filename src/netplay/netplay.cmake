# Network play in the window: the table a game is played at here (its programs, and the host's
# room and room window) and the table of a game joined on another computer.
add_library(torvik_netplay STATIC
  src/netplay/hosted_table.cpp src/netplay/hosted_table.h
  src/netplay/joined_table.cpp src/netplay/joined_table.h
  src/netplay/room_window.cpp src/netplay/room_window.h
  src/netplay/phone_link.cpp src/netplay/phone_link.h
  src/netplay/table_screen.h)
# The room window's QR codes of the phone page's address (Debian: libqrencode-dev).
find_package(PkgConfig REQUIRED)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
target_link_libraries(torvik_netplay PUBLIC torvik_dialogs torvik_look torvik_engines torvik_net Qt6::Network
                      PRIVATE PkgConfig::QRENCODE)
