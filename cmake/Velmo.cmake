# Helpers that give every folder the same shape: one static library, one test program, benchmarks.

# velmo_library(<name> SOURCES ... [DEPS ...]) -> static library velmo_<name>
function(velmo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_library(velmo_${name} STATIC ${ARG_SOURCES})
  target_include_directories(velmo_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(velmo_${name} PUBLIC ${ARG_DEPS})
endfunction()

# velmo_test(<name> SOURCES ... [DEPS ...]) -> test program velmo_<name>_tests registered with CTest
function(velmo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(velmo_${name}_tests ${ARG_SOURCES})
  target_include_directories(velmo_${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(velmo_${name}_tests PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(velmo_${name}_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VELMO_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# velmo_bench(<name> SOURCES ... [DEPS ...]) -> build/<type>/bench/<name>_bench
function(velmo_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name}_bench ${ARG_SOURCES})
  target_link_libraries(${name}_bench PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
  set_target_properties(${name}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
