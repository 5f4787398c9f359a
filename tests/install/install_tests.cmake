# The command line's reading, without Qt.
add_executable(options_tests tests/app/options_test.cpp)
target_link_libraries(options_tests PRIVATE torvik_options GTest::gtest GTest::gtest_main)
gtest_discover_tests(options_tests TEST_PREFIX "options." DISCOVERY_TIMEOUT 60)

# Data beside the program in a folder whose name is not UTF-8.
add_executable(data_files_test tests/app/data_files_test.cpp)
target_link_libraries(data_files_test PRIVATE torvik_data)
add_test(NAME app.data_files_in_any_folder COMMAND data_files_test)

# No display: one line on standard error and exit status 1.
add_test(NAME app.no_display
         COMMAND ${CMAKE_COMMAND} -DTORVIK=$<TARGET_FILE:torvik> -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/no_display.cmake)

# The installed game (cmake --install into a temporary DESTDIR, played through the menu entry)
# and the Debian package (built by scripts/package, checked with lintian, extracted and run).
find_program(TORVIK_DESKTOP_VALIDATE desktop-file-validate)
find_program(TORVIK_APPSTREAMCLI appstreamcli)
if(TORVIK_DESKTOP_VALIDATE AND TORVIK_APPSTREAMCLI AND TORVIK_XVFB_RUN AND TORVIK_XDOTOOL AND TORVIK_IMPORT)
  add_test(NAME install_tree
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/install_test.sh
                   ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${TORVIK_APP_ID})
  set_tests_properties(install_tree PROPERTIES
    TIMEOUT 400 COST 1000
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;LC_ALL=C.UTF-8")
else()
  message(STATUS "desktop-file-validate, appstreamcli, xvfb-run or xdotool missing: the install test is left out")
endif()

find_program(TORVIK_LINTIAN lintian)
find_program(TORVIK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TORVIK_LINTIAN AND TORVIK_DPKG_SHLIBDEPS)
  # Builds a Release of the game in build-release/ (shared with scripts/play) on one core, beside
  # the other tests rather than after them, without starving them.
  add_test(NAME package_deb COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/package_test.sh ${CMAKE_SOURCE_DIR})
  # The longest test: started first (COST), so that the others run beside it.
  set_tests_properties(package_deb PROPERTIES
    TIMEOUT 1800 COST 10000 ENVIRONMENT "ASAN_OPTIONS=;CMAKE_BUILD_PARALLEL_LEVEL=1;LC_ALL=C.UTF-8")
else()
  message(STATUS "lintian or dpkg-shlibdeps missing: the package test is left out")
endif()
