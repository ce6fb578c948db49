# The installed package for web pages (from make web's emscripten tree): the
# toolkit compiled to WebAssembly as one archive, libqvgweb.a, with the
# browser half of the platform; the same headers under include/qvg/; the page
# around a program (shell.html, runtime.js); and a CMake package, QVGWeb,
# that gives QVG::web and qvg_add_web_program to a project built with emcmake.
function(qvg_web_package)
  set(objects)
  foreach(part IN LISTS QVG_TOOLKIT_PARTS ITEMS platform_web)
    get_target_property(type ${part} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")  # the clock: platform_web brings it
      list(APPEND objects $<TARGET_OBJECTS:${part}>)
    endif()
  endforeach()
  add_library(qvgweb STATIC ${objects})
  set_target_properties(qvgweb PROPERTIES LINKER_LANGUAGE CXX)
  add_dependencies(qvgweb qvg_headers)
  install(TARGETS qvgweb ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  # The music libraries it calls, built for WebAssembly (scripts/wasm-deps.sh).
  get_property(music GLOBAL PROPERTY QVG_WASM_MUSIC_ARCHIVES)
  set(musiclinks "")
  foreach(archive IN LISTS music)
    get_filename_component(base ${archive} NAME)
    install(FILES ${archive} DESTINATION ${CMAKE_INSTALL_LIBDIR}/qvgweb)
    list(APPEND musiclinks "\${_qvgweb_prefix}/${CMAKE_INSTALL_LIBDIR}/qvgweb/${base}")
  endforeach()

  set(webfiles ${CMAKE_INSTALL_DATADIR}/qvg/web)
  install(FILES ${PROJECT_SOURCE_DIR}/platform/web/shell.html ${PROJECT_SOURCE_DIR}/platform/web/runtime.js
          DESTINATION ${webfiles})
  set(cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/QVGWeb)
  file(RELATIVE_PATH toprefix ${CMAKE_INSTALL_PREFIX}/${cmakedir} ${CMAKE_INSTALL_PREFIX})
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/package/QVGWebConfig.cmake @ONLY CONTENT
"# QVG::web (the toolkit for web pages) and qvg_add_web_program, for emcmake builds.
# The toolkit is C++, so its pages link as C++: a project of C alone gets the
# language here (find_package at the top of its CMakeLists.txt, as usual).
get_property(_qvgweb_languages GLOBAL PROPERTY ENABLED_LANGUAGES)
if(NOT CXX IN_LIST _qvgweb_languages)
  enable_language(CXX)
endif()
get_filename_component(_qvgweb_prefix \"\${CMAKE_CURRENT_LIST_DIR}/${toprefix}\" ABSOLUTE)
if(NOT TARGET QVG::web)
  add_library(QVG::web STATIC IMPORTED)
  set_target_properties(QVG::web PROPERTIES
    IMPORTED_LOCATION \"\${_qvgweb_prefix}/${CMAKE_INSTALL_LIBDIR}/libqvgweb.a\"
    INTERFACE_INCLUDE_DIRECTORIES \"\${_qvgweb_prefix}/${CMAKE_INSTALL_INCLUDEDIR}\"
    INTERFACE_LINK_LIBRARIES \"${musiclinks}\")
endif()
set(QVG_WEB_LIBRARIES QVG::web)
set(QVG_WEB_FILES \"\${_qvgweb_prefix}/${webfiles}\")
include(\"\${CMAKE_CURRENT_LIST_DIR}/WebProgram.cmake\")
")
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/QVGWebConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/package/QVGWebConfig.cmake ${PROJECT_BINARY_DIR}/package/QVGWebConfigVersion.cmake
          ${PROJECT_SOURCE_DIR}/cmake/WebProgram.cmake DESTINATION ${cmakedir})
endfunction()
