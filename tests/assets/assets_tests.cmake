# Pictures and help as the build writes them, and the board picture against the game's board.
add_executable(assets_tests ${CMAKE_CURRENT_LIST_DIR}/assets_test.cpp ${TORVIK_STORED_PICTURES_SOURCE})
target_link_libraries(assets_tests PRIVATE torvik_art torvik_core Qt6::Gui GTest::gtest GTest::gtest_main)
target_compile_definitions(assets_tests PRIVATE TORVIK_BUILD_DIR="${CMAKE_BINARY_DIR}" TORVIK_APP_ID="${TORVIK_APP_ID}")
add_dependencies(assets_tests torvik_images)
gtest_discover_tests(assets_tests TEST_PREFIX "assets." DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
