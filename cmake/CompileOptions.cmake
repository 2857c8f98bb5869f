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
# Fuzz builds: every library of ours carries the coverage, address and undefined-behaviour
# instrumentation libFuzzer needs (undefined behaviour ends the run, so the fuzzer keeps the
# input); the fuzz executables add the fuzzer's main when they link.
if(KORVANE_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(korvane_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(korvane_options INTERFACE -fsanitize=address,undefined)
endif()
if(KORVANE_SANITIZE)
  # A finding ends the program, so the test that caused it fails instead of printing and passing.
  target_compile_options(korvane_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  target_link_options(korvane_options INTERFACE -fsanitize=address,undefined)
endif()

# korvane_library(NAME [INTERFACE] SOURCES ... [LINKS ...]): one static library per source folder
# (INTERFACE: a header-only library).
#
# Each library gets its own include root in the build tree that holds only its own headers, as
# links under the folder's name (<root>/app/inifile.h -> src/app/inifile.h), and no src/ root is
# on any path. Code includes "app/inifile.h" as before, but a library reaches only the headers of
# itself and of what it links, so an include of a higher layer fails to compile. A sub-folder
# with its own CMakeLists.txt (app/ui) is a library of its own and is left out of its parent's
# root. The headers are globbed so that one added later is linked at the next build.
function(korvane_library name)
  cmake_parse_arguments(ARG "INTERFACE" "" "SOURCES;LINKS" ${ARGN})
  korvane_include_root(${name} root)
  if(ARG_INTERFACE)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${root}")
    target_link_libraries(${name} INTERFACE korvane_options ${ARG_LINKS})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${root}")
    target_link_libraries(${name} PUBLIC korvane_options ${ARG_LINKS})
  endif()
endfunction()

# korvane_include_root(NAME OUT_VAR): builds the include root of the library NAME defined in the
# current source folder and sets OUT_VAR to it.
function(korvane_include_root name out_var)
  set(src_root "${PROJECT_SOURCE_DIR}/src")
  file(RELATIVE_PATH folder "${src_root}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(root "${PROJECT_BINARY_DIR}/include/${name}")

  file(GLOB_RECURSE sub_libraries LIST_DIRECTORIES false RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
    CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  file(GLOB_RECURSE headers LIST_DIRECTORIES false RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
    CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(sub IN LISTS sub_libraries)
    get_filename_component(sub_dir "${sub}" DIRECTORY)
    list(FILTER headers EXCLUDE REGEX "^${sub_dir}/")
  endforeach()

  file(REMOVE_RECURSE "${root}")
  foreach(header IN LISTS headers)
    get_filename_component(header_dir "${root}/${folder}/${header}" DIRECTORY)
    file(MAKE_DIRECTORY "${header_dir}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${header}" "${root}/${folder}/${header}" SYMBOLIC)
  endforeach()
  file(MAKE_DIRECTORY "${root}/${folder}")
  set(${out_var} "${root}" PARENT_SCOPE)
endfunction()
