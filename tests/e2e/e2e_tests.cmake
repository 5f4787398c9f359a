# End to end: the real program under a virtual X display, driven with xdotool.

# Answers the game's boxes by following their windows' mapping on the X display (the end-to-end
# test and scripts/bench use it).
find_package(PkgConfig REQUIRED)
pkg_check_modules(TORVIK_E2E_XCB IMPORTED_TARGET xcb)
if(TORVIK_E2E_XCB_FOUND)
  add_executable(box_turns ${CMAKE_CURRENT_LIST_DIR}/box_turns.cpp)
  target_link_libraries(box_turns PRIVATE PkgConfig::TORVIK_E2E_XCB)
endif()

find_program(TORVIK_XVFB_RUN xvfb-run)
find_program(TORVIK_XDOTOOL xdotool)
find_program(TORVIK_IMPORT import)
if(TORVIK_XVFB_RUN AND TORVIK_XDOTOOL AND TORVIK_IMPORT AND TORVIK_E2E_XCB_FOUND)
  # LC_ALL=C.UTF-8: the game speaks Russian, whatever the machine's language, since the scripts
  # find its windows by their Russian captions.
  add_test(NAME e2e_computer_game
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/computer_game.sh $<TARGET_FILE:torvik>)
  set_tests_properties(e2e_computer_game PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;LC_ALL=C.UTF-8;TORVIK_BOX_TURNS=$<TARGET_FILE:box_turns>")
  add_test(NAME e2e_continue_game
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/continue_game.sh $<TARGET_FILE:torvik>)
  set_tests_properties(e2e_continue_game PROPERTIES TIMEOUT 220 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;LC_ALL=C.UTF-8")
  # The keyboard alone, from the intro to the records.
  add_test(NAME e2e_keys_game
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/keys_game.sh $<TARGET_FILE:torvik>)
  set_tests_properties(e2e_keys_game PROPERTIES TIMEOUT 400 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;LC_ALL=C.UTF-8")
  # Two windows, one hosting and one joined over the loopback, play a game to its end.
  add_test(NAME e2e_network_game
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/network_game.sh $<TARGET_FILE:torvik>)
  set_tests_properties(e2e_network_game PROPERTIES TIMEOUT 420 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;LC_ALL=C.UTF-8")
else()
  message(STATUS "xvfb-run, xdotool, imagemagick or the xcb headers missing: the end-to-end test is left out")
endif()

# The screen reader's view over AT-SPI (at-spi2-core, python3-pyatspi, dbus).
find_program(TORVIK_DBUS_RUN_SESSION dbus-run-session)
if(TORVIK_XVFB_RUN AND TORVIK_XDOTOOL AND TORVIK_DBUS_RUN_SESSION AND EXISTS /usr/bin/python3)
  add_test(NAME e2e_screen_reader
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/reader_test.sh $<TARGET_FILE:torvik>)
  set_tests_properties(e2e_screen_reader PROPERTIES TIMEOUT 240 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;LC_ALL=C.UTF-8")
else()
  message(STATUS "xvfb-run, xdotool or dbus-run-session missing: the screen reader test is left out")
endif()

# Two phones at the table: headless Chromium through chromedriver plays two network seats of a
# headless host from the page the host serves, and the accessibility checker reads the page.
find_program(TORVIK_CHROMIUM chromium)
find_program(TORVIK_CHROMEDRIVER chromedriver)
set(TORVIK_AXE ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/axe/node_modules/axe-core/axe.min.js)
if(TORVIK_CHROMIUM AND TORVIK_CHROMEDRIVER AND EXISTS /usr/bin/python3 AND EXISTS ${TORVIK_AXE})
  add_test(NAME e2e_phones_game
           COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/phones_game.py $<TARGET_FILE:selfplay> ${TORVIK_AXE}
                   ${CMAKE_BINARY_DIR}/phones)
  set_tests_properties(e2e_phones_game PROPERTIES TIMEOUT 420 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
else()
  message(STATUS "chromium, chromedriver or the page checker (scripts/setup) missing: the phones' test is left out")
endif()
