#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QLocale>

#include <ctime>

/// Runs each test in a fixed time zone (Europe/Berlin: CET, CEST from the last Sunday of March to
/// the last Sunday of October) and a fixed locale, and restores both afterwards.
class TimeZoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_savedTz = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
        QLocale::setDefault(m_savedLocale);
    }

    bool m_hadTz = false;
    QByteArray m_savedTz;
    QLocale m_savedLocale;
};
