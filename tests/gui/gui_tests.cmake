# The window's tests (Qt Test on the offscreen platform). The program lives in a folder of its
# own, so that the data files beside the game are found only through each test's working folder.

add_executable(gui_tests
  tests/gui/gui_main.cpp tests/gui/gui_tests.h tests/gui/gui_support.h
  tests/gui/setup_test.cpp tests/gui/turn_test.cpp tests/gui/saves_test.cpp tests/gui/end_test.cpp tests/gui/panel_test.cpp
  tests/gui/flow_test.cpp tests/gui/dialogs_test.cpp tests/gui/dialogs_support.h tests/gui/records_dialog_test.cpp
  tests/gui/language_test.cpp tests/gui/language_screens_test.cpp tests/gui/language_support.h
  tests/gui/coach_test.cpp tests/gui/coach_programs_test.cpp tests/gui/coach_support.h
  tests/gui/reach_test.cpp tests/gui/reach_setup_test.cpp tests/gui/reach_support.h
  tests/gui/network_test.cpp tests/gui/joined_test.cpp)
# The room window's own tests build it in; the window opens the network module beside the tests.
target_link_libraries(gui_tests PRIVATE torvik_window torvik_room_window Qt6::WebSockets Qt6::Test)
target_include_directories(gui_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/gui)
target_compile_definitions(gui_tests PRIVATE TORVIK_DATA_DIR="${CMAKE_BINARY_DIR}"
  TORVIK_SCRIPTED_ENGINE="${CMAKE_CURRENT_SOURCE_DIR}/tests/engines/scripted_engine.py"
  TORVIK_EXAMPLE_ENGINE="${CMAKE_CURRENT_SOURCE_DIR}/examples/engines/random_engine.py")
set_target_properties(gui_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/gui)
# The keeper of programs at the table and the network module are looked for beside the program,
# as the game's are.
add_custom_command(TARGET gui_tests POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:torvik-keeper> $<TARGET_FILE:torvik-network>
          $<TARGET_FILE_DIR:gui_tests>)
# A network module of another build of the game, which must be refused.
add_library(torvik_stale_network MODULE tests/gui/stale_network_module.cpp)
set_target_properties(torvik_stale_network PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/gui)
target_compile_definitions(gui_tests PRIVATE TORVIK_STALE_NETWORK_MODULE="$<TARGET_FILE:torvik_stale_network>")
foreach(data_target torvik_images torvik_melodies torvik-network torvik_stale_network)
  if(TARGET ${data_target})
    add_dependencies(gui_tests ${data_target})
  endif()
endforeach()

add_test(NAME gui_tests COMMAND gui_tests)
set_tests_properties(gui_tests PROPERTIES
  TIMEOUT 900
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")

# The same tests on Wayland, under a headless weston with Qt's wayland platform (qt6-wayland).
find_program(TORVIK_WESTON weston)
find_file(TORVIK_QT_WAYLAND_PLUGIN libqwayland-generic.so PATHS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms
          /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/qt6/plugins/platforms NO_DEFAULT_PATH)
if(TORVIK_WESTON AND TORVIK_QT_WAYLAND_PLUGIN)
  add_test(NAME gui_tests_wayland COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/gui/on_wayland.sh $<TARGET_FILE:gui_tests>)
  set_tests_properties(gui_tests_wayland PROPERTIES
    TIMEOUT 900
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
else()
  message(STATUS "weston or qt6-wayland missing: the window's tests on Wayland are left out")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/look_tests.cmake)

# The phone's way in: the address chosen for it, the QR codes and the room window's codes; with
# --read the codes are read back by zbarimg (zbar-tools, which scripts/setup installs), skipped
# where it is missing.
add_executable(phone_link_tests tests/gui/phone_link_test.cpp)
target_link_libraries(phone_link_tests PRIVATE torvik_room_window Qt6::Test)
set_target_properties(phone_link_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/gui AUTOMOC ON)
add_test(NAME phone_link_tests COMMAND phone_link_tests)
set_tests_properties(phone_link_tests PROPERTIES
  TIMEOUT 120
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
# Read back as drawn at the screen's ratio and at twice it (each module still whole pixels).
foreach(scale 1 2)
  add_test(NAME phone_link_qr_codes_read_back_${scale} COMMAND phone_link_tests --read)
  set_tests_properties(phone_link_qr_codes_read_back_${scale} PROPERTIES
    TIMEOUT 120
    SKIP_RETURN_CODE 77
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;QT_SCALE_FACTOR=${scale}")
endforeach()

# The monkey: seeded random keys and clicks on a real window; a short run for a few fixed seeds
# here, longer ones in scripts/fuzz.
add_executable(gui_monkey tests/gui/monkey_main.cpp tests/gui/gui_support.h)
target_link_libraries(gui_monkey PRIVATE torvik_window Qt6::Test)
add_custom_command(TARGET gui_monkey POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:torvik-network> $<TARGET_FILE_DIR:gui_monkey>)
target_include_directories(gui_monkey PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/gui)
target_compile_definitions(gui_monkey PRIVATE TORVIK_DATA_DIR="${CMAKE_BINARY_DIR}"
  TORVIK_EXAMPLE_ENGINE="${CMAKE_CURRENT_SOURCE_DIR}/examples/engines/random_engine.py")
set_target_properties(gui_monkey PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/gui)
foreach(data_target torvik_images torvik_melodies torvik-network)
  if(TARGET ${data_target})
    add_dependencies(gui_monkey ${data_target})
  endif()
endforeach()
foreach(seed 1 2 3 4)
  add_test(NAME gui_monkey_${seed} COMMAND gui_monkey --seed ${seed} --events 3000 --seconds 90)
  set_tests_properties(gui_monkey_${seed} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
endforeach()
