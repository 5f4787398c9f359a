# Network play over the loopback: whole games with network seats against the same games played
# here, a client killed at its question, misbehaving clients, and a host killed and started again.
# Included by the top CMakeLists.txt.
set(TORVIK_NET_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})

add_executable(net_peer ${TORVIK_NET_TEST_DIR}/net_peer.cpp)
target_link_libraries(net_peer PRIVATE Qt6::Core Qt6::WebSockets)

add_executable(net_gate_tests ${TORVIK_NET_TEST_DIR}/gate_test.cpp ${TORVIK_NET_TEST_DIR}/frames_test.cpp
                              ${TORVIK_NET_TEST_DIR}/page_test.cpp
                              ${TORVIK_NET_TEST_DIR}/mirror_test.cpp
                              ${TORVIK_NET_TEST_DIR}/mirror_own_seat_test.cpp ${TORVIK_NET_TEST_DIR}/mirror_test_support.h)
target_link_libraries(net_gate_tests PRIVATE torvik_netgate GTest::gtest GTest::gtest_main)
gtest_discover_tests(net_gate_tests DISCOVERY_TIMEOUT 60)

set(net_driver ${TORVIK_NET_TEST_DIR}/net_test.py $<TARGET_FILE:selfplay> $<TARGET_FILE:net_peer>)

# Tables of 2 to 8 with network seats played by "Компьютер+" or the reference player beside the
# host's own classic computers, reference players and "Компьютер+"; W seats are the joined window's
# table, its keypad pressed for "Компьютер+", which must end each game with the host's table.
foreach(table "SR;S;2;7" "RCSR;S;1;3" "CREC;E;1;5" "SRECRSCR;S;1;2" "RS;W;2;11" "CRERSR;W;1;4")
  list(GET table 0 seats)
  list(GET table 1 as)
  list(GET table 2 games)
  list(GET table 3 seed)
  add_test(NAME net.same_game_over_the_network_${seats}_${as}
           COMMAND ${TORVIK_PYTHON3} ${net_driver} digest ${seats} ${as} ${games} ${seed})
  set_tests_properties(net.same_game_over_the_network_${seats}_${as} PROPERTIES TIMEOUT 400)
endforeach()

add_test(NAME net.killed_client_rejoins_at_its_question COMMAND ${TORVIK_PYTHON3} ${net_driver} killed)
add_test(NAME net.host_killed_resumes_and_clients_rejoin COMMAND ${TORVIK_PYTHON3} ${net_driver} restart)
# The host killed ten times at moments that fall anywhere in a turn: the joined window's table (W)
# must follow the host back to the start of a turn it had gone past, as a deciding seat (S) does.
foreach(as W S)
  add_test(NAME net.host_killed_often_clients_follow_${as} COMMAND ${TORVIK_PYTHON3} ${net_driver} restarts ${as})
endforeach()
set_tests_properties(net.killed_client_rejoins_at_its_question net.host_killed_resumes_and_clients_rejoin
                     net.host_killed_often_clients_follow_W net.host_killed_often_clients_follow_S
                     PROPERTIES TIMEOUT 400)
foreach(mode garbage wrong-code taken out-of-turn huge)
  add_test(NAME net.cuts_off_a_client_${mode} COMMAND ${TORVIK_PYTHON3} ${net_driver} intruder ${mode})
  set_tests_properties(net.cuts_off_a_client_${mode} PROPERTIES TIMEOUT 300)
endforeach()

# A room under attack on the loopback: floods of frames, crowds of idle connections, guessed
# codes, a stranger at a dropped player's seat, no descriptors left, a room file that cannot be
# written. Each case has its bounds in time and count in the driver.
foreach(case "flood;ping" "flood;continuation" "flood;ping-seated" "flood;unmasked" "flood-again" "crowd;127.0.0.2-2x20"
             "crowd;127.0.0.2-6x5" "wrong-codes" "reclaim" "descriptors" "room-file")
  string(REGEX REPLACE "[^A-Za-z0-9]+" "_" name "${case}")
  add_test(NAME net.room_holds_${name} COMMAND ${TORVIK_PYTHON3} ${net_driver} ${case})
  set_tests_properties(net.room_holds_${name} PROPERTIES TIMEOUT 120)
endforeach()

# The phone page on the room's port: its files, the refusals, and a player who still joins.
add_test(NAME net.room_answers_the_phone_page COMMAND ${TORVIK_PYTHON3} ${net_driver} page ${CMAKE_SOURCE_DIR}/web/phone)
set_tests_properties(net.room_answers_the_phone_page PROPERTIES TIMEOUT 120)

# Network arguments the driver refuses with its usage and exit code 2.
foreach(bad "--host;0;--seats;SS;--games;1;--seed;1" "--seats;SR;--games;1;--seed;1"
            "--host;70000;--seats;SR;--games;1;--seed;1" "--host;a b:1;--seats;SR;--games;1;--seed;1"
            "--join;localhost;--code;ABCD2345;--seat;1" "--join;localhost:0;--code;ABCD2345;--seat;1"
            "--join;localhost:9;--code;abcd2345;--seat;1" "--join;localhost:9;--seat;1"
            "--join;localhost:9;--code;ABCD2345;--seat;8" "--join;localhost:9;--code;ABCD2345;--seat;1;--as;X"
            "--join;localhost:9;--code;ABCD2345;--seat;1;--token;12" "--join;localhost:9;--code;ABCD2345;--seat;1;--games;3"
            "--games;1;--seats;SS;--seed;1;--code;ABCD2345" "--host;0;--seats;SR;--games;1;--seed;1;--away;0"
            "--games;1;--seats;SX;--seed;1;--engine;R=prog")
  string(REPLACE ";" "_" name "${bad}")
  string(REGEX REPLACE "[^A-Za-z0-9_]" "" name "${name}")
  add_test(NAME net.refuses_${name}
           COMMAND ${CMAKE_COMMAND} -DSELFPLAY=$<TARGET_FILE:selfplay> "-DARGS=${bad}"
                   -P ${TORVIK_SELFPLAY_TEST_DIR}/check_usage.cmake)
endforeach()
