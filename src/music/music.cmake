# Background music: the media player on GStreamer, the game's music, and the seven melodies,
# which a small synthesiser renders at build time into Music/ beside the program.

add_executable(make_music tools/music/make_music.cpp tools/music/synth.cpp tools/music/instruments.cpp
  tools/music/instruments.h tools/music/mastering.cpp
  tools/music/scores/1_korobeiniki.cpp tools/music/scores/2_ode_to_joy.cpp tools/music/scores/3_minuet.cpp
  tools/music/scores/4_waltz.cpp tools/music/scores/5_fur_elise.cpp tools/music/scores/6_mountain_king.cpp
  tools/music/scores/7_nocturne.cpp)
target_include_directories(make_music PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tools/music)

set(TORVIK_MELODY_FILES)
foreach(n RANGE 1 7)
  list(APPEND TORVIK_MELODY_FILES ${CMAKE_BINARY_DIR}/Music/${n}.wav)
endforeach()
add_custom_command(
  OUTPUT ${TORVIK_MELODY_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/Music
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:make_music>
          ${CMAKE_BINARY_DIR}/Music
  DEPENDS make_music
  COMMENT "Rendering the seven melodies into Music/"
  VERBATIM)
add_custom_target(torvik_melodies ALL DEPENDS ${TORVIK_MELODY_FILES})

# The player drives a GStreamer pipeline of its own (see music_player.h for why not
# QMediaPlayer); Debian's libgstreamer1.0-dev provides the headers. The player opens GStreamer's
# library by name when the first melody opens, so the game takes only its headers: linking it
# would load GStreamer before the intro shows.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(TORVIK_GST REQUIRED IMPORTED_TARGET gstreamer-1.0)
add_library(torvik_music STATIC
  src/music/gstreamer_library.cpp src/music/gstreamer_library.h src/music/media_failure.h
  src/music/music_player.cpp src/music/music_player.h src/music/wave_header.cpp
  src/music/music.cpp src/music/music.h)
target_include_directories(torvik_music PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_include_directories(torvik_music SYSTEM PRIVATE ${TORVIK_GST_INCLUDE_DIRS})
target_link_libraries(torvik_music PUBLIC Qt6::Core torvik_data PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
