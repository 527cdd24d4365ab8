# Helpers shared by every folder's CMakeLists.txt.

function(project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
  # GCC 12 reports -Wrestrict falsely inside std::string's own concatenation
  # at -O3 (Release builds); later compilers do not.
  target_compile_options(${target} PRIVATE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
endfunction()

# project_library(NAME [DEPS libs...] [TEST_DEPS libs...] [FOLDERS subfolders...])
# One static library from the folder's *.cpp files (tests and main.cpp left out)
# and, when the folder has *_test.cpp files, one GoogleTest executable for them.
# FOLDERS names subfolders whose files belong to the same library: rooms of
# the folder that sit above the rest of it, which the include check
# (scripts/check_includes.py) keeps apart rather than the linker.
function(project_library name)
  cmake_parse_arguments(A "" "" "DEPS;TEST_DEPS;FOLDERS" ${ARGN})
  set(folders ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(folder IN LISTS A_FOLDERS)
    list(APPEND folders ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  endforeach()
  list(TRANSFORM folders APPEND /*.cpp OUTPUT_VARIABLE patterns)
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "_fuzz\\.cpp$")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  project_warnings(${name})

  list(TRANSFORM folders APPEND /*_test.cpp OUTPUT_VARIABLE test_patterns)
  file(GLOB tests CONFIGURE_DEPENDS ${test_patterns})
  if(tests)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} ${A_TEST_DEPS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name}_tests PRIVATE
      PROJECT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      SHARED_DATA_DIR="${PROJECT_SOURCE_DIR}/../shared/data/real")
    project_warnings(${name}_tests)
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
endfunction()

# project_benchmark(NAME SOURCE libs...): a Google Benchmark executable.
function(project_benchmark name source)
  find_package(benchmark REQUIRED)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE PROJECT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  project_warnings(${name})
endfunction()
