# End to end: the real program under a virtual X display, driven with xdotool.
find_program(TORVIK_XVFB_RUN xvfb-run)
find_program(TORVIK_XDOTOOL xdotool)
find_program(TORVIK_IMPORT import)
if(TORVIK_XVFB_RUN AND TORVIK_XDOTOOL AND TORVIK_IMPORT)
  add_test(NAME e2e_computer_game
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/computer_game.sh $<TARGET_FILE:torvik>)
  set_tests_properties(e2e_computer_game PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
else()
  message(STATUS "xvfb-run, xdotool or imagemagick missing: the end-to-end test is left out")
endif()
