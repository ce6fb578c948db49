# On Windows the toolkit comes both ways from one build: the static libqvg.a
# and libqvg.dll with its import library libqvg.dll.a, made of the same
# objects (Windows code needs no separate position-independent build).
function(qvg_windows_toolkit_dll)
  if(BUILD_SHARED_LIBS)
    return()  # the toolkit is the DLL already
  endif()
  set(objects)
  foreach(part IN LISTS QVG_TOOLKIT_PARTS)
    list(APPEND objects $<TARGET_OBJECTS:${part}>)
  endforeach()
  add_library(qvgtoolkit_dll SHARED ${objects})
  set_target_properties(qvgtoolkit_dll PROPERTIES OUTPUT_NAME qvg LINKER_LANGUAGE CXX)
  add_dependencies(qvgtoolkit_dll qvg_headers)
  foreach(dependency IN LISTS QVG_TOOLKIT_DEPENDENCIES)
    separate_arguments(dependency)
    list(GET dependency 1 target)
    target_link_libraries(qvgtoolkit_dll PRIVATE ${target})
  endforeach()
  install(TARGETS qvgtoolkit_dll RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()
