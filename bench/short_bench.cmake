# The benchmark's short form as a test, so that scripts/bench keeps running to its end: one round
# with 1 s windows of bench/run.py on a Release build. It fails only when a figure cannot be
# measured, never on a figure. Left out when what the bench needs is missing.
find_program(TORVIK_BENCH_XVFB Xvfb)
find_program(TORVIK_BENCH_XDOTOOL xdotool)
find_program(TORVIK_BENCH_PYTHON python3)
find_package(benchmark QUIET)
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(TORVIK_SHORT_BENCH_XCB QUIET xcb)
endif()
if(NOT (TORVIK_BENCH_XVFB AND TORVIK_BENCH_XDOTOOL AND TORVIK_BENCH_PYTHON AND benchmark_FOUND
        AND TORVIK_SHORT_BENCH_XCB_FOUND))
  message(STATUS "Xvfb, xdotool, python3, Google Benchmark or the xcb headers missing: the short bench is left out")
  return()
endif()

if(TORVIK_BENCH AND CMAKE_BUILD_TYPE STREQUAL "Release")
  # scripts/bench's own build: its programs are built already.
  set(TORVIK_SHORT_BENCH_DIR ${CMAKE_BINARY_DIR})
  set(TORVIK_SHORT_BENCH_FIXTURE "")
else()
  # The test build is Debug with the sanitizers, whose figures say nothing: a Release build of
  # its own inside this one, built by a first test (quick again once built).
  set(TORVIK_SHORT_BENCH_DIR ${CMAKE_BINARY_DIR}/bench-release)
  set(TORVIK_SHORT_BENCH_FIXTURE bench_release)
  set(launcher "${CMAKE_CXX_COMPILER_LAUNCHER}")
  if(NOT launcher)
    find_program(TORVIK_BENCH_CCACHE ccache)
    if(TORVIK_BENCH_CCACHE)
      set(launcher ${TORVIK_BENCH_CCACHE})
    endif()
  endif()
  add_test(NAME bench_release_build
           COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DBUILD=${TORVIK_SHORT_BENCH_DIR}
                   -DCXX=${CMAKE_CXX_COMPILER} "-DLAUNCHER=${launcher}" -P ${CMAKE_CURRENT_LIST_DIR}/release_build.cmake)
  # Both processors while it compiles, and first in the queue: it is the longest test by far.
  set_tests_properties(bench_release_build PROPERTIES
    FIXTURES_SETUP bench_release TIMEOUT 3600 PROCESSORS 2 COST 100000)
endif()

add_test(NAME bench_short COMMAND ${TORVIK_BENCH_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/run.py ${TORVIK_SHORT_BENCH_DIR})
# Alone on the machine: its windows are waited for in bounded times.
set_tests_properties(bench_short PROPERTIES
  FIXTURES_REQUIRED "${TORVIK_SHORT_BENCH_FIXTURE}" RUN_SERIAL ON TIMEOUT 900
  ENVIRONMENT "TORVIK_BENCH_ROUNDS=1;TORVIK_BENCH_WINDOW=1;LC_ALL=C.UTF-8;ASAN_OPTIONS=detect_leaks=0")
