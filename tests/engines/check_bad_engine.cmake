# A program that fails in MODE at its first decision: every game of the run is still played to its
# end, each fault is named in the move log and on standard error, and no limit is broken.
execute_process(COMMAND ${SELFPLAY} --games 2 --seats CXC --engine "X=${PYTHON} ${SCRIPT} ${MODE}"
                        --engine-timeout X=300 --seed 9 --log
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "selfplay with a program that fails (${MODE}) ended with ${rc}:\n${err}")
endif()
if(NOT out MATCHES "games 2, turns 150, invariant violations 0,")
  message(FATAL_ERROR "the games were not finished (${MODE}):\n${out}")
endif()
if(NOT out MATCHES "engine X: decisions [0-9]+, refusals [0-9]+, faults 2\n")
  message(FATAL_ERROR "one fault a game expected (${MODE}):\n${out}")
endif()
foreach(game 1 2)
  if(NOT out MATCHES "\n${game} program X \\([^)]*\\) at seat 2: ${FAULT}[^\n]*; the classic computer plays this seat to the end of the game\n")
    message(FATAL_ERROR "game ${game}'s move log does not name the fault \"${FAULT}\" (${MODE}):\n${out}")
  endif()
endforeach()
if(NOT err MATCHES "torvik: program X")
  message(FATAL_ERROR "the fault is not on standard error (${MODE}):\n${err}")
endif()
