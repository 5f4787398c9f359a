# Started with no display to reach, the game says so in one line on standard error and ends with
# exit status 1, rather than with the toolkit's page of advice and an abort (status 134).
function(expect_one_line where)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${ARGN}
                          QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 ${TORVIK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  set(line "torvik: cannot open a display (${where}): the game needs an X11 or Wayland session\n")
  if(NOT rc EQUAL 1 OR NOT err STREQUAL line OR NOT out STREQUAL "")
    message(FATAL_ERROR "status ${rc}, standard error:\n${err}\nstandard output:\n${out}")
  endif()
endfunction()

expect_one_line("neither DISPLAY nor WAYLAND_DISPLAY is set")
# A display named but not there (no server listens on :77).
expect_one_line("DISPLAY=:77" DISPLAY=:77)
