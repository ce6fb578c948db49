# The examples' own pages (make web), beside the viewer in QVG_WEB_OUT. Their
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

add_library(libraryscene STATIC libraryscene.cpp)
target_link_libraries(libraryscene PUBLIC toolkit)

qvg_add_web_program(explore SOURCES explore.cpp LIBRARIES libraryscene
  DATA ${scene}/SCENE.LIB ARGS SCENE.LIB pixels SPRITES.SPR FONT.VGF
  OUTPUT_DIRECTORY ${QVG_WEB_OUT})
