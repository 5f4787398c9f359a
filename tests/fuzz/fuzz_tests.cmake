# Fuzz harnesses of the file code and of the seat protocol. With -DTORVIK_FUZZ=ON and clang
# (scripts/fuzz) each becomes a libFuzzer program; in every build the suite replays each harness's
# corpus through the same code with a small driver, so a found input becomes a regression test by
# adding its file.

set(TORVIK_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TORVIK_FUZZ_HARNESSES slot records folder protocol resume net mirror chances)

foreach(harness ${TORVIK_FUZZ_HARNESSES})
  add_executable(fuzz_replay_${harness} ${TORVIK_FUZZ_DIR}/${harness}_fuzz.cpp ${TORVIK_FUZZ_DIR}/replay_main.cpp)
  target_link_libraries(fuzz_replay_${harness} PRIVATE torvik_core torvik_engines torvik_netgate)
  add_test(NAME fuzz.replay_${harness} COMMAND fuzz_replay_${harness} ${TORVIK_FUZZ_DIR}/corpus/${harness})
  set_tests_properties(fuzz.replay_${harness} PROPERTIES TIMEOUT 300)

  if(TORVIK_FUZZ)
    add_executable(fuzz_${harness} ${TORVIK_FUZZ_DIR}/${harness}_fuzz.cpp)
    target_link_libraries(fuzz_${harness} PRIVATE torvik_core torvik_engines torvik_netgate)
    target_link_options(fuzz_${harness} PRIVATE -fsanitize=fuzzer)
  endif()
endforeach()
