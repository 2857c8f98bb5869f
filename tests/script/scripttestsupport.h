#pragma once

#include "engine/engineinterfaces.h"
#include "engine/scriptfileinfo.h"
#include "script/scriptengine.h"
#include "script/scriptrun.h"
#include "script/scriptservices.h"

#include <QFileInfo>
#include <QString>

#include <functional>

#include <gtest/gtest.h>

/// What one run gave.
struct ScriptOutcome
{
    bool ok = false;
    bool value = false;
    QString name;
    QString ext;
    QString location;
    QString error;
};

/// Starts the engine once for the test program and clears the services before every test.
class ScriptTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartScriptEngine()); }
    void SetUp() override
    {
        ScriptHostServices services;
        // The parent of the staged "js" folder plays the program's folder.
        services.programFolder = QFileInfo(QStringLiteral(KORVANE_JS_STAGE_DIR)).path() + u'/';
        SetScriptHostServices(services);
    }
    void TearDown() override { SetScriptHostServices({}); }

    /// Changes the services the script functions use for this test.
    static void UseServices(const std::function<void(ScriptHostServices&)>& change)
    {
        ScriptHostServices services = GetScriptHostServices();
        change(services);
        SetScriptHostServices(services);
    }

    /// A file "name.ext" in "/photos/2023" with the counter 1.
    static ScriptFileInfo File(const QString& name = QStringLiteral("IMG_01"),
                               const QString& ext = QStringLiteral(".jpg"),
                               const QString& folder = QStringLiteral("/photos/2023"))
    {
        ScriptFileInfo info;
        info.name = name;
        info.origName = name;
        info.ext = ext;
        info.origExt = ext;
        info.folder = folder;
        info.counter = 1;
        return info;
    }

    /// Runs `script` for `info` in a batch of its own, compiled by the run.
    static ScriptOutcome Run(const QString& script, const ScriptFileInfo& info = File())
    {
        CScriptBatch batch;
        return RunIn(batch, script, info);
    }

    static ScriptOutcome RunIn(CScriptBatch& batch, const QString& script, const ScriptFileInfo& info = File())
    {
        EXPECT_TRUE(batch.IsOpen()) << batch.Error().toStdString();
        ScriptOutcome outcome;
        outcome.ok = RenameFileByScript(script, info, outcome.name, outcome.ext, outcome.location, outcome.error,
                                        &outcome.value);
        return outcome;
    }
};
