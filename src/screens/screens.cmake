# The game's window and every screen on it (Qt Widgets), and the program `torvik`.

set(TORVIK_SCREENS_SOURCES
  src/screens/dialogs.cpp src/screens/dialogs.h
  src/screens/exchange_panel.cpp src/screens/exchange_panel_sheets.cpp src/screens/exchange_panel.h
  src/screens/focus_frame.cpp src/screens/focus_frame.h
  src/screens/fonts.cpp src/screens/fonts.h
  src/screens/game_text.h
  src/screens/help_window.cpp src/screens/help_window.h
  src/screens/stored_pictures.h ${TORVIK_STORED_PICTURES_SOURCE}
  src/screens/intro_screen.cpp src/screens/intro_screen.h
  src/screens/language.cpp src/screens/language.h
  src/screens/load_screen.cpp src/screens/load_screen.h
  src/screens/main_window.cpp src/screens/main_window.h
  src/screens/menu_screen.cpp src/screens/menu_screen.h
  src/screens/network_windows.cpp src/screens/network_windows.h
  src/screens/painting.cpp src/screens/painting.h
  src/screens/pictures.cpp src/screens/pictures.h
  src/screens/play_canvas.cpp src/screens/play_screen.cpp src/screens/play_screen.h
  src/screens/screen.cpp src/screens/screen.h
  src/screens/setup_screen.cpp src/screens/setup_screen.h
  src/screens/radio_group.cpp src/screens/radio_group.h
  src/screens/reader.cpp src/screens/reader.h
  src/screens/records_dialog.cpp src/screens/records_dialog.h
  src/screens/settings.cpp src/screens/settings.h
  src/screens/settings_dialog.cpp src/screens/settings_dialog.h
  src/screens/up_down.cpp src/screens/up_down.h)
add_library(torvik_screens STATIC ${TORVIK_SCREENS_SOURCES})
target_include_directories(torvik_screens PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(torvik_screens PUBLIC torvik_core torvik_engines torvik_net torvik_data Qt6::Widgets Qt6::Network)
# The English catalogue goes into the program as :/i18n/torvik_en.qm.
qt_add_resources(torvik_screens torvik_translations_resource PREFIX /i18n BASE ${CMAKE_BINARY_DIR}/i18n
                 FILES ${TORVIK_QM_FILES})

# The command line has no Qt in it, so that its tests need none.
add_library(torvik_options STATIC src/app/options.cpp src/app/options.h)
target_include_directories(torvik_options PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_compile_definitions(torvik_options PUBLIC TORVIK_VERSION="${PROJECT_VERSION}")
add_executable(torvik src/app/main.cpp)
target_link_libraries(torvik PRIVATE torvik_screens torvik_music torvik_options)
target_compile_definitions(torvik PRIVATE TORVIK_APP_ID="${TORVIK_APP_ID}")
# The data files the game reads lie beside the program.
foreach(data_target torvik_images torvik_melodies)
  if(TARGET ${data_target})
    add_dependencies(torvik ${data_target})
  endif()
endforeach()
