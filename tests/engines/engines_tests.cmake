# Programs at the table: the seat protocol, the engine seat against misbehaving programs, our own
# players served as programs, the example engine and the tournament. Included by the top CMakeLists.txt.
set(TORVIK_ENGINES_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})

# Debian's own interpreter first: a version manager's shim in PATH costs a second a start.
find_program(TORVIK_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT TORVIK_PYTHON3)
  find_program(TORVIK_PYTHON3 python3 REQUIRED)
endif()

add_executable(engine_tests ${TORVIK_ENGINES_TEST_DIR}/engine_tests.cpp)
target_link_libraries(engine_tests PRIVATE torvik_engines GTest::gtest GTest::gtest_main)
target_compile_definitions(engine_tests PRIVATE TORVIK_SCRIPTED_ENGINE="${TORVIK_ENGINES_TEST_DIR}/scripted_engine.py"
                                                TORVIK_PYTHON="${TORVIK_PYTHON3}")
gtest_discover_tests(engine_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
