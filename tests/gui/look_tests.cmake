# The play screen's look at the screen's device pixel ratio and in the contrast look: one program,
# run as the screen is and again under Qt's scale factors 2 and 1.5.
add_executable(gui_look_tests tests/gui/look_test.cpp tests/gui/gui_support.h)
target_link_libraries(gui_look_tests PRIVATE torvik_window Qt6::Test)
target_include_directories(gui_look_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/gui)
target_compile_definitions(gui_look_tests PRIVATE TORVIK_DATA_DIR="${CMAKE_BINARY_DIR}")
set_target_properties(gui_look_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/gui AUTOMOC ON)
if(TARGET torvik_images)
  add_dependencies(gui_look_tests torvik_images)
endif()
foreach(scale 1 2 1.5)
  add_test(NAME gui_look_tests_${scale} COMMAND gui_look_tests)
  set_tests_properties(gui_look_tests_${scale} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;QT_SCALE_FACTOR=${scale}")
endforeach()

# The board scaled to fill a larger window (full screen): one program, run as the screen is and
# again under Qt's scale factor 2.
add_executable(gui_board_scale_tests tests/gui/board_scale_test.cpp tests/gui/gui_support.h)
target_link_libraries(gui_board_scale_tests PRIVATE torvik_window Qt6::Test)
target_include_directories(gui_board_scale_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/gui)
target_compile_definitions(gui_board_scale_tests PRIVATE TORVIK_DATA_DIR="${CMAKE_BINARY_DIR}")
set_target_properties(gui_board_scale_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/gui AUTOMOC ON)
if(TARGET torvik_images)
  add_dependencies(gui_board_scale_tests torvik_images)
endif()
foreach(scale 1 2)
  add_test(NAME gui_board_scale_tests_${scale} COMMAND gui_board_scale_tests)
  set_tests_properties(gui_board_scale_tests_${scale} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;QT_SCALE_FACTOR=${scale}")
endforeach()
