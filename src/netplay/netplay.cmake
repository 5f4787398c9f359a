# Network play in the window. The window's side: the table a game is played at here (its
# programs, and a hosted game's room from the module) and the network module's interface, opened
# when a game is hosted, joined or taken up; no network library of its own.
add_library(torvik_netplay STATIC
  src/netplay/hosted_table.cpp src/netplay/hosted_table.h
  src/netplay/network_module.cpp src/netplay/network_module.h
  src/netplay/network_play.h src/netplay/table_screen.h)
target_link_libraries(torvik_netplay PUBLIC torvik_dialogs torvik_look torvik_engines PRIVATE ${CMAKE_DL_LIBS})
# The module's name, and its installed folder as seen from the program's (see dist/install.cmake;
# scripts/package moves the program to games/, one folder under the prefix as bin/ is).
set(TORVIK_NETWORK_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/torvik)
cmake_path(ABSOLUTE_PATH TORVIK_NETWORK_MODULE_DIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} OUTPUT_VARIABLE module_dir)
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_BINDIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} OUTPUT_VARIABLE bin_dir)
cmake_path(RELATIVE_PATH module_dir BASE_DIRECTORY ${bin_dir} OUTPUT_VARIABLE TORVIK_NETWORK_MODULE_FROM_BIN)
set(TORVIK_NETWORK_DEFINITIONS TORVIK_NETWORK_MODULE="torvik-network.so"
    TORVIK_NETWORK_MODULE_DIR="${TORVIK_NETWORK_MODULE_FROM_BIN}" TORVIK_NETWORK_BUILD="${PROJECT_VERSION}")
target_compile_definitions(torvik_netplay PRIVATE ${TORVIK_NETWORK_DEFINITIONS})

# The host's room window and the phone's way in (its QR codes, from libqrencode; Debian:
# libqrencode-dev), a library of their own for their tests.
find_package(Qt6 6.4 REQUIRED COMPONENTS Network)
find_package(PkgConfig REQUIRED)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
add_library(torvik_room_window STATIC
  src/netplay/room_window.cpp src/netplay/room_window.h
  src/netplay/phone_link.cpp src/netplay/phone_link.h)
target_include_directories(torvik_room_window PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(torvik_room_window PUBLIC Qt6::Widgets Qt6::Network PRIVATE PkgConfig::QRENCODE)
set_target_properties(torvik_room_window PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The module, torvik-network.so, beside the program: the room, the room window and the joined
# table, on Qt Network and WebSockets. It shows nothing but its entry (torvik_network_play).
add_library(torvik-network MODULE
  src/netplay/net_room.cpp src/netplay/net_room.h
  src/netplay/joined_table.cpp src/netplay/joined_table.h
  src/netplay/network_entry.cpp src/netplay/network_play.h)
target_link_libraries(torvik-network PRIVATE torvik_room_window torvik_net_pic Qt6::Widgets)
target_compile_definitions(torvik-network PRIVATE ${TORVIK_NETWORK_DEFINITIONS})
set_target_properties(torvik-network PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
# Its entry is the one name it shows (everything it took in from the static libraries stays
# inside it), and nothing is left for the loader to find elsewhere (but clang's sanitizers, whose
# runtime only a program carries).
target_link_options(torvik-network PRIVATE LINKER:--version-script=${CMAKE_CURRENT_SOURCE_DIR}/src/netplay/network_entry.map)
if(NOT (TORVIK_FUZZ OR (TORVIK_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")))
  target_link_options(torvik-network PRIVATE LINKER:-z,defs)
endif()
set_property(TARGET torvik-network APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/netplay/network_entry.map)
