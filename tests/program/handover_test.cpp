// A second start of the real program hands its paths to the main window of this process.
#include "program/startupservices.h"

#include "app/shareddata.h"
#include "app/singleinstance.h"
#include "app/syregkey.h"
#include "filelist/filelistmodel.h"
#include "mainwnd/korvanedlg.h"
#include "platform/settingsstore.h"
#include "support/tempdirtest.h"

#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace
{

/// This process plays the running copy: its main window takes the hand-overs of the instance
/// store and socket the program uses.
class SecondStartTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        Platform::CSettingsKey::RemoveKeyTree(Platform::SettingsScope::User, GetSettingsKeyPath());
        InitSharedInstanceData();
        ASSERT_TRUE(g_SharedData.valid);
        m_running = std::make_unique<CSingleInstance>();
        ASSERT_EQ(m_running->ForwardToRunningInstance({}), 1);
        m_start = MakeDir(QStringLiteral("start"));
        m_dlg = std::make_unique<CKorvaneDlg>();
        m_dlg->SetSettingsPath(PathOf(QStringLiteral("config/Korvane.ini")));
        m_dlg->SetMessageBoxHook([](const QString&, unsigned) { return MessageBoxFlags::kIdOk; });
        m_dlg->Start({m_start});
        m_dlg->show();
        EXPECT_SOON_WITH_TIMEOUT(!m_dlg->IsListing(), 10000);
        ASSERT_TRUE(ReceiveHandOvers(*m_running, *m_dlg).Ok());
        // Connected after the window: a hand-over is counted once the window has taken it.
        QObject::connect(m_running.get(), &CSingleInstance::HandOverReceived, m_dlg.get(), [this] { ++m_handOvers; });
    }
    void TearDown() override
    {
        m_dlg.reset();
        m_running.reset();
        ReleaseSharedInstanceData();
    }

    /// Starts the program with `arguments` in `folder` and waits (with the event loop running,
    /// which answers it) until it has ended; returns its exit code.
    int RunSecondStart(const QStringList& arguments, const QString& folder = QString())
    {
        QProcess program;
        program.setWorkingDirectory(folder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        QSignalSpy finished(&program, &QProcess::finished);
        program.start(QStringLiteral(KORVANE_PROGRAM), arguments);
        EXPECT_TRUE(finished.wait(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        return program.exitCode();
    }
    /// Waits for the next hand-over to reach the window, then for the listing it started.
    void WaitForListing()
    {
        (void)QTest::qWaitFor([this] { return m_handOvers > m_handOversSeen; });
        m_handOversSeen = m_handOvers;
        EXPECT_SOON_WITH_TIMEOUT(!m_dlg->IsListing(), 10000);
        QCoreApplication::processEvents();
    }
    QStringList SelectedNames() const
    {
        QStringList names;
        for (const QModelIndex& index : m_dlg->List()->selectionModel()->selectedRows())
            names << m_dlg->Model().GetItemName(index.row());
        names.sort();
        return names;
    }
    QString PathBox() const { return m_dlg->findChild<QLineEdit*>(QStringLiteral("1288"))->text(); }

    QString m_start;
    std::unique_ptr<CSingleInstance> m_running;
    std::unique_ptr<CKorvaneDlg> m_dlg;
    int m_handOvers = 0;
    int m_handOversSeen = 0;
};

} // namespace

TEST(AbsoluteHereArgumentsTest, RelativePathsAreMadeWholeAndTheRestKept)
{
    const struct
    {
        QStringList arguments;
        QStringList expected;
    } cases[] = {
        {{QStringLiteral("/here:"), QStringLiteral("a.jpg"), QStringLiteral("../b/c.jpg")},
         {QStringLiteral("/here:"), QStringLiteral("/work/in/a.jpg"), QStringLiteral("/work/b/c.jpg")}},
        {{QStringLiteral("\"/here:a.jpg|/x/y.jpg\"")},
         {QStringLiteral("/here:"), QStringLiteral("/work/in/a.jpg"), QStringLiteral("/x/y.jpg")}},
        {{QStringLiteral("/here:/x/a.jpg|/x/b.jpg")}, {QStringLiteral("/here:/x/a.jpg|/x/b.jpg")}},
        {{QStringLiteral("relative/folder")}, {QStringLiteral("relative/folder")}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(AbsoluteHereArguments(c.arguments, QStringLiteral("/work/in")), c.expected);
    }
}

TEST_F(SecondStartTest, TheRunningWindowListsTheHandedFolderAndSelectsTheFiles)
{
    const QString photos = MakeDir(QStringLiteral("photos"));
    const QString a = WriteFile(QStringLiteral("photos/a b.jpg"));
    const QString odd = WriteFile(QStringLiteral("photos/x|y \"z\".jpg"));
    WriteFile(QStringLiteral("photos/other.jpg"));

    // As a file manager starts it: the paths as separate arguments.
    EXPECT_EQ(RunSecondStart({QStringLiteral("/here:"), a, odd}), 1) << "a second start ends once it has handed over";
    WaitForListing();
    EXPECT_EQ(PathBox(), photos);
    EXPECT_EQ(m_dlg->Model().rowCount(), 3);
    EXPECT_EQ(SelectedNames(), (QStringList{QStringLiteral("a b.jpg"), QStringLiteral("x|y \"z\".jpg")}));
    EXPECT_EQ(GetSharedCommandLine(), QString()) << "the receiver empties the store";

    // A folder alone is listed itself, nothing selected.
    const QString sub = MakeDir(QStringLiteral("photos/sub"));
    WriteFile(QStringLiteral("photos/sub/in.jpg"));
    EXPECT_EQ(RunSecondStart({QStringLiteral("/here:") + sub}), 1);
    WaitForListing();
    EXPECT_EQ(PathBox(), sub);
    EXPECT_EQ(m_dlg->Model().rowCount(), 1);
    EXPECT_EQ(SelectedNames(), QStringList());

    // Paths relative to the second start's folder reach the running copy whole.
    EXPECT_EQ(RunSecondStart({QStringLiteral("/here:a b.jpg|other.jpg")}, photos), 1);
    WaitForListing();
    EXPECT_EQ(PathBox(), photos);
    EXPECT_EQ(SelectedNames(), (QStringList{QStringLiteral("a b.jpg"), QStringLiteral("other.jpg")}));

    // A folder that is gone changes nothing and leaves no names waiting.
    EXPECT_EQ(RunSecondStart({QStringLiteral("/here:"), PathOf(QStringLiteral("gone/a b.jpg"))}), 1);
    EXPECT_SOON(m_dlg->StatusText(2).startsWith(QStringLiteral("找不到文件夹：")));
    EXPECT_TRUE(m_dlg->HandOverNames().isEmpty());
    EXPECT_EQ(PathBox(), photos);
}
