#pragma once

#include "support/mainwindowfixture.h"

#include "app/syregkey.h"
#include "engine/engineinterfaces.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/shelllistctrl.h"
#include "platform/settingsstore.h"

#include <gtest/gtest.h>

#include <QTest>

/// The shared main window, made at set-up and started at 1400 x 900 on a folder.
class MainWindowTest : public MainWindowFixture
{
protected:
    using MainWindowFixture::StartOn;
    void StartOn(const QString& path) { StartOn(QStringList{path}, QSize(1400, 900)); }
};
