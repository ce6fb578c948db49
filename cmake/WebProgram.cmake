# qvg_add_web_program(NAME SOURCES file... [DATA file...] [ARGS arg...]
#                     [LIBRARIES target...] [OUTPUT_DIRECTORY dir])
#
# Builds a toolkit program (under emcmake) into its own web page: NAME.html,
# NAME.js and NAME.wasm, with NAME.data beside them when DATA names files.
# DATA's files are put in the program's folder under their own names; ARGS
# are its arguments unless the page's address gives others (?arg=...&arg=...).
# The same program runs unchanged: its loop waits for retraces and keys as on
# the desktop (Asyncify).
#
# In the source tree the function builds on the tree's own libraries; the
# installed package (find_package(qvg-web)) sets QVG_WEB_LIBRARIES and
# QVG_WEB_FILES to its installed ones before including this file.
if(NOT DEFINED QVG_WEB_LIBRARIES)
  set(QVG_WEB_LIBRARIES toolkit platform_web)
endif()
if(NOT DEFINED QVG_WEB_FILES)
  set(QVG_WEB_FILES ${CMAKE_CURRENT_LIST_DIR}/../platform/web)
endif()
get_filename_component(QVG_WEB_FILES ${QVG_WEB_FILES} ABSOLUTE)

function(qvg_add_web_program name)
  cmake_parse_arguments(W "" "OUTPUT_DIRECTORY" "SOURCES;DATA;ARGS;LIBRARIES" ${ARGN})
  if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "qvg_add_web_program(${name}): configure with emcmake to build web pages")
  endif()
  add_executable(${name} ${W_SOURCES})
  target_link_libraries(${name} PRIVATE ${W_LIBRARIES} ${QVG_WEB_LIBRARIES})
  # The toolkit is C++: a program of C alone links as C++ too.
  set_target_properties(${name} PROPERTIES SUFFIX .html LINKER_LANGUAGE CXX)
  if(W_OUTPUT_DIRECTORY)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${W_OUTPUT_DIRECTORY})
  endif()

  set(QVG_WEB_TITLE ${name})
  set(shell ${CMAKE_CURRENT_BINARY_DIR}/${name}-shell.html)
  configure_file(${QVG_WEB_FILES}/shell.html ${shell} @ONLY)
  set(arguments "")
  foreach(argument IN LISTS W_ARGS)
    string(REPLACE "\\" "\\\\" argument "${argument}")
    string(REPLACE "\"" "\\\"" argument "${argument}")
    list(APPEND arguments "\"${argument}\"")
  endforeach()
  list(JOIN arguments ", " arguments)
  set(argumentsjs ${CMAKE_CURRENT_BINARY_DIR}/${name}-arguments.js)
  file(CONFIGURE OUTPUT ${argumentsjs} CONTENT "Module.thisProgram = '${name}';\nModule.qvgarguments = [${arguments}];\n")

  set(depends ${shell} ${argumentsjs} ${QVG_WEB_FILES}/runtime.js)
  set(options)
  foreach(file IN LISTS W_DATA)
    get_filename_component(path ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(base ${file} NAME)
    list(APPEND options "SHELL:--preload-file ${path}@/${base}")
    list(APPEND depends ${path})
  endforeach()
  # The data may be made by this directory's custom commands: the link waits for them.
  add_custom_target(${name}_web_files DEPENDS ${depends})
  add_dependencies(${name} ${name}_web_files)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${depends})
  target_link_options(${name} PRIVATE
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
    -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=FS,callMain -sMINIFY_HTML=0
    "SHELL:--shell-file ${shell}" "SHELL:--pre-js ${argumentsjs}" "SHELL:--pre-js ${QVG_WEB_FILES}/runtime.js"
    ${options})
endfunction()
