# The window's English: translations/torvik_en.ts (Qt Linguist) compiled by lrelease at build
# time into i18n/torvik_en.qm, which the program carries as a resource and make_assets reads to
# draw the pictures' English set. scripts/update-translations brings the .ts up to the sources.
find_package(Qt6 COMPONENTS LinguistTools REQUIRED)
set(TORVIK_TS_FILE ${CMAKE_SOURCE_DIR}/translations/torvik_en.ts)
set_source_files_properties(${TORVIK_TS_FILE} PROPERTIES OUTPUT_LOCATION ${CMAKE_BINARY_DIR}/i18n)
add_custom_target(torvik_translations ALL)
qt6_add_lrelease(torvik_translations TS_FILES ${TORVIK_TS_FILE} QM_FILES_OUTPUT_VARIABLE TORVIK_QM_FILES
                 OPTIONS -silent)

# Every message of the catalogue carries a finished translation.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME translations.complete
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-translations ${TORVIK_TS_FILE})
endif()
