# Configures and builds the bench's Release build (the test bench_release_build).
# cmake -DSOURCE=... -DBUILD=... -DCXX=... [-DLAUNCHER=ccache] -P release_build.cmake
set(args -S ${SOURCE} -B ${BUILD} -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORVIK_BENCH=ON -DCMAKE_CXX_COMPILER=${CXX})
if(LAUNCHER)
  list(APPEND args -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${args} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target bench_programs -j 2 OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)
