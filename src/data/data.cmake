# Finding the game's data files: beside the program in the build folder, or in share/ when
# installed (the path from bin/ to share/ is fixed here, at configure time).
file(RELATIVE_PATH TORVIK_DATA_FROM_BIN
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/torvik)
add_library(torvik_data STATIC src/data/data_files.cpp src/data/data_files.h)
target_include_directories(torvik_data PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(torvik_data PUBLIC Qt6::Core)
target_compile_definitions(torvik_data PRIVATE TORVIK_DATA_FROM_BIN="${TORVIK_DATA_FROM_BIN}")
