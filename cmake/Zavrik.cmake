# Shared build helpers.

# -Wrestrict: GCC 12 reports false positives in std::string concatenation at -O3 (GCC bug 105329).
set(ZAVRIK_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

add_library(zavrik_options INTERFACE)
target_compile_options(zavrik_options INTERFACE ${ZAVRIK_WARNINGS})
target_include_directories(zavrik_options INTERFACE "${CMAKE_SOURCE_DIR}/src")
# float-cast-overflow: a double or float converted to a type that cannot hold it (GCC leaves it out
# of "undefined").
if(ZAVRIK_SANITIZE)
  target_compile_options(zavrik_options INTERFACE -fsanitize=address,undefined,float-cast-overflow
                                                  -fno-omit-frame-pointer
                                                  -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(zavrik_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()

# libFuzzer targets (tests/fuzz): clang only. Every library gets the fuzzer's coverage hooks; the
# targets themselves link the fuzzer's main. clang 14 cannot place the function-type check's data
# beside the coverage tables ("Cannot represent a difference across sections"), so that one check
# is off here.
option(ZAVRIK_FUZZ "Build the libFuzzer targets of the data readers (clang)" OFF)
if(ZAVRIK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZAVRIK_FUZZ needs clang (configure with the fuzz preset)")
  endif()
  target_compile_options(zavrik_options INTERFACE -fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()
target_compile_definitions(zavrik_options INTERFACE
  $<$<CONFIG:Debug>:ZAVRIK_DEVELOPMENT=1>)

# zavrik_library(NAME DIR <folder under src> [DEPS targets...])
# Builds every .cpp directly in the folder (and its detail/ subfolder) into a static library.
function(zavrik_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/src/${ARG_DIR}/*.cpp"
       "${CMAKE_SOURCE_DIR}/src/${ARG_DIR}/detail/*.cpp")
  add_library(${name} STATIC ${srcs})
  # No asset path is compiled into the game: it finds its assets at run time (engine/Resources.h).
  target_link_libraries(${name} PUBLIC zavrik_options ${ARG_DEPS})
endfunction()

# zavrik_test(NAME DIR <folder under tests> DEPS targets...)
# One GoogleTest executable per test folder; every .cpp in it is part of it.
# LOCK names a resource the suite's tests hold one at a time (the window tests share one display
# server and one GL driver: run concurrently under a loaded machine they starve each other).
function(zavrik_test name)
  cmake_parse_arguments(ARG "" "DIR;LOCK" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${ARG_DIR}/*.cpp")
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE zavrik_options ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE
    ZAVRIK_ASSET_DIR="${ZAVRIK_ASSET_DIR}"
    ZAVRIK_GEN_ASSET_DIR="${ZAVRIK_GEN_ASSET_DIR}"
    ZAVRIK_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    ZAVRIK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(ARG_LOCK)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ZAVRIK_TEST=1"
                         RESOURCE_LOCK ${ARG_LOCK})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ZAVRIK_TEST=1")
  endif()
endfunction()

# zavrik_bench(NAME SOURCES... DEPS targets...)
function(zavrik_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zavrik_options ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
