# Self-play's coach options, checked from outside.

# --chances: a line per move with every seat's chance beside the winner; after the last move the
# winner's chance is 100.0 and the others' 0.0.
add_test(NAME selfplay.chances_after_every_move
         COMMAND ${CMAKE_COMMAND} -DSELFPLAY=$<TARGET_FILE:selfplay>
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_chances.cmake)

# Seats and kinds the coach's options refuse with their usage and exit code 2.
foreach(bad "--games;2;--seats;HQ;--seed;1" "--chances;--games;2;--seed;1" "--calibrate;--games;1;--seed;1;--kinds;CX"
            "--games;0;--seats;HS;--seed;1")
  string(REPLACE ";" "_" name "${bad}")
  string(REGEX REPLACE "[^A-Za-z0-9_]" "" name "${name}")
  add_test(NAME selfplay.coach_refuses_${name}
           COMMAND ${CMAKE_COMMAND} -DSELFPLAY=$<TARGET_FILE:selfplay> "-DARGS=${bad}"
                   -P ${CMAKE_CURRENT_LIST_DIR}/check_coach_usage.cmake)
endforeach()
