# Fails when a test waits a fixed time: a bare QTest::qWait( or qSleep(, a QThread sleep, a
# std::this_thread sleep or a C sleep (sleep, usleep, nanosleep) under ROOT. Tests wait for a
# condition (QTRY_*, QSignalSpy::wait, support/waitfor.h); a line where time itself is what is
# tested says so with "// unavoidable-wait: <reason>" and is let through.
#   cmake -DROOT=<tests folder> -P CheckTestWaits.cmake
if(NOT ROOT)
  message(FATAL_ERROR "CheckTestWaits.cmake needs -DROOT=<folder>")
endif()
execute_process(
  COMMAND grep -rnE --include=*.cpp --include=*.h
          "\\bq(Wait|Sleep)\\(|QThread::(u|m)?sleep\\(|this_thread::sleep_(for|until)\\(|(^|[^_[:alnum:]])(u|nano)?sleep\\("
          "${ROOT}"
  OUTPUT_VARIABLE found
  RESULT_VARIABLE status)
# grep answers 1 when nothing matched; anything above that is an error of its own.
if(status GREATER 1)
  message(FATAL_ERROR "CheckTestWaits.cmake: grep failed (${status})")
endif()
string(REGEX REPLACE "[^\n]*unavoidable-wait:[^\n]*\n" "" found "${found}")
if(NOT found STREQUAL "")
  # The lines as grep gave them (a FATAL_ERROR text would be rewrapped).
  message(NOTICE "${found}")
  message(FATAL_ERROR "A test waits a fixed time (the lines above); wait for a condition instead (QTRY_*, "
                      "QSignalSpy::wait, support/waitfor.h), or mark the line \"// unavoidable-wait: <reason>\".")
endif()
