// A second start of the real program hands its paths to the main window of this process.
#include "program/startupservices.h"

#include "app/shareddata.h"
#include "app/singleinstance.h"
#include "app/syregkey.h"
#include "filelist/filelistmodel.h"
#include "mainwnd/korvanedlg.h"
#include "platform/settingsstore.h"
#include "support/mainwindowfixture.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace
{

/// This process plays the running copy: its main window takes the hand-overs of the instance
/// store and socket the program uses.
class SecondStartTest : public MainWindowFixture
{
protected:
    SecondStartTest()
        : MainWindowFixture(WindowMade::ByTest)
    {}
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        InitSharedInstanceData();
        ASSERT_TRUE(g_SharedData.valid);
        m_running = std::make_unique<CSingleInstance>();
        ASSERT_EQ(m_running->ForwardToRunningInstance({}), 1);
        StartOn({folder});
        ASSERT_TRUE(ReceiveHandOvers(*m_running, *dlg).Ok());
        // Connected after the window: a hand-over is counted once the window has taken it.
        QObject::connect(m_running.get(), &CSingleInstance::HandOverReceived, dlg.get(), [this] { ++m_handOvers; });
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        m_running.reset();
        ReleaseSharedInstanceData();
    }

    /// Starts the program with `arguments` in `workingFolder` and waits (with the event loop
    /// running, which answers it) until it has ended; returns its exit code.
    int RunSecondStart(const QStringList& arguments, const QString& workingFolder = QString())
    {
        QProcess program;
        program.setWorkingDirectory(workingFolder);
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
    void WaitForHandOver()
    {
        (void)QTest::qWaitFor([this] { return m_handOvers > m_handOversSeen; });
        m_handOversSeen = m_handOvers;
        EXPECT_SOON_WITH_TIMEOUT(!dlg->IsListing(), 10000);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<CSingleInstance> m_running;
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
    WaitForHandOver();
    EXPECT_EQ(PathBox(), photos);
    EXPECT_EQ(dlg->Model().rowCount(), 3);
    EXPECT_EQ(SelectedNames(), (QStringList{QStringLiteral("a b.jpg"), QStringLiteral("x|y \"z\".jpg")}));
    EXPECT_EQ(GetSharedCommandLine(), QString()) << "the receiver empties the store";

    // A folder alone is listed itself, nothing selected.
    const QString sub = MakeDir(QStringLiteral("photos/sub"));
    WriteFile(QStringLiteral("photos/sub/in.jpg"));
    EXPECT_EQ(RunSecondStart({QStringLiteral("/here:") + sub}), 1);
    WaitForHandOver();
    EXPECT_EQ(PathBox(), sub);
    EXPECT_EQ(dlg->Model().rowCount(), 1);
    EXPECT_EQ(SelectedNames(), QStringList());

    // Paths relative to the second start's folder reach the running copy whole.
    EXPECT_EQ(RunSecondStart({QStringLiteral("/here:a b.jpg|other.jpg")}, photos), 1);
    WaitForHandOver();
    EXPECT_EQ(PathBox(), photos);
    EXPECT_EQ(SelectedNames(), (QStringList{QStringLiteral("a b.jpg"), QStringLiteral("other.jpg")}));

    // A folder that is gone changes nothing and leaves no names waiting.
    EXPECT_EQ(RunSecondStart({QStringLiteral("/here:"), PathOf(QStringLiteral("gone/a b.jpg"))}), 1);
    EXPECT_SOON(dlg->StatusText(2).startsWith(QStringLiteral("找不到文件夹：")));
    EXPECT_TRUE(dlg->HandOverNames().isEmpty());
    EXPECT_EQ(PathBox(), photos);
}
