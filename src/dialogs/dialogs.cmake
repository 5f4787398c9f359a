# The boxes and small windows: the message boxes, help, records, the settings and their dialog,
# and the choice under "Сетевая игра".
add_library(torvik_dialogs STATIC
  src/dialogs/dialogs.cpp src/dialogs/dialogs.h
  src/dialogs/help_window.cpp src/dialogs/help_window.h
  src/dialogs/network_dialog.cpp src/dialogs/network_dialog.h
  src/dialogs/records_dialog.cpp src/dialogs/records_dialog.h
  src/dialogs/settings.cpp src/dialogs/settings.h
  src/dialogs/settings_dialog.cpp src/dialogs/settings_dialog.h)
target_link_libraries(torvik_dialogs PUBLIC torvik_look torvik_netgate)
