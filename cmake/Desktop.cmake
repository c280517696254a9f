# What `cmake --install` puts under the prefix, and the desktop files.
#
#   bin/duolink
#   share/duolink/assets/...                 the shipped data (levels.txt)
#   share/duolink/art-cache/...              the pictures a first start draws
#   share/applications/ID.desktop
#   share/metainfo/ID.metainfo.xml
#   share/icons/hicolor/{scalable,NxN}/apps/ID.{svg,png}

set(DUOLINK_APP_ID org.duolink.Duolink)

# Run from a build folder, the program finds the source tree's data through
# a link beside it; nothing of the source folder is compiled in.
if(NOT EXISTS ${CMAKE_BINARY_DIR}/assets)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets SYMBOLIC)
endif()

# The icons are drawn by the game's own art code at build time.
add_executable(duolink-make-icons ${CMAKE_SOURCE_DIR}/desktop/make-icons.cpp)
target_compile_options(duolink-make-icons PRIVATE ${DUOLINK_WARNINGS})
target_link_libraries(duolink-make-icons PRIVATE duolink_content)
set(icon_dir ${CMAKE_BINARY_DIR}/icons/hicolor)
set(icon_files ${icon_dir}/scalable/apps/${DUOLINK_APP_ID}.svg)
foreach(size 32 48 64 128 256 512)
  list(APPEND icon_files ${icon_dir}/${size}x${size}/apps/${DUOLINK_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  # A sanitizer build's leak report on font caches must not fail the build.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:duolink-make-icons> ${icon_dir} ${DUOLINK_APP_ID}
  DEPENDS duolink-make-icons
  COMMENT "Drawing the application icons")
add_custom_target(duolink_icons ALL DEPENDS ${icon_files})
# The install takes the icons, so building the game alone must draw them.
add_dependencies(duolink duolink_icons)

# A first start reads its pictures from here instead of drawing them
# (engine::ImageCache); drawn by the game itself, headless, after each link.
add_custom_command(TARGET duolink POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:duolink> -DOUT=${CMAKE_BINARY_DIR}/art-cache
          -P ${CMAKE_SOURCE_DIR}/cmake/BakeArt.cmake
  COMMENT "Drawing the art cache" VERBATIM)

configure_file(${CMAKE_SOURCE_DIR}/desktop/${DUOLINK_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/desktop/${DUOLINK_APP_ID}.metainfo.xml.in @ONLY)
# Both carry their translations from the catalogues (po/LINGUAS names them).
set(desktop_entry ${CMAKE_BINARY_DIR}/desktop/${DUOLINK_APP_ID}.desktop)
set(desktop_meta ${CMAKE_BINARY_DIR}/desktop/${DUOLINK_APP_ID}.metainfo.xml)
file(GLOB desktop_po CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
add_custom_command(OUTPUT ${desktop_entry}
  COMMAND ${MSGFMT} --desktop --template=${CMAKE_SOURCE_DIR}/desktop/${DUOLINK_APP_ID}.desktop
          -d ${CMAKE_SOURCE_DIR}/po -o ${desktop_entry}
  DEPENDS ${CMAKE_SOURCE_DIR}/desktop/${DUOLINK_APP_ID}.desktop ${desktop_po} ${CMAKE_SOURCE_DIR}/po/LINGUAS
  COMMENT "Translating the desktop entry" VERBATIM)
add_custom_command(OUTPUT ${desktop_meta}
  COMMAND ${MSGFMT} --xml --template=${desktop_meta}.in -d ${CMAKE_SOURCE_DIR}/po -o ${desktop_meta}
  DEPENDS ${desktop_meta}.in ${desktop_po} ${CMAKE_SOURCE_DIR}/po/LINGUAS
  COMMENT "Translating the metainfo" VERBATIM)
add_custom_target(duolink_desktop_files ALL DEPENDS ${desktop_entry} ${desktop_meta})

install(TARGETS duolink RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The README's screenshots live beside the data but are not the game's.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/duolink/assets
  PATTERN screenshots EXCLUDE)
install(DIRECTORY ${CMAKE_BINARY_DIR}/art-cache/ DESTINATION ${CMAKE_INSTALL_DATADIR}/duolink/art-cache)
install(FILES ${desktop_entry} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${DUOLINK_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${icon_dir} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
