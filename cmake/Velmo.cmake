# Helpers that give every folder the same shape: one static library, one test program, benchmarks.

# velmo_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...]) -> static library velmo_<name>
# DEPS are what the library's headers include, so its users need them too; PRIVATE_DEPS are
# what only its sources use.
function(velmo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(velmo_${name} STATIC ${ARG_SOURCES})
  target_include_directories(velmo_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(velmo_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# velmo_test(<name> SOURCES ... [DEPS ...] [SHARDS n]) -> test program velmo_<name>_tests
# The program is registered with CTest as a whole (or as n shards that GoogleTest splits between
# them), not one process per test: start-up under the sanitizers costs far more than most tests.
# A failing entry prints its GoogleTest output, which names the failed tests.
function(velmo_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  set(program velmo_${name}_tests)
  add_executable(${program} ${ARG_SOURCES})
  target_link_libraries(${program} PRIVATE ${ARG_DEPS} velmo_test_main)
  # Not position-independent: a sanitizer test program then starts without millions of
  # relocations, which matters for the tests that start copies of it.
  target_link_options(${program} PRIVATE -no-pie)
  add_dependencies(velmo_all_tests ${program})
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    if(ARG_SHARDS EQUAL 1)
      set(entry ${program})
    else()
      math(EXPR shown "${index} + 1")
      set(entry ${program}:${shown}/${ARG_SHARDS})
    endif()
    add_test(NAME ${entry} COMMAND ${program})
    set_tests_properties(${entry} PROPERTIES ENVIRONMENT
      "VELMO_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# velmo_bench(<name> SOURCES ... [DEPS ...]) -> build/<type>/bench/<name>_bench
function(velmo_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  # Built by `make bench` and the Release check (target `benchmarks`), not with the tests.
  add_executable(${name}_bench EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_link_libraries(${name}_bench PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
  add_dependencies(benchmarks ${name}_bench)
  set_target_properties(${name}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
