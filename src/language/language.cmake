# The language layer: Russian or English for the window, the catalogue, and the conversions
# between the core's code page 1251 and Qt's Unicode.
add_library(torvik_language STATIC src/language/language.cpp src/language/language.h src/language/game_text.h)
target_include_directories(torvik_language PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(torvik_language PUBLIC torvik_core Qt6::Widgets)
# The English catalogue goes into the program as :/i18n/torvik_en.qm.
qt_add_resources(torvik_language torvik_translations_resource PREFIX /i18n BASE ${CMAKE_BINARY_DIR}/i18n
                 FILES ${TORVIK_QM_FILES})
