# A tournament of our three kinds and the example engine prints a rating with its interval, games
# and wins at both table sizes for each, and a verdict of the stopping rule for each pair.
execute_process(COMMAND ${SELFPLAY} --tournament "C,S,E,X=${PYTHON} ${ENGINE}" --games ${GAMES} --jobs 2 --seed 3
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the tournament failed (${rc}):\n${out}\n${err}")
endif()
foreach(kind C S E X)
  if(NOT out MATCHES "\n${kind} +[-+][0-9]+ +\\[ *[-+][0-9]+, +[-+][0-9]+\\] +${GAMES0} +[0-9]+ +${GAMES4} +[0-9]+\n")
    message(FATAL_ERROR "no rating row for ${kind}:\n${out}")
  endif()
endforeach()
# Six pairs of four kinds, each asked once.
string(REGEX MATCHALL "SPRT is [CSEX] stronger than [CSEX]" verdicts "${out}")
list(LENGTH verdicts n)
if(NOT n EQUAL 6)
  message(FATAL_ERROR "${n} verdicts of the stopping rule, 6 expected:\n${out}")
endif()
if(NOT out MATCHES "engine X: decisions [1-9][0-9]*, refusals 0, faults 0\n" OR NOT out MATCHES "invariant violations 0\n")
  message(FATAL_ERROR "the example engine was refused or replaced, or a limit broken:\n${out}")
endif()
# Strength shows: "Компьютер+" above the engine that plays at random.
string(REGEX MATCH "\nS +([-+][0-9]+)" s "${out}")
set(s ${CMAKE_MATCH_1})
string(REGEX MATCH "\nX +([-+][0-9]+)" x "${out}")
set(x ${CMAKE_MATCH_1})
if(NOT s GREATER x)
  message(FATAL_ERROR "S rated ${s}, the random engine ${x}:\n${out}")
endif()
