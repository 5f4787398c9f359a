# Tests of the media player and the game's music, and a proof that sound reaches a sound server.

# The test program lives in a folder of its own, without Music/ beside it, so that a working
# directory without melodies really has none to find.
add_executable(music_tests tests/music/music_tests.cpp tests/music/player_tests.cpp
  tests/music/music_test_support.cpp tests/music/music_test_support.h)
target_link_libraries(music_tests PRIVATE torvik_music Qt6::Test)
target_compile_definitions(music_tests PRIVATE TORVIK_MELODY_DIR="${CMAKE_BINARY_DIR}")
set_target_properties(music_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests_music)
add_dependencies(music_tests torvik_melodies)
set(TORVIK_MUSIC_TEST_ENV "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
# Once as the machine is (here: no sound server, so the melodies play silently) and once
# through a private PulseAudio server, so that both ways of playing are checked.
add_test(NAME music_tests COMMAND music_tests)
add_test(NAME music_tests_sound_server
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/music/with_sound_server.sh
          $<TARGET_FILE:music_tests>)
set_tests_properties(music_tests music_tests_sound_server PROPERTIES
  TIMEOUT 300
  SKIP_RETURN_CODE 77
  ENVIRONMENT "${TORVIK_MUSIC_TEST_ENV}")

# The probe sits beside Music/, as the game does.
add_executable(play_probe tests/music/play_probe.cpp)
target_link_libraries(play_probe PRIVATE torvik_music)
add_dependencies(play_probe torvik_melodies)
add_test(NAME music_sound_server
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/music/sound_test.sh $<TARGET_FILE:play_probe>)
set_tests_properties(music_sound_server PROPERTIES
  TIMEOUT 120
  SKIP_RETURN_CODE 77
  ENVIRONMENT "${TORVIK_MUSIC_TEST_ENV}")

# Without a usable GStreamer the start fails with the player's own text, and nothing crashes.
foreach(missing library plugins)
  add_test(NAME music_without_gstreamer_${missing}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/music/without_gstreamer.sh ${missing} $<TARGET_FILE:play_probe>)
  set_tests_properties(music_without_gstreamer_${missing} PROPERTIES
    TIMEOUT 120
    ENVIRONMENT "${TORVIK_MUSIC_TEST_ENV}")
endforeach()
