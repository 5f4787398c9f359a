# The computer's play for a fixed seed, to the last draw and share, against the digest recorded
# from the classic code: any change to a decision, a draw or the order of draws shows up here.
execute_process(COMMAND ${SELFPLAY} --games ${GAMES} --players ${PLAYERS} --seed ${SEED} --trace
                RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "selfplay failed (${rc}): ${err}")
endif()
# The summary's last figure is a speed, and the wins line after it came later; everything before
# them must repeat.
string(REGEX REPLACE "wins: [^\n]*\n$" "" text "${text}")
string(REGEX REPLACE ", games/s [0-9.]+\n$" "\n" text "${text}")
string(SHA256 digest "${text}")
if(NOT digest STREQUAL DIGEST)
  message(FATAL_ERROR "seed ${SEED}, ${PLAYERS} players, ${GAMES} games: trace digest ${digest}, recorded ${DIGEST}")
endif()
