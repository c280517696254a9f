# The message catalogues: po/<lang>.po compiled by msgfmt and built into the
# program, and po/duolink.pot refreshed from the sources' marked texts.

find_program(MSGFMT msgfmt REQUIRED)
find_program(XGETTEXT xgettext)

file(GLOB po_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
set(mo_files "")
set(mo_codes "")
foreach(po ${po_files})
  get_filename_component(code ${po} NAME_WE)
  set(mo ${CMAKE_BINARY_DIR}/locale/${code}.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/locale
    COMMAND ${MSGFMT} --check-format -o ${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the ${code} catalogue"
    VERBATIM)
  list(APPEND mo_files ${mo})
  list(APPEND mo_codes ${code})
endforeach()

set(catalogs_cpp ${CMAKE_BINARY_DIR}/generated/i18n/Catalogs.cpp)
# Lists cross the command line with another separator.
string(REPLACE ";" "|" mo_arg "${mo_files}")
string(REPLACE ";" "|" code_arg "${mo_codes}")
add_custom_command(OUTPUT ${catalogs_cpp}
  COMMAND ${CMAKE_COMMAND} "-DOUT=${catalogs_cpp}" "-DMOS=${mo_arg}" "-DCODES=${code_arg}"
          -P ${CMAKE_SOURCE_DIR}/cmake/EmbedCatalogs.cmake
  DEPENDS ${mo_files} ${CMAKE_SOURCE_DIR}/cmake/EmbedCatalogs.cmake
  COMMENT "Building the catalogues into the program"
  VERBATIM)
target_sources(duolink_i18n PRIVATE ${catalogs_cpp})

# The template translators start from: every text marked with tr() or
# mark() under src/, and the texts given straight to what shows them. Written only when a message changed.
# gettext's rules for what of a metainfo file is translated.
find_file(METAINFO_ITS metainfo.its PATH_SUFFIXES gettext/its PATHS /usr/share /usr/local/share NO_DEFAULT_PATH)
if(XGETTEXT)
  add_custom_target(duolink_pot ALL
    COMMAND ${CMAKE_COMMAND} "-DXGETTEXT=${XGETTEXT}" "-DSRC=${CMAKE_SOURCE_DIR}" "-DMETAINFO_ITS=${METAINFO_ITS}"
            "-DOUT=${CMAKE_SOURCE_DIR}/po/duolink.pot" "-DTMP=${CMAKE_BINARY_DIR}/duolink.pot"
            -P ${CMAKE_SOURCE_DIR}/cmake/UpdatePot.cmake
    COMMENT "Refreshing po/duolink.pot"
    VERBATIM)
endif()
