# A tournament of the classic computer and the reference player at 2 and 8 players: the heading
# names both sizes, each kind has the games it played and won at both, and every 8-player table
# seats both kinds four times each, so that each kind plays all of them.
execute_process(COMMAND ${SELFPLAY} --tournament C,E --games 4 --sizes 8,2 --seed 5
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the tournament failed (${rc}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "tournament: 4 games at 8 players and 4 at 2, every kind in every seat order\n")
  message(FATAL_ERROR "the heading does not name the sizes asked:\n${out}")
endif()
if(NOT out MATCHES "games 8p  wins 8p  games 2p  wins 2p\n")
  message(FATAL_ERROR "the columns are not those of the sizes asked:\n${out}")
endif()
set(total 0)
foreach(kind C E)
  if(NOT out MATCHES "\n${kind} +[-+][0-9]+ +\\[ *[-+][0-9]+, +[-+][0-9]+\\] +4 +([0-9]+) +4 +([0-9]+)\n")
    message(FATAL_ERROR "no row of 4 games at each size for ${kind}:\n${out}")
  endif()
  math(EXPR total "${total} + ${CMAKE_MATCH_1}")
endforeach()
# Every 8-player game has one winner, of one of the two kinds.
if(NOT total EQUAL 4)
  message(FATAL_ERROR "${total} wins at 8 players in 4 games:\n${out}")
endif()
if(NOT out MATCHES "invariant violations 0\n")
  message(FATAL_ERROR "a limit broken:\n${out}")
endif()
