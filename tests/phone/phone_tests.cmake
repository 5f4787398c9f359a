# The phone page's logic (reading the host's lines, the table, the words, the page's files) under
# Node's own test runner where Node is installed; whole games in a browser are tests/e2e's.
# Included by the top CMakeLists.txt.
find_program(TORVIK_NODE NAMES node nodejs)
if(TORVIK_NODE)
  file(GLOB TORVIK_PHONE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.test.mjs)
  add_test(NAME phone.page_logic COMMAND ${TORVIK_NODE} --test ${TORVIK_PHONE_TESTS})
  set_tests_properties(phone.page_logic PROPERTIES TIMEOUT 60)
endif()

