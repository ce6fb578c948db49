# The examples' own pages (make web), beside the viewer in QVG_WEB_OUT: the
# interactive walk and the game loop. Their
# data is made at build time by the desktop's programs in QVG_HOST_BIN (make
# web builds them first), as the demo makes it.
set(QVG_HOST_BIN "" CACHE PATH "The desktop build's programs that make the pages' data")
if(NOT QVG_HOST_BIN)
  message(STATUS "QVG_HOST_BIN not set: no example pages")
  return()
endif()

set(scene ${CMAKE_CURRENT_BINARY_DIR}/scene)
add_custom_command(OUTPUT ${scene}/SCENE.LIB
  COMMAND ${CMAKE_COMMAND} -E make_directory ${scene}
  COMMAND ${CMAKE_COMMAND} -E chdir ${scene} ${CMAKE_COMMAND} -E rm -f SCENE.LIB SPRITES.SPR FONT.VGF
  COMMAND ${CMAKE_COMMAND} -E chdir ${scene} ${QVG_HOST_BIN}/makesprites SPRITES.SPR
  COMMAND ${CMAKE_COMMAND} -E chdir ${scene} ${QVG_HOST_BIN}/glyphmill SPRITES.SPR FONT.VGF
  COMMAND ${CMAKE_COMMAND} -E chdir ${scene} ${QVG_HOST_BIN}/HOARD SCENE.LIB +SPRITES.SPR +FONT.VGF +$Pixels
  DEPENDS ${QVG_HOST_BIN}/makesprites ${QVG_HOST_BIN}/glyphmill ${QVG_HOST_BIN}/HOARD
  COMMENT "The library scene's data" VERBATIM)

# The game loop's library: the demo's sprite sheet and a console font brought
# in by qvg, packed by HOARD (as tests/examples/gameloop.sh makes it).
set(loop ${CMAKE_CURRENT_BINARY_DIR}/gameloop)
set(QVG_WEB_CONSOLE_FONT /usr/share/consolefonts/Uni3-Terminus16.psf.gz CACHE FILEPATH
    "The console font of the game loop's page (Debian's console-setup-linux)")
add_custom_command(OUTPUT ${loop}/GAME.LIB
  COMMAND ${CMAKE_COMMAND} -E make_directory ${loop}
  COMMAND ${CMAKE_COMMAND} -E chdir ${loop} ${CMAKE_COMMAND} -E rm -f GAME.LIB SHIPS.SPR FONT.VGF TUNE.MOD
  COMMAND ${CMAKE_COMMAND} -E chdir ${loop} ${QVG_HOST_BIN}/qvg sprites ${CMAKE_CURRENT_SOURCE_DIR}/samples/sprites.png
          SHIPS.SPR --cell 16x16 --trim
  COMMAND ${CMAKE_COMMAND} -E chdir ${loop} ${QVG_HOST_BIN}/qvg font ${QVG_WEB_CONSOLE_FONT} FONT.VGF
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/samples/tune.mod ${loop}/TUNE.MOD
  COMMAND ${CMAKE_COMMAND} -E chdir ${loop} ${QVG_HOST_BIN}/HOARD GAME.LIB +SHIPS.SPR +FONT.VGF +TUNE.MOD
  DEPENDS ${QVG_HOST_BIN}/qvg ${QVG_HOST_BIN}/HOARD ${CMAKE_CURRENT_SOURCE_DIR}/samples/sprites.png
          ${CMAKE_CURRENT_SOURCE_DIR}/samples/tune.mod
  COMMENT "The game loop's data" VERBATIM)

add_library(libraryscene STATIC libraryscene.cpp)
target_link_libraries(libraryscene PUBLIC toolkit)

qvg_add_web_program(explore SOURCES explore.cpp LIBRARIES libraryscene
  DATA ${scene}/SCENE.LIB ARGS SCENE.LIB pixels SPRITES.SPR FONT.VGF
  OUTPUT_DIRECTORY ${QVG_WEB_OUT})

# The game loop, a C program written against the installed headers (<qvg/qvg.h>).
qvg_add_web_program(gameloop SOURCES gameloop.c
  DATA ${loop}/GAME.LIB ARGS GAME.LIB SHIPS.SPR FONT.VGF
  OUTPUT_DIRECTORY ${QVG_WEB_OUT})
set_target_properties(gameloop PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
target_include_directories(gameloop PRIVATE ${PROJECT_BINARY_DIR}/include)
add_dependencies(gameloop qvg_headers)

# The sound example's page: the speaker and a sample through Web Audio, and
# with ?arg=--music&arg=tune.mod the game loop's music.
qvg_add_web_program(tones SOURCES tones.c DATA ${CMAKE_CURRENT_SOURCE_DIR}/samples/tune.mod
  OUTPUT_DIRECTORY ${QVG_WEB_OUT})
set_target_properties(tones PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
target_include_directories(tones PRIVATE ${PROJECT_BINARY_DIR}/include)
add_dependencies(tones qvg_headers)
