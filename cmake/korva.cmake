# Helpers that keep each folder's CMakeLists.txt to a line or two.

# korva_library(name [DEPS targets...] [PRIVATE_DEPS targets...])
# A static library from every .cpp below the calling folder. Headers are
# included from the tree's root: #include "data/archive.h". Each library
# gets a link check (cmake/link_check.cmake).
function(korva_library name)
  cmake_parse_arguments(K "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex ${K_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${K_DEPS} PRIVATE ${K_PRIVATE_DEPS})
  set_property(GLOBAL APPEND PROPERTY korva_libraries ${name})   # for its link check
endfunction()

# korva_program(name [DEPS targets...]): a program from every .cpp of the folder.
# Every program is placed in <build>/bin/, beside the sample data it reads.
function(korva_program name)
  cmake_parse_arguments(K "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${K_DEPS})
endfunction()

# korva_test(name [DEPS targets...]): one GoogleTest program from every .cpp of
# the calling test folder, its cases registered with ctest one by one.
# GoogleTest (with the test-world kit, for the programs that link it) comes
# precompiled (tests/CMakeLists.txt).
function(korva_test name)
  cmake_parse_arguments(K "" "" "DEPS" ${ARGN})
  if(KORVA_FUZZ)
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${K_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(world_kit IN_LIST K_DEPS)
    target_precompile_headers(${name} REUSE_FROM test_pch_kit)
  else()
    target_precompile_headers(${name} REUSE_FROM test_pch_gtest)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KORVA_HOST=headless" FIXTURES_SETUP ${name}.cases)
  # The whole program once more in one process, its cases shuffled: state
  # that one case leaves behind then fails another. It runs after the
  # program's own cases, so that no case meets a copy of itself running
  # at the same time (files and folders a case names).
  add_test(NAME ${name}.shuffled COMMAND ${name} --gtest_shuffle --gtest_random_seed=1)
  set_tests_properties(${name}.shuffled PROPERTIES ENVIRONMENT "KORVA_HOST=headless"
                       FIXTURES_REQUIRED ${name}.cases)
endfunction()

# korva_bench(name source [DEPS targets...])
function(korva_bench name source)
  cmake_parse_arguments(K "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${K_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
