# Network play in the window: the host's room window.
add_library(torvik_netplay STATIC src/netplay/room_window.cpp src/netplay/room_window.h)
target_link_libraries(torvik_netplay PUBLIC torvik_look Qt6::Network)
