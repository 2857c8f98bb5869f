#pragma once

#include "app/processglobals.h"
#include "app/settingsfixture.h"
#include "controls/grabpicture.h"
#include "theme/skin.h"
#include "theme/thememanager.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

/// A temporary folder with its own settings store for each dialog test.
class DialogTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // The skin, the light theme and the program's style as the start-up installs them.
        GetSkin().Clear();
        GetSkin().LoadDefaults();
        ApplyThemeGlobals(false);
        CThemeManager::Instance().Install();
    }
    void TearDown() override
    {
        CThemeManager::Instance().SetDarkMode(false);
        SettingsTest::TearDown();
    }

    /// Calls `act` with the next modal dialog of type D as soon as it shows (polling the event
    /// loop), so that a test can answer a dialog that its code runs with exec().
    template <typename D>
    static void WhenShown(std::function<void(D&)> act)
    {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        });
        timer->start();
    }
};
