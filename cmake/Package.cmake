# The installed package: programs, the toolkit as one library, its headers
# under include/qvg/, a CMake package (QVG::toolkit), qvg.pc and the manuals.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The public headers, relative to the source tree: the toolkit's API and
# nothing else (the file layer, the member walk, the layouts and the test hooks
# stay inside the tree). Each compiles alone as C99 and C++11 and later.
# Installed under include/qvg/ with their includes of one another in the same
# qvg/ form; toolkit/qvg.h becomes the umbrella qvg/qvg.h.
set(QVG_PUBLIC_HEADERS
  platform/capi.h
  platform/dos/filehandle.h
  platform/dos/heap.h
  platform/pc/keyboard.h
  formats/image.h
  formats/fontimage.h
  formats/librarysizes.h
  toolkit/graphics.h
  toolkit/blocks.h
  toolkit/textstate.h
  toolkit/text.h
  toolkit/library.h
  toolkit/savestatus.h
  toolkit/input.h
  toolkit/gamepad.h
  toolkit/sound.h
  toolkit/qvg.h
)

# The one public header installed at the top, as qvg/qvg.h.
set(QVG_UMBRELLA_HEADER toolkit/qvg.h)

# The libraries of the tree that make up the installed toolkit library.
set(QVG_TOOLKIT_PARTS toolkit formats formats_layouts formats_png platform_video platform_heap platform_clock platform_files)

# The toolkit's outside dependencies, one line each: the CMake package, its
# target, and its pkg-config module.
set(QVG_TOOLKIT_DEPENDENCIES
  "PNG PNG::PNG libpng"
  "SDL2 SDL2::SDL2 sdl2"
)
# Those found by pkg-config alone (the music players), outside the browser.
set(QVG_TOOLKIT_PKGCONFIG_DEPENDENCIES libxmp adplug)

set(QVG_MANUAL_DIR ${PROJECT_SOURCE_DIR}/docs/man)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man)
find_program(SCDOC scdoc REQUIRED)

# Renders a manual page from its scdoc source in docs/man (NAME.SECTION.scd)
# and installs it in its section.
function(qvg_install_manual source)
  string(REGEX MATCH "\\.([0-9])\\.scd$" section ${source})
  set(section ${CMAKE_MATCH_1})
  get_filename_component(page ${source} NAME_WLE)
  set(output ${PROJECT_BINARY_DIR}/man/${page})
  add_custom_command(OUTPUT ${output}
    COMMAND ${SCDOC} < ${QVG_MANUAL_DIR}/${source} > ${output}
    DEPENDS ${QVG_MANUAL_DIR}/${source}
    COMMENT "Manual page ${page}" VERBATIM)
  add_custom_target(manual_${page} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

# Installs a program, with a link of another name beside it (LINK) in the
# build's bin/ and in the installed bindir, and its manual page (MANUAL, a
# file in docs/man).
#
# With BUILD_SHARED_LIBS the program uses the shared toolkit: the library comes
# first on its link line, kept even where the linker drops libraries nothing
# has asked for yet, so that none of the toolkit's code is taken from the
# tree's static libraries behind it; the installed program finds it in ../lib.
function(qvg_install_program target)
  cmake_parse_arguments(P "" "LINK;MANUAL" "" ${ARGN})
  if(BUILD_SHARED_LIBS)
    add_dependencies(${target} qvgtoolkit)
    target_link_options(${target} PRIVATE
      LINKER:--push-state,--no-as-needed $<TARGET_LINKER_FILE:qvgtoolkit> LINKER:--pop-state)
    file(RELATIVE_PATH tolib ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${tolib}")
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(P_LINK AND NOT WIN32)  # Windows names fold case: HOARD.exe is hoard.exe
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E create_symlink ${target} $<TARGET_FILE_DIR:${target}>/${P_LINK}
      VERBATIM)
    install(CODE "
      set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${P_LINK}\")
      message(STATUS \"Installing: \${link}\")
      file(CREATE_LINK ${target} \${link} SYMBOLIC)
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES \${link})")
  endif()
  if(P_MANUAL)
    qvg_install_manual(${P_MANUAL})
  endif()
endfunction()

# The headers in their installed form, made in the build tree so that the
# examples include them exactly as programs outside the tree do; their
# installed names, one a line, in package/headers.txt for the tests.
function(qvg_public_headers)
  set(outputs)
  set(names "")
  list(JOIN QVG_PUBLIC_HEADERS "," public)
  foreach(header IN LISTS QVG_PUBLIC_HEADERS)
    if(header STREQUAL QVG_UMBRELLA_HEADER)
      set(installed qvg.h)
    else()
      set(installed ${header})
    endif()
    set(output ${PROJECT_BINARY_DIR}/include/qvg/${installed})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/${header} -DOUTPUT=${output}
              -DPUBLIC=${public} -DUMBRELLA=${QVG_UMBRELLA_HEADER} -P ${PROJECT_SOURCE_DIR}/cmake/PublicHeader.cmake
      DEPENDS ${PROJECT_SOURCE_DIR}/${header} ${PROJECT_SOURCE_DIR}/cmake/PublicHeader.cmake
      VERBATIM)
    get_filename_component(dir ${installed} DIRECTORY)
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qvg/${dir})
    list(APPEND outputs ${output})
    string(APPEND names "qvg/${installed}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/package/headers.txt CONTENT "${names}")
  add_custom_target(qvg_headers ALL DEPENDS ${outputs})
endfunction()

# The toolkit library as installed: libqvg, one archive (or, with
# BUILD_SHARED_LIBS, one shared library with a soname) of the toolkit and the
# formats and platform code under it.
function(qvg_toolkit_library)
  set(objects)
  foreach(part IN LISTS QVG_TOOLKIT_PARTS)
    list(APPEND objects $<TARGET_OBJECTS:${part}>)
  endforeach()
  add_library(qvgtoolkit ${objects})
  set_target_properties(qvgtoolkit PROPERTIES
    OUTPUT_NAME qvg EXPORT_NAME toolkit LINKER_LANGUAGE CXX
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  add_dependencies(qvgtoolkit qvg_headers)
  target_include_directories(qvgtoolkit INTERFACE
    $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  add_library(QVG::toolkit ALIAS qvgtoolkit)
  # The headers ask for no more than C99 or C++11.
  target_compile_features(qvgtoolkit INTERFACE cxx_std_11)
  if(NOT BUILD_SHARED_LIBS)
    # A program linked by the C compiler (a project of C alone) needs the C++
    # run-time library of the static toolkit, as qvg.pc gives it.
    target_link_libraries(qvgtoolkit INTERFACE
      "$<$<NOT:$<LINK_LANGUAGE:CXX>>:stdc++>" "$<$<NOT:$<LINK_LANGUAGE:CXX>>:m>")
  endif()

  set(finddependencies "")
  set(pcmodules "")
  foreach(dependency IN LISTS QVG_TOOLKIT_DEPENDENCIES)
    separate_arguments(dependency)
    list(GET dependency 0 package)
    list(GET dependency 1 target)
    list(GET dependency 2 module)
    find_package(${package} REQUIRED)
    target_link_libraries(qvgtoolkit PRIVATE ${target})
    string(APPEND finddependencies "find_dependency(${package})\n")
    string(APPEND pcmodules " ${module}")
  endforeach()
  if(NOT EMSCRIPTEN AND NOT WIN32)  # the Windows build has no music libraries yet
    find_package(PkgConfig REQUIRED)
    list(JOIN QVG_TOOLKIT_PKGCONFIG_DEPENDENCIES " " modules)
    pkg_check_modules(QVG_PKGCONFIG_DEPENDENCIES REQUIRED IMPORTED_TARGET ${QVG_TOOLKIT_PKGCONFIG_DEPENDENCIES})
    target_link_libraries(qvgtoolkit PRIVATE PkgConfig::QVG_PKGCONFIG_DEPENDENCIES)
    string(APPEND finddependencies "find_dependency(PkgConfig)\n"
           "pkg_check_modules(QVG_PKGCONFIG_DEPENDENCIES REQUIRED IMPORTED_TARGET ${modules})\n")
    string(APPEND pcmodules " ${modules}")
  endif()

  install(TARGETS qvgtoolkit EXPORT QVGTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/QVG)
  install(EXPORT QVGTargets NAMESPACE QVG:: DESTINATION ${cmakedir})
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/package/QVGConfig.cmake @ONLY CONTENT
"# QVG::toolkit, with the packages it links against.
include(CMakeFindDependencyMacro)
${finddependencies}include(\"\${CMAKE_CURRENT_LIST_DIR}/QVGTargets.cmake\")
")
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/QVGConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/package/QVGConfig.cmake ${PROJECT_BINARY_DIR}/package/QVGConfigVersion.cmake
    DESTINATION ${cmakedir})

  # A static toolkit brings its dependencies and the C++ run-time library to
  # every program; a shared one carries them itself.
  set(pkgdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  file(RELATIVE_PATH toprefix ${CMAKE_INSTALL_PREFIX}/${pkgdir} ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" toprefix ${toprefix})
  if(BUILD_SHARED_LIBS)
    set(requires "Requires.private:${pcmodules}")
    set(libs "-L\${libdir} -lqvg")
  else()
    set(requires "Requires:${pcmodules}")
    set(libs "-L\${libdir} -lqvg -lstdc++ -lm")
  endif()
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/package/qvg.pc @ONLY CONTENT
"prefix=\${pcfiledir}/${toprefix}
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}

Name: qvg
Description: 320 x 200, 256-colour graphics toolkit, with blocks, sprites, fonts and data libraries
Version: ${PROJECT_VERSION}
${requires}
Cflags: -I\${includedir}
Libs: ${libs}
")
  install(FILES ${PROJECT_BINARY_DIR}/package/qvg.pc DESTINATION ${pkgdir})
endfunction()
