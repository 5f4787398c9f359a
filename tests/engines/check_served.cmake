# A seat served by our own player through the protocol plays exactly the games of the same player
# inside the host: the traces of SEATS (with the program's letter X) and of SAME (X replaced by the
# served kind) hash alike once the program's letter in the trace is read as the kind it serves.
set(program "${SELFPLAY} --engine-serve ${KIND}")
execute_process(COMMAND ${SELFPLAY} --games ${GAMES} --seats ${SEATS} --engine "X=${program}" --seed ${SEED} --trace
                RESULT_VARIABLE rc OUTPUT_VARIABLE served ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "selfplay with the served seat failed (${rc}): ${err}")
endif()
if(NOT served MATCHES "engine X: decisions [1-9][0-9]*, refusals 0, faults 0\n")
  message(FATAL_ERROR "the served seat was refused or replaced:\n${served}\n${err}")
endif()
execute_process(COMMAND ${SELFPLAY} --games ${GAMES} --seats ${SAME} --seed ${SEED} --trace
                RESULT_VARIABLE rc OUTPUT_VARIABLE inside ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "selfplay failed (${rc}): ${err}")
endif()
# Everything from the summary on differs by letter and speed alone; the turns and ends must not.
string(REGEX REPLACE "games [0-9]+, turns .*$" "" served "${served}")
string(REGEX REPLACE "games [0-9]+, turns .*$" "" inside "${inside}")
string(REPLACE "\"kind\": \"X\"" "\"kind\": \"${KIND}\"" served "${served}")
if(KIND STREQUAL "C")
  # The classic computer's lines name no kind.
  string(REPLACE ", \"kind\": \"C\"" "" served "${served}")
endif()
string(SHA256 a "${served}")
string(SHA256 b "${inside}")
string(LENGTH "${inside}" length)
if(length LESS 1000)
  message(FATAL_ERROR "no trace to compare:\n${inside}")
endif()
if(NOT a STREQUAL b)
  message(FATAL_ERROR "seats ${SEATS} with X served as ${KIND}: trace digest ${a}, ${SAME} inside: ${b}")
endif()
