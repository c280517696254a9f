# Extracts the marked texts, without source lines, so the file is replaced
# only when a message changed.
file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/src/*.cpp ${SRC}/src/*.h)
# The art gallery is a tool for the developers, not a screen of the game.
list(FILTER sources EXCLUDE REGEX "content/Gallery\\.cpp$")
list(SORT sources)
execute_process(
  COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --keyword=tr --keyword=ntr:1,2 --keyword=mark --keyword=caption:2 --keyword=putText:3 --keyword=Put:4
          --keyword=Init:2 --keyword=textTexture:1 --keyword=labelledButton:3 --keyword=labelledButtonAt:3 --keyword=titledPanel:3
          --keyword=modeButton:4 --keyword=windowBase:5 --keyword=addWindowFrame:4 --keyword=ShowTip:2
          --keyword=label:2 --keyword=hostText --add-comments=TRANSLATORS:
          --package-name=duolink --msgid-bugs-address=- --no-location -o ${TMP} ${sources}
  WORKING_DIRECTORY ${SRC}
  RESULT_VARIABLE rc
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "xgettext failed: ${err}")
endif()
# The desktop entry's and the metainfo's texts join the same template.
execute_process(
  COMMAND ${XGETTEXT} -j --no-location --language=Desktop --from-code=UTF-8 -o ${TMP}
          desktop/org.duolink.Duolink.desktop
  WORKING_DIRECTORY ${SRC} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "xgettext failed on the desktop entry: ${err}")
endif()
if(METAINFO_ITS)
  execute_process(
    COMMAND ${XGETTEXT} -j --no-location --its=${METAINFO_ITS} --from-code=UTF-8 -o ${TMP}
            desktop/org.duolink.Duolink.metainfo.xml.in
    WORKING_DIRECTORY ${SRC} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "xgettext failed on the metainfo: ${err}")
  endif()
endif()
file(READ ${TMP} fresh)
string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" fresh_cmp "${fresh}")
set(old_cmp "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" old_cmp "${old}")
endif()
if(NOT fresh_cmp STREQUAL old_cmp)
  # Written without its creation date, so two branches that add the same
  # texts do not collide on a time stamp.
  file(WRITE ${OUT} "${fresh_cmp}")
endif()
