# Self-play: whole games of computer players through the game's own code, checked from outside.
# Included by the top CMakeLists.txt (no Qt needed).

# An independent replay of the computer's rules, fed by the self-play trace.
add_executable(trace_check ${CMAKE_CURRENT_LIST_DIR}/trace_check.cpp ${CMAKE_CURRENT_LIST_DIR}/trace_state.cpp)

set(TORVIK_SELFPLAY_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})

# A table of eight computers for 200 games keeps every rate, cash and holding within its limits.
add_test(NAME selfplay.invariants_200_games_8_players
         COMMAND selfplay --games 200 --players 8 --seed 1)
set_tests_properties(selfplay.invariants_200_games_8_players PROPERTIES
  PASS_REGULAR_EXPRESSION "invariant violations 0,"
  FAIL_REGULAR_EXPRESSION "invariant violations [1-9]")

# Arguments the driver must refuse with its usage and exit code 2.
foreach(bad "--games;0;--players;2;--seed;1" "--games;5;--players;9;--seed;1"
            "--games;5;--players;1;--seed;1" "--games;5;--players;4" "--games;x;--players;4;--seed;1"
            "--games;5;--players;4;--seed;1;--colour;red" "--games;5;--players;4;--seed"
            "--games;5;--seats;S;--seed;1" "--games;5;--seats;SEXC;--seed;1" "--games;5;--seats;SSSSSSSSS;--seed;1"
            "--games;5;--seats;se;--seed;1")
  string(REPLACE ";" "_" name "${bad}")
  string(REGEX REPLACE "[^A-Za-z0-9_]" "" name "${name}")
  add_test(NAME selfplay.refuses_${name}
           COMMAND ${CMAKE_COMMAND} -DSELFPLAY=$<TARGET_FILE:selfplay> "-DARGS=${bad}"
                   -P ${TORVIK_SELFPLAY_TEST_DIR}/check_usage.cmake)
endforeach()

# The files a run leaves with --dir have exactly the layouts of the save slots and the records table.
add_test(NAME selfplay.files_in_dir
         COMMAND ${CMAKE_COMMAND} -DSELFPLAY=$<TARGET_FILE:selfplay>
                 -DDIR=${CMAKE_CURRENT_BINARY_DIR}/selfplay_files
                 -P ${TORVIK_SELFPLAY_TEST_DIR}/check_files.cmake)

# The same seed replays the same games; another seed plays others.
add_test(NAME selfplay.same_seed_same_trace
         COMMAND ${CMAKE_COMMAND} -DSELFPLAY=$<TARGET_FILE:selfplay>
                 -P ${TORVIK_SELFPLAY_TEST_DIR}/check_determinism.cmake)

# Every turn of every table size replayed by the independent checker.
foreach(table "2;40" "3;40" "5;25" "8;20")
  list(GET table 0 players)
  list(GET table 1 games)
  add_test(NAME selfplay.trace_replays_${players}_players
           COMMAND ${CMAKE_COMMAND} -DSELFPLAY=$<TARGET_FILE:selfplay> -DCHECK=$<TARGET_FILE:trace_check>
                   "-DTABLE=--players;${players}" -DGAMES=${games} -DSEED=${players}7
                   -P ${TORVIK_SELFPLAY_TEST_DIR}/check_trace.cmake)
endforeach()

# Saving runs killed at random moments: every file stays whole, no temporary stays for ever.
add_executable(crash_loop ${CMAKE_CURRENT_LIST_DIR}/crash_loop.cpp)
target_link_libraries(crash_loop PRIVATE torvik_core)
add_test(NAME selfplay.crash_loop
         COMMAND crash_loop $<TARGET_FILE:selfplay> ${CMAKE_CURRENT_BINARY_DIR}/crash_loop_files 60)
set_tests_properties(selfplay.crash_loop PROPERTIES TIMEOUT 300)

# The trace of fixed seeds hashes to what the computer played when these digests were recorded,
# so faster code provably plays the same games.
foreach(table "2;30;11;1505cbec684cee1434e6bcdc5b8d42faf46d35c6d92569619d38db01937bc8da"
              "5;20;12;bd1ebd73f2f264a611688f7b4875eda5363078d630783e1dd9946ff690e1bf6d"
              "8;20;13;0e7e93029ca25ea23b61b56f633a02889a415296383026bcb90ef855327f48d8")
  list(GET table 0 players)
  list(GET table 1 games)
  list(GET table 2 seed)
  list(GET table 3 digest)
  add_test(NAME selfplay.trace_digest_${players}_players
           COMMAND ${CMAKE_COMMAND} -DSELFPLAY=$<TARGET_FILE:selfplay> -DPLAYERS=${players} -DGAMES=${games}
                   -DSEED=${seed} -DDIGEST=${digest} -P ${TORVIK_SELFPLAY_TEST_DIR}/check_digest.cmake)
endforeach()

# --log prints every move in words: 2 games of 3 computers give 150 lines, each naming its mover.
add_test(NAME selfplay.move_log
         COMMAND ${CMAKE_COMMAND} -DSELFPLAY=$<TARGET_FILE:selfplay>
                 -P ${TORVIK_SELFPLAY_TEST_DIR}/check_log.cmake)

# Tables with the reference player (E), "Компьютер+" (S), the previous one (P) and the
# Monte-Carlo player (M): every limit kept after every turn, the classic computers' turns among
# them still replayed by the independent checker.
foreach(table "SE;20" "ECCS;8" "SSSS;2" "SECSECES;1" "MS;1" "PMEC;1")
  list(GET table 0 seats)
  list(GET table 1 games)
  add_test(NAME selfplay.invariants_seats_${seats}
           COMMAND selfplay --games ${games} --seats ${seats} --seed 5)
  set_tests_properties(selfplay.invariants_seats_${seats} PROPERTIES
    PASS_REGULAR_EXPRESSION "invariant violations 0,"
    FAIL_REGULAR_EXPRESSION "invariant violations [1-9]")
endforeach()
add_test(NAME selfplay.trace_replays_seats_CSEC
         COMMAND ${CMAKE_COMMAND} -DSELFPLAY=$<TARGET_FILE:selfplay> -DCHECK=$<TARGET_FILE:trace_check>
                 "-DTABLE=--seats;CSEC" -DGAMES=4 -DSEED=11
                 -P ${TORVIK_SELFPLAY_TEST_DIR}/check_trace.cmake)
# Four "Компьютер+" replay the same games for the same seed.
add_test(NAME selfplay.same_seed_same_trace_SSSS
         COMMAND ${CMAKE_COMMAND} -DSELFPLAY=$<TARGET_FILE:selfplay> "-DTABLE=--seats;SSSS" -DGAMES=1
                 -P ${TORVIK_SELFPLAY_TEST_DIR}/check_determinism.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/coach_tests.cmake)
