# The game's pictures are drawn in code and written as BMP files at build time, with the icon at
# every size of the icon theme; the help file is copied beside the program.
add_library(torvik_art STATIC
  ${CMAKE_CURRENT_LIST_DIR}/artwork.cpp ${CMAKE_CURRENT_LIST_DIR}/artwork.h
  ${CMAKE_CURRENT_LIST_DIR}/art_kit.cpp ${CMAKE_CURRENT_LIST_DIR}/art_kit.h
  ${CMAKE_CURRENT_LIST_DIR}/banner_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/button_pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/copybook_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/icon_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notes_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/records_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tablo_picture.cpp)
target_include_directories(torvik_art PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(torvik_art PUBLIC Qt6::Gui)

add_executable(make_assets ${CMAKE_CURRENT_LIST_DIR}/make_assets.cpp)
target_link_libraries(make_assets PRIVATE torvik_art Qt6::Gui)
target_compile_definitions(make_assets PRIVATE TORVIK_APP_ID="${TORVIK_APP_ID}")

set(TORVIK_PICTURES QXlog.tvk Play.tvk Copybook.tvk Notes.tvk Tablo.tvk Note.tvk Next.tvk TOfRec.tvk)
# Each also drawn for the finer screens (layout::PictureRatios): Play@1.5x.tvk, Play@2x.tvk.
set(TORVIK_FINE_PICTURES)
foreach(picture ${TORVIK_PICTURES})
  string(REPLACE ".tvk" "@1.5x.tvk" fine15 ${picture})
  string(REPLACE ".tvk" "@2x.tvk" fine2 ${picture})
  list(APPEND TORVIK_FINE_PICTURES ${fine15} ${fine2})
endforeach()
list(TRANSFORM TORVIK_PICTURES PREPEND ${CMAKE_BINARY_DIR}/Images/ OUTPUT_VARIABLE TORVIK_PICTURE_FILES)
list(TRANSFORM TORVIK_FINE_PICTURES PREPEND ${CMAKE_BINARY_DIR}/Images/ OUTPUT_VARIABLE TORVIK_FINE_PICTURE_FILES)
list(APPEND TORVIK_PICTURE_FILES ${TORVIK_FINE_PICTURE_FILES})
set(TORVIK_ICON_SIZES 16 24 32 48 64 128 256)
set(TORVIK_ICON_FILES ${CMAKE_BINARY_DIR}/icons/hicolor/scalable/apps/${TORVIK_APP_ID}.svg)
foreach(size ${TORVIK_ICON_SIZES})
  list(APPEND TORVIK_ICON_FILES ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/${TORVIK_APP_ID}.png)
endforeach()

add_custom_command(
  OUTPUT ${TORVIK_PICTURE_FILES} ${TORVIK_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:make_assets> ${CMAKE_BINARY_DIR}
  DEPENDS make_assets
  COMMENT "Drawing the game's pictures and icons"
  VERBATIM)

# The same pictures with English words, drawn from the catalogue, for the window in English.
list(TRANSFORM TORVIK_PICTURES PREPEND ${CMAKE_BINARY_DIR}/Images/en/ OUTPUT_VARIABLE TORVIK_ENGLISH_PICTURE_FILES)
add_custom_command(
  OUTPUT ${TORVIK_ENGLISH_PICTURE_FILES}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:make_assets>
          --language ${TORVIK_QM_FILES} ${CMAKE_BINARY_DIR}
  DEPENDS make_assets ${TORVIK_QM_FILES}
  COMMENT "Drawing the game's pictures in English"
  VERBATIM)

# The intro's logo and the window icon go into the program itself, as pixels (see
# src/look/stored_pictures.h).
set(TORVIK_STORED_PICTURES_SOURCE ${CMAKE_BINARY_DIR}/generated/stored_pictures.cpp)
add_custom_command(
  OUTPUT ${TORVIK_STORED_PICTURES_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:make_assets>
          --stored ${TORVIK_STORED_PICTURES_SOURCE} ${TORVIK_QM_FILES}
  DEPENDS make_assets ${TORVIK_QM_FILES}
  COMMENT "Drawing the intro's logo and the window icon into the program"
  VERBATIM)

add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/Thelp.en.hlp
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/Thelp.en.hlp ${CMAKE_BINARY_DIR}/Thelp.en.hlp
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/Thelp.en.hlp
  VERBATIM)

add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/Thelp.hlp
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/Thelp.hlp ${CMAKE_BINARY_DIR}/Thelp.hlp
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/Thelp.hlp
  VERBATIM)

add_custom_target(torvik_images ALL DEPENDS ${TORVIK_PICTURE_FILES} ${TORVIK_ENGLISH_PICTURE_FILES} ${TORVIK_ICON_FILES}
                  ${CMAKE_BINARY_DIR}/Thelp.hlp ${CMAKE_BINARY_DIR}/Thelp.en.hlp)
