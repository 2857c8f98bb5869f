#pragma once

// Waiting for asynchronous results inside GoogleTest bodies. QTest's QTRY macros only return from
// the test when they time out (they fail a QTest run, not a GoogleTest one), so a check that never
// came true would pass; these fail the test instead. The EXPECT_ forms go on after a failure, the
// ASSERT_ forms return from the function (as a QTRY macro does), for a check that what follows
// needs. Needs Qt6::Test.

#include <gtest/gtest.h>

#include <QTest>

/// Runs the event loop until `condition` holds (at most `timeoutMs`), then expects it.
#define EXPECT_SOON_WITH_TIMEOUT(condition, timeoutMs)                                                                 \
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, timeoutMs)) << "never became true: " #condition
#define EXPECT_SOON(condition) EXPECT_SOON_WITH_TIMEOUT(condition, 5000)
/// Runs the event loop until `actual` equals `expected` (at most five seconds), then expects it.
#define EXPECT_SOON_EQ(actual, expected)                                                                               \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, 5000);                                           \
        EXPECT_EQ(actual, expected);                                                                                   \
    } while (false)
/// Runs the event loop until `condition` holds (at most `timeoutMs`); a failure that returns when it
/// never does.
#define ASSERT_SOON_WITH_TIMEOUT(condition, timeoutMs)                                                                 \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, timeoutMs)) << "never became true: " #condition
#define ASSERT_SOON(condition) ASSERT_SOON_WITH_TIMEOUT(condition, 5000)
/// Runs the event loop until `actual` equals `expected` (at most `timeoutMs`); a failure that
/// returns when it never does.
#define ASSERT_SOON_EQ_WITH_TIMEOUT(actual, expected, timeoutMs)                                                       \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, timeoutMs);                                      \
        ASSERT_EQ(actual, expected);                                                                                   \
    } while (false)
#define ASSERT_SOON_EQ(actual, expected) ASSERT_SOON_EQ_WITH_TIMEOUT(actual, expected, 5000)
