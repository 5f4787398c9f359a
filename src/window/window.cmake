# The game's window `TMain`, which swaps its screens, and the screens: intro, menu, setup, load
# and play.
add_library(torvik_window STATIC
  src/window/intro_screen.cpp src/window/intro_screen.h
  src/window/load_screen.cpp src/window/load_screen.h
  src/window/main_window.cpp src/window/main_window.h
  src/window/menu_screen.cpp src/window/menu_screen.h
  src/window/play_canvas.cpp src/window/play_keys.cpp src/window/play_scale.cpp src/window/play_screen.cpp
  src/window/play_screen.h
  src/window/screen.cpp src/window/screen.h
  src/window/setup_screen.cpp src/window/setup_screen.h
  src/window/window_keys.cpp src/window/window_keys.h)
target_link_libraries(torvik_window PUBLIC torvik_netplay torvik_panel torvik_dialogs torvik_engines)
