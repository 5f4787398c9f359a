# Pipes a self-play trace into the independent checker; both must succeed.
# TABLE: the seats' arguments, --players K or --seats CES...
execute_process(COMMAND ${SELFPLAY} --games ${GAMES} ${TABLE} --seed ${SEED} --trace
                COMMAND ${CHECK}
                RESULTS_VARIABLE codes OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "selfplay | trace_check exit codes ${codes}\n${err}")
endif()
