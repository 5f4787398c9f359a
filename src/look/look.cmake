# What every screen is drawn and made of: the pictures, fonts and painting, the small controls,
# the screen reader's labels and the keyboard's focus frame.
add_library(torvik_look STATIC
  src/look/focus_frame.cpp src/look/focus_frame.h
  src/look/board_places.cpp src/look/board_places.h
  src/look/fonts.cpp src/look/fonts.h
  src/look/painting.cpp src/look/painting.h
  src/look/pictures.cpp src/look/pictures.h
  src/look/stored_pictures.h ${TORVIK_STORED_PICTURES_SOURCE}
  src/look/radio_group.cpp src/look/radio_group.h
  src/look/reader.cpp src/look/reader.h
  src/look/text_stamps.cpp src/look/text_stamps.h
  src/look/up_down.cpp src/look/up_down.h)
target_link_libraries(torvik_look PUBLIC torvik_language torvik_data)
