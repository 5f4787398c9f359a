# The program `torvik`: its options, the music and the window.

# The command line has no Qt in it, so that its tests need none.
add_library(torvik_options STATIC src/app/options.cpp src/app/options.h)
target_include_directories(torvik_options PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_compile_definitions(torvik_options PUBLIC TORVIK_VERSION="${PROJECT_VERSION}")
add_executable(torvik src/app/main.cpp)
target_link_libraries(torvik PRIVATE torvik_window torvik_music torvik_options)
target_compile_definitions(torvik PRIVATE TORVIK_APP_ID="${TORVIK_APP_ID}")
# The data files the game reads lie beside the program, and so does the network module it opens.
foreach(data_target torvik_images torvik_melodies torvik-network)
  if(TARGET ${data_target})
    add_dependencies(torvik ${data_target})
  endif()
endforeach()
