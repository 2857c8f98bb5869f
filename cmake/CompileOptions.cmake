# korvane_options: the language level and warning set every target of ours carries.
# Qt, Boost and the other libraries come in through system include paths, so only our code
# is held to these warnings.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

option(KORVANE_WERROR "Treat warnings as errors" OFF)
option(KORVANE_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)

add_library(korvane_options INTERFACE)
target_compile_features(korvane_options INTERFACE cxx_std_20)
target_compile_options(korvane_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor)
target_compile_definitions(korvane_options INTERFACE QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
if(KORVANE_WERROR)
  target_compile_options(korvane_options INTERFACE -Werror)
endif()
# Fuzz builds: every library of ours carries the coverage and address instrumentation libFuzzer
# needs; the fuzz executables add the fuzzer's main when they link.
if(KORVANE_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(korvane_options INTERFACE -fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
  target_link_options(korvane_options INTERFACE -fsanitize=address)
endif()
if(KORVANE_SANITIZE)
  target_compile_options(korvane_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(korvane_options INTERFACE -fsanitize=address,undefined)
endif()

# korvane_library(NAME SOURCES ... [LINKS ...]): one static library per source folder.
function(korvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC korvane_options ${ARG_LINKS})
endfunction()
