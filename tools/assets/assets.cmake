# The game's pictures are drawn in code and written as BMP files at build time; the help file
# is copied beside the program.
add_library(torvik_art STATIC ${CMAKE_CURRENT_LIST_DIR}/artwork.cpp)
target_include_directories(torvik_art PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(torvik_art PUBLIC Qt6::Gui)

add_executable(make_assets ${CMAKE_CURRENT_LIST_DIR}/make_assets.cpp)
target_link_libraries(make_assets PRIVATE torvik_art Qt6::Gui)

set(TORVIK_PICTURES QXlog.tvk Play.tvk Copybook.tvk Notes.tvk Tablo.tvk Note.tvk Next.tvk TOfRec.tvk)
list(TRANSFORM TORVIK_PICTURES PREPEND ${CMAKE_BINARY_DIR}/Images/ OUTPUT_VARIABLE TORVIK_PICTURE_FILES)

add_custom_command(
  OUTPUT ${TORVIK_PICTURE_FILES}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:make_assets> ${CMAKE_BINARY_DIR}
  DEPENDS make_assets
  COMMENT "Drawing the game's pictures"
  VERBATIM)

add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/Thelp.hlp
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/Thelp.hlp ${CMAKE_BINARY_DIR}/Thelp.hlp
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/Thelp.hlp
  VERBATIM)

add_custom_target(torvik_images ALL DEPENDS ${TORVIK_PICTURE_FILES} ${CMAKE_BINARY_DIR}/Thelp.hlp)
