# scripts/bench's programs: the baselines, the start-up timer, the melody-switch timer and the
# core's micro-benchmarks. Only configured with -DTORVIK_BENCH=ON (a Release build of its own).
find_package(benchmark REQUIRED)
add_executable(core_bench ${CMAKE_CURRENT_LIST_DIR}/core_bench.cpp)
target_link_libraries(core_bench PRIVATE torvik_core benchmark::benchmark)

if(Qt6_FOUND)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TORVIK_BENCH_XCB REQUIRED IMPORTED_TARGET xcb)
  add_executable(baseline_qt ${CMAKE_CURRENT_LIST_DIR}/baseline_qt.cpp)
  target_link_libraries(baseline_qt PRIVATE Qt6::Widgets)
  add_executable(baseline_melody ${CMAKE_CURRENT_LIST_DIR}/baseline_qt.cpp)
  target_compile_definitions(baseline_melody PRIVATE TORVIK_BASELINE_MELODY)
  target_link_libraries(baseline_melody PRIVATE Qt6::Widgets PkgConfig::TORVIK_GST)
  add_executable(map_time ${CMAKE_CURRENT_LIST_DIR}/map_time.cpp)
  target_link_libraries(map_time PRIVATE PkgConfig::TORVIK_BENCH_XCB)
  target_include_directories(map_time PRIVATE ${CMAKE_SOURCE_DIR}/tests/e2e)
  add_executable(music_switch ${CMAKE_CURRENT_LIST_DIR}/music_switch.cpp)
  target_link_libraries(music_switch PRIVATE torvik_music PkgConfig::TORVIK_GST)
endif()

# The network room's latency on the loopback against a bare TCP connection.
add_executable(net_latency ${CMAKE_CURRENT_LIST_DIR}/net_latency.cpp)
target_link_libraries(net_latency PRIVATE torvik_net)

# Everything scripts/bench and its short form (bench_short) run.
add_custom_target(bench_programs)
add_dependencies(bench_programs torvik selfplay core_bench net_latency)
if(Qt6_FOUND)
  add_dependencies(bench_programs baseline_qt baseline_melody map_time music_switch box_turns)
endif()
