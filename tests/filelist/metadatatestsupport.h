#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <ctime>

/// Runs each test with the local time of a fixed zone (UTC unless a test switches), restored after.
class LocalZoneTest : public ::testing::Test
{
protected:
    void SetUp() override { SetZone("UTC"); }
    void TearDown() override
    {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }
    void SetZone(const char* zone)
    {
        qputenv("TZ", zone);
        tzset();
    }
    /// Seconds since 1970 of a UTC wall-clock time.
    static qint64 Utc(int y, int mo, int d, int h, int mi, int s)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toSecsSinceEpoch();
    }

    bool m_hadTz = qEnvironmentVariableIsSet("TZ");
    QByteArray m_savedTz = qgetenv("TZ");
};
