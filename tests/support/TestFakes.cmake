# The fakes that the tests and the benchmarks share, header-only on the include root tests/
# ("support/enginefakes.h"). Included by tests/support and by bench, whichever comes first, so the
# benchmarks have them in a build without tests too.
#   korvane_testfakes    the engine's rows, hooks, cancel, script host and metadata; the rename run's
#                        rows, questions and Escape (its questions fail a test, hence GoogleTest);
#                        SwitchPanelsOff, the criteria with every panel off
#   korvane_uitestfakes  the file list's column layout store and the desktop launcher
include_guard(GLOBAL)
find_package(GTest REQUIRED)

add_library(korvane_testfakes INTERFACE
  "${CMAKE_CURRENT_LIST_DIR}/enginefakes.h"
  "${CMAKE_CURRENT_LIST_DIR}/renamerunfakes.h"
  "${CMAKE_CURRENT_LIST_DIR}/switchpanelsoff.h")
target_include_directories(korvane_testfakes INTERFACE "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(korvane_testfakes INTERFACE korvane_engine GTest::gtest)

if(KORVANE_BUILD_UI)
  add_library(korvane_uitestfakes INTERFACE
    "${CMAKE_CURRENT_LIST_DIR}/memorylayoutstore.h"
    "${CMAKE_CURRENT_LIST_DIR}/recordinglauncher.h")
  target_include_directories(korvane_uitestfakes INTERFACE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(korvane_uitestfakes INTERFACE korvane_filelistui)
endif()
