# Fills OUT with the pictures a first start of GAME draws and keeps in its
# content cache, so that an installed game's first start reads them instead
# of drawing them. Run after every link of the game:
#   cmake -DGAME=<game> -DOUT=<folder> -P BakeArt.cmake
# The game finds an OUT from an earlier build beside it, and would take its
# pictures instead of drawing them: it goes first.
file(REMOVE_RECURSE ${OUT} ${OUT}.run)
file(MAKE_DIRECTORY ${OUT}.run/data)
file(WRITE ${OUT}.run/script "wait 1\nquit\n")
# A sanitizer build's leak report on font caches must not fail the build.
set(ENV{ASAN_OPTIONS} detect_leaks=0)
execute_process(COMMAND ${GAME} --headless --data-dir ${OUT}.run/data --log-level warn --script ${OUT}.run/script
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT EXISTS ${OUT}.run/data/content-cache/start-list)
  message(FATAL_ERROR "drawing the art cache failed (${rc}):\n${out}")
endif()
file(RENAME ${OUT}.run/data/content-cache ${OUT})
file(REMOVE_RECURSE ${OUT}.run)
