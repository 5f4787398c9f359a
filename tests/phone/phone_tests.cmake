# The phone page: its logic (reading the host's lines, the table, the words, the page's files)
# under Node's own test runner where Node is installed, and a whole game played in headless
# chromium against the host where the host serves the page and the browser is installed.
# Included by the top CMakeLists.txt.
find_program(TORVIK_NODE NAMES node nodejs)
if(TORVIK_NODE)
  file(GLOB TORVIK_PHONE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.test.mjs)
  add_test(NAME phone.page_logic COMMAND ${TORVIK_NODE} --test ${TORVIK_PHONE_TESTS})
  set_tests_properties(phone.page_logic PROPERTIES TIMEOUT 60)
endif()

find_program(TORVIK_CHROMIUM NAMES chromium chromium-browser)
find_program(TORVIK_CHROMEDRIVER NAMES chromedriver)
find_program(TORVIK_PHONE_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(TORVIK_CHROMIUM AND TORVIK_CHROMEDRIVER AND TORVIK_PHONE_PYTHON3 AND TARGET selfplay
   AND EXISTS ${CMAKE_SOURCE_DIR}/src/net/page.h)
  add_test(NAME phone.page_plays_a_hosted_game
           COMMAND ${TORVIK_PHONE_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/page_game_test.py $<TARGET_FILE:selfplay>)
  set_tests_properties(phone.page_plays_a_hosted_game PROPERTIES TIMEOUT 300)
endif()
