# qvg_add_fuzzer(NAME <name> SOURCES <files> LIBS <targets> CORPUS <seed dir> [SECONDS <n>])
#
# With clang in a sanitizer build the target is a libFuzzer binary and its test
# fuzzes for SECONDS (default 15) from the seed corpus. Elsewhere the same entry
# point is linked with a replay driver and its test runs every seed once.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND QVG_SANITIZE)
  set(QVG_LIBFUZZER ON)
else()
  set(QVG_LIBFUZZER OFF)
endif()

function(qvg_add_fuzzer)
  cmake_parse_arguments(FZ "" "NAME;CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT FZ_SECONDS)
    set(FZ_SECONDS 15)
  endif()
  add_executable(${FZ_NAME} ${FZ_SOURCES})
  target_link_libraries(${FZ_NAME} PRIVATE ${FZ_LIBS})
  if(QVG_LIBFUZZER)
    target_compile_options(${FZ_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${FZ_NAME} PRIVATE -fsanitize=fuzzer)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${FZ_NAME}-corpus)
    file(MAKE_DIRECTORY ${work})
    add_test(NAME ${FZ_NAME}
             COMMAND ${FZ_NAME} -max_total_time=${FZ_SECONDS} -rss_limit_mb=2048 -print_final_stats=1
                     ${work} ${FZ_CORPUS})
  else()
    target_sources(${FZ_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/replay.cpp)
    add_test(NAME ${FZ_NAME} COMMAND ${FZ_NAME} ${FZ_CORPUS})
  endif()
endfunction()
