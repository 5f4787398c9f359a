# Programs at the table: the seat protocol, the engine seat against misbehaving programs, our own
# players served as programs, the example engine and the tournament. Included by the top CMakeLists.txt.
set(TORVIK_ENGINES_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})

# Debian's own interpreter first: a version manager's shim in PATH costs a second a start.
find_program(TORVIK_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT TORVIK_PYTHON3)
  find_program(TORVIK_PYTHON3 python3 REQUIRED)
endif()

add_executable(engine_tests ${TORVIK_ENGINES_TEST_DIR}/protocol_test.cpp ${TORVIK_ENGINES_TEST_DIR}/engine_seat_test.cpp
                            ${TORVIK_ENGINES_TEST_DIR}/engine_limits_test.cpp ${TORVIK_ENGINES_TEST_DIR}/rating_test.cpp
                            ${TORVIK_ENGINES_TEST_DIR}/engine_test_support.h ${TORVIK_ENGINES_TEST_DIR}/table_seats_test.cpp)
target_link_libraries(engine_tests PRIVATE torvik_engines GTest::gtest GTest::gtest_main)
target_compile_definitions(engine_tests PRIVATE TORVIK_SCRIPTED_ENGINE="${TORVIK_ENGINES_TEST_DIR}/scripted_engine.py"
                                                TORVIK_PYTHON="${TORVIK_PYTHON3}" TORVIK_SELFPLAY="$<TARGET_FILE:selfplay>")
# A game killed with a program at its table is played by the self-play driver.
add_dependencies(engine_tests selfplay)
gtest_discover_tests(engine_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)

# Our own players served as programs play exactly the games they play inside: "Компьютер+" at two
# seats, and the reference player at a table whose classic computers draw from the host's generator.
foreach(table "S;SX;SS;3;7" "E;CXSC;CESC;2;5" "S;XCSE;SCSE;1;11")
  list(GET table 0 kind)
  list(GET table 1 seats)
  list(GET table 2 same)
  list(GET table 3 games)
  list(GET table 4 seed)
  add_test(NAME engines.served_${kind}_plays_as_inside_${seats}
           COMMAND ${CMAKE_COMMAND} -DSELFPLAY=$<TARGET_FILE:selfplay> -DKIND=${kind} -DSEATS=${seats} -DSAME=${same}
                   -DGAMES=${games} -DSEED=${seed} -P ${TORVIK_ENGINES_TEST_DIR}/check_served.cmake)
  set_tests_properties(engines.served_${kind}_plays_as_inside_${seats} PROPERTIES TIMEOUT 300)
endforeach()

# The example engine plays 1,000 games and none of its decisions is refused.
add_test(NAME engines.example_1000_games_without_a_refusal
         COMMAND selfplay --games 1000 --seats CX
                 --engine "X=${TORVIK_PYTHON3} ${CMAKE_SOURCE_DIR}/examples/engines/random_engine.py 1" --seed 3)
set_tests_properties(engines.example_1000_games_without_a_refusal PROPERTIES TIMEOUT 600
  PASS_REGULAR_EXPRESSION "invariant violations 0,.*engine X: decisions [1-9][0-9]*, refusals 0, faults 0"
  FAIL_REGULAR_EXPRESSION "refusals [1-9]|faults [1-9]")

# Programs that sleep, crash, flood or write garbage, through the self-play driver.
foreach(table "sleep;no decision within 300 ms" "crash;it ended \\(killed by signal 11\\)"
              "flood;it wrote when it was not asked" "garbage;\"[^\"]*\" is not the protocol"
              "overlong;a line longer than 4096 bytes" "closed;it does not read its input")
  list(GET table 0 mode)
  list(GET table 1 fault)
  add_test(NAME engines.survives_a_program_that_${mode}
           COMMAND ${CMAKE_COMMAND} -DSELFPLAY=$<TARGET_FILE:selfplay> -DPYTHON=${TORVIK_PYTHON3}
                   -DSCRIPT=${TORVIK_ENGINES_TEST_DIR}/scripted_engine.py -DMODE=${mode} "-DFAULT=${fault}"
                   -P ${TORVIK_ENGINES_TEST_DIR}/check_bad_engine.cmake)
  set_tests_properties(engines.survives_a_program_that_${mode} PROPERTIES TIMEOUT 120)
endforeach()

# The tournament rates C, S, E and the example engine.
add_test(NAME engines.tournament_rates_every_kind
         COMMAND ${CMAKE_COMMAND} -DSELFPLAY=$<TARGET_FILE:selfplay> -DPYTHON=${TORVIK_PYTHON3}
                 -DENGINE=${CMAKE_SOURCE_DIR}/examples/engines/random_engine.py -DGAMES=48 -DGAMES0=24 -DGAMES4=48
                 -P ${TORVIK_ENGINES_TEST_DIR}/check_tournament.cmake)
set_tests_properties(engines.tournament_rates_every_kind PROPERTIES TIMEOUT 600)

# The tournament at the sizes asked for: a pair of columns for each, in the order given.
add_test(NAME engines.tournament_at_the_sizes_asked
         COMMAND ${CMAKE_COMMAND} -DSELFPLAY=$<TARGET_FILE:selfplay>
                 -P ${TORVIK_ENGINES_TEST_DIR}/check_tournament_sizes.cmake)
set_tests_properties(engines.tournament_at_the_sizes_asked PROPERTIES TIMEOUT 300)

# Engine arguments the driver refuses with its usage and exit code 2.
foreach(bad "--games;5;--seats;SX;--seed;1" "--games;5;--seats;SC;--seed;1;--engine;S=prog"
            "--games;5;--seats;CX;--seed;1;--engine;X=" "--games;5;--seats;CX;--seed;1;--engine;X='open"
            "--games;5;--seats;CX;--seed;1;--engine;X=a;--engine-timeout;Y=5"
            "--games;5;--seats;CX;--seed;1;--engine;X=a;--engine-timeout;X=0"
            "--engine-serve;Q" "--tournament;C;--games;5" "--tournament;C,C;--games;5"
            "--tournament;C,S" "--tournament;C,S;--games;5;--players;3" "--tournament;C,S;--games;5;--jobs;0"
            "--tournament;C,M;--games;5;--sizes;9" "--tournament;C,M;--games;5;--sizes;2,2"
            "--tournament;C,M;--games;5;--sizes;" "--games;5;--seats;SC;--seed;1;--sizes;2,4"
            "--games;5;--seats;MX;--seed;1;--engine;M=prog")
  string(REPLACE ";" "_" name "${bad}")
  string(REGEX REPLACE "[^A-Za-z0-9_]" "" name "${name}")
  add_test(NAME engines.refuses_${name}
           COMMAND ${CMAKE_COMMAND} -DSELFPLAY=$<TARGET_FILE:selfplay> "-DARGS=${bad}"
                   -P ${TORVIK_SELFPLAY_TEST_DIR}/check_usage.cmake)
endforeach()
