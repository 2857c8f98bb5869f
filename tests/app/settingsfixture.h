#pragma once

#include "app/counters.h"
#include "app/preferences.h"
#include "support/tempdirtest.h"

#include <QSettings>

/// A temporary folder that holds the user's and the machine's settings files for one test, with
/// the preferences table built and the counter cache empty.
class SettingsTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, PathOf(QStringLiteral("user")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, PathOf(QStringLiteral("machine")));
        BuildPreferenceTable();
        ClearCounterCache();
    }

    void TearDown() override
    {
        ClearCounterCache();
        ClearPreferenceTable();
    }

    /// The user's settings file of the program.
    QString UserSettingsFile() const { return PathOf(QStringLiteral("user/Ostrel Software/Korvane.conf")); }
};
