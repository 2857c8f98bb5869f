# korvane_gtest(NAME [GUI] [RESOURCE_LOCK LOCK] SOURCES ... LINKS ...): one GoogleTest executable,
#   its tests discovered by CTest. Its main sandboxes HOME and the XDG folders and makes a
#   QCoreApplication (GUI: a QApplication on the offscreen platform). RESOURCE_LOCK keeps its tests
#   from running beside other tests that hold the same lock (a machine-wide store, say).
# korvane_qtest(NAME SOURCES ... LINKS ...): one QTest executable (widgets), run offscreen.
find_package(GTest REQUIRED)
include(GoogleTest)

# Every test executable is built after a look through tests/ for fixed-time waits (a bare qWait( or
# qSleep( not marked "// unavoidable-wait: <reason>"); one found fails the build and names its lines.
add_custom_target(korvane_test_waits
  COMMAND "${CMAKE_COMMAND}" "-DROOT=${PROJECT_SOURCE_DIR}/tests" -P "${CMAKE_CURRENT_LIST_DIR}/CheckTestWaits.cmake"
  COMMENT "Looking for fixed-time waits in tests/"
  VERBATIM)

function(korvane_gtest name)
  cmake_parse_arguments(ARG "GUI" "RESOURCE_LOCK" "SOURCES;LINKS" ${ARGN})
  # The test main is compiled into every executable, so a test executable always has a source
  # even while its test files are still being added with target_sources().
  add_executable(${name} "${PROJECT_SOURCE_DIR}/tests/support/testmain.cpp" ${ARG_SOURCES})
  if(ARG_GUI)
    target_compile_definitions(${name} PRIVATE KORVANE_TEST_GUI)
    target_link_libraries(${name} PRIVATE Qt6::Widgets)
  endif()
  target_link_libraries(${name} PRIVATE korvane_options korvane_testsupport GTest::gtest GTest::gmock ${ARG_LINKS})
  target_compile_options(${name} PRIVATE -include "${PROJECT_SOURCE_DIR}/tests/support/printers.h")
  add_dependencies(${name} korvane_test_waits)
  # The sample files, by absolute path: a compiler cache may hand the compiler relative source
  # paths, so __FILE__ cannot be relied on to find them.
  target_compile_definitions(${name} PRIVATE KORVANE_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  set(lock)
  if(ARG_RESOURCE_LOCK)
    set(lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 ${lock})
endfunction()

function(korvane_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE korvane_options korvane_testsupport Qt6::Test ${ARG_LINKS})
  add_dependencies(${name} korvane_test_waits)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
