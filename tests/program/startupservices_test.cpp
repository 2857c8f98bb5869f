#include "program/startupservices.h"

#include "app/crashhandler.h"
#include "app/processglobals.h"
#include "app/singleinstance.h"
#include "app/ui/appmessagebox.h"
#include "app/ui/customoccmanager.h"
#include "app/ui/desktopstate.h"
#include "filelist/filemetadatasource.h"
#include "script/scriptservices.h"
#include "theme/darkmode.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QImageWriter>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

namespace
{

/// The real start-up calls, with messages noted instead of shown.
class NotingServices : public CStartupServices
{
public:
    void ShowAppMessageBox(const QString& text) override { messages.append(text); }
    QStringList messages;
};

/// Runs the main window and closes it as soon as it is up.
void RunAndClose(CStartupServices& services)
{
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->close();
    });
    closer.start();
    services.RunMainDialog();
}

TEST(StartupServicesTest, WorkKeptForAfterTheFirstPaintRunsOnceWhileTheMainWindowShows)
{
    NotingServices services;
    QStringList seen;
    services.AfterFirstPaint([&seen] {
        const auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        seen << (dialog != nullptr && dialog->isVisible() ? QStringLiteral("shown") : QStringLiteral("not shown"));
    });
    // Closes the window once the work has run (or after a long while, so that a fault ends the test).
    QElapsedTimer waited;
    waited.start();
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (seen.isEmpty() && waited.elapsed() < 20000)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->close();
    });
    closer.start();
    services.RunMainDialog();
    EXPECT_EQ(seen, QStringList{QStringLiteral("shown")});
    services.RunAfterFirstPaintTasks();
    EXPECT_EQ(seen.size(), 1) << "the work runs once";
}

TEST(StartupServicesTest, TheLastRunsCrashIsAnnouncedOnceBeforeTheMainWindow)
{
    const CrashReportPaths paths = DefaultCrashReportPaths();
    QFile report(paths.report);
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.close();
    QFile marker(paths.report + QStringLiteral(".new"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("1");
    marker.close();

    NotingServices services;
    RunAndClose(services);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_TRUE(services.messages.first().contains(paths.report));
    RunAndClose(services);
    EXPECT_EQ(services.messages.size(), 1);
}

/// Answers every modal box that comes up with its OK button and notes its class and caption.
struct BoxAnswers
{
    QStringList boxes;
    QTimer timer;
    BoxAnswers()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // The program's box names its buttons by their ids; any other box is only closed.
            auto* ok = box->findChild<QPushButton*>(QStringLiteral("1"));
            boxes << QString::fromLatin1(box->metaObject()->className()) + QLatin1Char(' ') + box->windowTitle() +
                         (ok ? QString() : QStringLiteral(" without an OK button"));
            if (ok)
                ok->click();
            else
                box->reject();
        });
        timer.start(20);
    }
};

TEST(StartupServicesTest, MessagesOfTheStartAndOfTheLowerLayersUseTheProgramsBox)
{
    const bool dark = g_DarkMode;
    CStartupServices services;
    {
        BoxAnswers answers;
        services.ShowAppMessageBox(QStringLiteral("light"));
        g_DarkMode = true;
        services.ShowAppMessageBox(QStringLiteral("dark"));
        g_DarkMode = dark;
        EXPECT_EQ(answers.boxes, QStringList({QStringLiteral("QMessageBox Korvane"),
                                              QStringLiteral("CProgramMessageDialog Korvane")}));
    }

    // The start hands the box to the layers below it.
    AppMessageBox::Install(nullptr);
    RunAndClose(services);
    ASSERT_TRUE(AppMessageBox::IsInstalled());
    BoxAnswers answers;
    g_DarkMode = true;
    EXPECT_EQ(AppMessageBox::Show(nullptr, QStringLiteral("below"), AppMessageBox::kIconWarning), AppMessageBox::kIdOk);
    g_DarkMode = dark;
    EXPECT_EQ(answers.boxes, QStringList{QStringLiteral("CProgramMessageDialog Korvane")});
    AppMessageBox::Install(nullptr);
}

TEST(StartupServicesTest, AHandOverBringsTheMinimisedMainWindowBack)
{
    NotingServices services;
    ASSERT_EQ(services.ForwardToRunningInstance(), 1);
    bool restored = false;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->showMinimized();
        emit services.SingleInstance()->HandOverReceived({QStringLiteral("/here:"), QStringLiteral("/d/a.txt")});
        restored = !dialog->isMinimized() && dialog->isVisible();
        dialog->close();
    });
    driver.start();
    services.RunMainDialog();
    EXPECT_TRUE(restored);
}

TEST(StartupServicesTest, TheChosenDialogFontReachesEveryDialog)
{
    {
        NotingServices services;
        services.ApplyDialogFont({true, QStringLiteral("DejaVu Serif"), 11, 1});
        ASSERT_NE(services.FontManager(), nullptr);
        QDialog dialog;
        dialog.show();
        EXPECT_EQ(dialog.font().family(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(dialog.font().pointSize(), 12);
    }

    // The user's font switched off: dialogs keep their own.
    NotingServices off;
    off.ApplyDialogFont({false, QString(), 0, 2});
    QDialog plain;
    const QFont before = plain.font();
    plain.show();
    EXPECT_EQ(plain.font().family(), before.family());
    EXPECT_EQ(plain.font().pointSize(), before.pointSize());
}

TEST(StartupServicesTest, ScriptsReadFileMetadataThroughTheSharedSource)
{
    NotingServices services;
    services.StartScriptEngine();
    const ScriptHostServices scripts = GetScriptHostServices();
    EXPECT_EQ(scripts.metadata, SharedFileMetadataSource());
    EXPECT_EQ(scripts.listingMetadata, SharedFileMetadataSource());
    services.StopScriptEngine();
}

TEST(StartupServicesTest, TheUiThreadSeesEveryFontWhileTheWorkerIsStillReadingThem)
{
    NotingServices services;
    services.PreloadFonts();
    // Asked at once, while the worker may still be filling the database: the UI thread waits for
    // it and never sees a part of the list.
    const QStringList during = QFontDatabase::families();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_FALSE(during.isEmpty());
    EXPECT_EQ(during, QFontDatabase::families());
}

TEST(StartupServicesTest, ImagesOfEveryKindReadOnTheUiThreadOnceTheFormatsLoadedOnAWorker)
{
    NotingServices services;
    services.PreloadImageFormats();
    QThreadPool::globalInstance()->waitForDone();

    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    // Formats the toolkit reads itself and formats its plugins read; each written and read back on
    // the UI thread, the reader recognising the data by itself.
    for (const char* format : {"png", "jpg", "ico", "bmp"}) {
        SCOPED_TRACE(format);
        QByteArray bytes;
        QBuffer out(&bytes);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        QImageWriter writer(&out, format);
        ASSERT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
        out.close();

        QBuffer in(&bytes);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QImageReader reader(&in);
        EXPECT_EQ(reader.format(), QByteArray(format == QByteArray("jpg") ? "jpeg" : format));
        const QImage read = reader.read();
        ASSERT_FALSE(read.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(read.size(), picture.size());
        const QColor pixel = read.pixelColor(12, 8);
        EXPECT_NEAR(pixel.red(), 200, 8);
        EXPECT_NEAR(pixel.green(), 40, 8);
    }
}

TEST(StartupServicesTest, ThemeIconsAreFoundThroughInheritedThemesOnceTheIndexesWereReadOnAWorker)
{
    QTemporaryDir icons;
    ASSERT_TRUE(icons.isValid());
    // Two themes that inherit each other: the walk over the indexes must end, and the icon that only
    // the inherited theme has must be found.
    const auto writeTheme = [&icons](const QString& name, const QString& inherits) {
        QDir(icons.path()).mkpath(name + QStringLiteral("/16x16/apps"));
        QFile index(icons.filePath(name + QStringLiteral("/index.theme")));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write(QStringLiteral("[Icon Theme]\nName=%1\nInherits=%2\nDirectories=16x16/apps\n\n"
                                   "[16x16/apps]\nSize=16\nType=Fixed\n")
                        .arg(name, inherits)
                        .toUtf8());
    };
    writeTheme(QStringLiteral("kvn-first"), QStringLiteral("kvn-second"));
    writeTheme(QStringLiteral("kvn-second"), QStringLiteral("kvn-first"));
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(icons.filePath(QStringLiteral("kvn-second/16x16/apps/kvn-only-second.png"))));

    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({icons.path()});
    QIcon::setThemeName(QStringLiteral("kvn-first"));
    {
        NotingServices services;
        services.PreloadIconThemes();
        const QIcon icon = QIcon::fromTheme(QStringLiteral("kvn-only-second"));
        EXPECT_FALSE(icon.isNull());
        EXPECT_EQ(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
        EXPECT_TRUE(QIcon::fromTheme(QStringLiteral("kvn-in-no-theme")).isNull());
        // The indexes are let go once the window has shown.
        services.RunAfterFirstPaintTasks();
    }
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

} // namespace

TEST(StartupServicesTest, TheDesktopAppearanceReadAheadGivesTheAnswersAskedDirectly)
{
    const bool contrast = IsHighContrastOn();
    const bool dark = IsWindowsAppsDark();
    NotingServices services;
    services.PreloadDesktopAppearance();
    // Asked twice each: the answers read ahead serve the first questions, the desktop the next.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(services.IsHighContrast(), contrast);
        EXPECT_EQ(services.IsWindowsAppsDark(), dark);
    }
}
