/*
 * Tests how a second start passes its arguments to the copy already running, first the parts and
 * then whole processes. A message is a 4-byte length, a fixed record and optionally the arguments;
 * without arguments the receiver takes the command line from the shared store. The receiving copy
 * enters its process id in the store, and senders reach its local socket by that id. The receiver
 * lives in the test process, so the tests must keep its event loop running while a child hands
 * over. Names and folders depend on the desktop session and the user, which the tests change
 * through the environment.
 */
#include "app/shareddata.h"
#include "app/sharedmemory.h"
#include "app/singleinstance.h"
#include "ipctestnames.h"

#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The leading length counts the body without itself. The body starts with the kind 1 and 512 zero
// bytes, then come the arguments, where quotes, a bar, non-ASCII letters and an empty last
// argument must all survive.
TEST(HandOverMessageTest, RecordIsFollowedByTheArgumentsInOneMessage)
{
    const QStringList arguments = {QStringLiteral("/here:"), QStringLiteral("/photos/a|b \"c\".jpg"),
                                   QStringLiteral("/photos/übersicht"), QString()};
    const QByteArray message = BuildHandOverMessage(arguments);
    ASSERT_GE(message.size(), 4 + HandOverRecord::kSize);
    EXPECT_EQ(qFromLittleEndian<quint32>(message.constData()), quint32(message.size() - 4));
    const QByteArray body = message.mid(4);
    EXPECT_EQ(qFromLittleEndian<qint32>(body.constData()), 1);
    EXPECT_EQ(body.mid(4, 512), QByteArray(512, '\0'));

    QStringList parsed;
    ASSERT_TRUE(ParseHandOverMessage(body, parsed));
    EXPECT_EQ(parsed, arguments);
}

TEST(HandOverMessageTest, RejectsShortOrForeignMessagesAndCutsLongCommandLines)
{
    QStringList parsed;
    // One byte less than the 4 + 512 bytes of a record.
    EXPECT_FALSE(ParseHandOverMessage(QByteArray(515, '\0'), parsed));
    QByteArray otherKind = HandOverRecord().ToBytes();
    otherKind[0] = 2;
    EXPECT_FALSE(ParseHandOverMessage(otherKind, parsed));
    EXPECT_FALSE(ParseHandOverMessage(HandOverRecord().ToBytes() + QByteArray(3, 'a'), parsed));

    const QByteArray message = BuildHandOverMessage({QString(20000, u'a'), QString(20000, u'b')});
    ASSERT_TRUE(ParseHandOverMessage(message.mid(4), parsed));
    ASSERT_EQ(parsed.size(), 2);
    // Each argument counts with one unit more than its text, so the two would need 40002 units.
    // They are cut to 32767, the same limit the shared command line has.
    EXPECT_EQ(parsed.at(0).size() + 1 + parsed.at(1).size() + 1, 32767);
}

// JoinCommandLine() and SplitCommandLine() must be inverse for arguments with blanks, tabs and
// quotes, and for no arguments at all.
TEST(CommandLineTextTest, ArgumentsComeBackAsTheyWent)
{
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("/here:"), QStringLiteral("/photos/a b|c.jpg"), QStringLiteral("/x/say \"hi\".txt")},
        {QStringLiteral("\""), QStringLiteral("\"\""), QStringLiteral(" lead"), QStringLiteral("tab\there")},
        {QStringLiteral("/here:/a|/b"), QStringLiteral("übersicht")},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(u',').toStdString());
        EXPECT_EQ(SplitCommandLine(JoinCommandLine(arguments)), arguments);
    }
    // A line in the other system's form: one quoted argument, or quotes inside one.
    EXPECT_EQ(SplitCommandLine(QStringLiteral(" \"/here:C:\\a b\\x.txt|C:\\y\"  ")),
              QStringList{QStringLiteral("/here:C:\\a b\\x.txt|C:\\y")});
    // A quote inside an argument just keeps the blank from splitting it: the quotes go away, and
    // the text before and after them stays in the same argument.
    EXPECT_EQ(SplitCommandLine(QStringLiteral("/here:\"/a b\"|/c /f")),
              (QStringList{QStringLiteral("/here:/a b|/c"), QStringLiteral("/f")}));
}

/// Sets environment variables for one scope and puts the old values back.
class ScopedEnvironment
{
public:
    // A null value unsets the variable. Names are kept as pointers until the destructor and should
    // be literals, while values are used up here and may come from temporaries. List a name once:
    // values are put back in the listed order, so a second entry would end with what the first one
    // had set.
    ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values) {
            // Saved before the change. The flag is needed because qgetenv() returns an empty array
            // both for an unset and for an empty variable.
            m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (value)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        for (const Saved& saved : m_saved) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }

private:
    struct Saved
    {
        const char* name;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> m_saved;
};

TEST(InstanceNameTest, NamesTheDesktopOrFallsBack)
{
    // The session id is unset, because otherwise it would come before the last fallback.
    const ScopedEnvironment environment{{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_SESSION_ID", nullptr}};
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("DISPLAY", ":3");
    EXPECT_EQ(MakeInstanceName(), QStringLiteral("{61B1024F-8502-48af-88BD-9C82BA0CC0EB}-:3"));
    qputenv("WAYLAND_DISPLAY", "/run/user/1/wayland-1");
    // With a platform that is neither of the two, the Wayland display goes before the X display,
    // which is still :3 here. Slashes in it become underscores, so the name can be part of a file
    // name.
    EXPECT_EQ(MakeInstanceName(), QStringLiteral("{61B1024F-8502-48af-88BD-9C82BA0CC0EB}-_run_user_1_wayland-1"));
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("DISPLAY");
    EXPECT_EQ(MakeInstanceName(), QStringLiteral("{61B1024F-8502-48af-88BD-9C82BA0CC0EB}-Win9x"));
    qputenv("WAYLAND_DISPLAY", wayland);
    qputenv("DISPLAY", display);
}

TEST(InstanceNameTest, TheSessionIsTheDisplayInUseElseTheLoginSession)
{
    const QString guid = QStringLiteral("{61B1024F-8502-48af-88BD-9C82BA0CC0EB}-");
    struct Case
    {
        const char* platform;
        const char* wayland;
        const char* display;
        const char* session;
        QString name;
    };
    // The platform in use decides when both displays are set: xcb takes :5 although a Wayland
    // display exists. With no display the login session is used, and the fixed ending comes last.
    const Case cases[] = {
        {"xcb", "wayland-0", ":5", "3", guid + QStringLiteral(":5")},
        {"wayland", "wayland-0", ":5", "3", guid + QStringLiteral("wayland-0")},
        {"offscreen", nullptr, nullptr, "3", guid + QStringLiteral("session-3")},
        {"offscreen", nullptr, nullptr, nullptr, guid + QStringLiteral("Win9x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const ScopedEnvironment environment{{"QT_QPA_PLATFORM", c.platform},
                                            {"WAYLAND_DISPLAY", c.wayland},
                                            {"DISPLAY", c.display},
                                            {"XDG_SESSION_ID", c.session}};
        EXPECT_EQ(MakeInstanceName(), c.name);
        // The instance store is keyed the same way.
        EXPECT_TRUE(UserScopedIpcKey(QStringLiteral("KVN")).endsWith(DesktopSessionName()));
    }
}

TEST(InstanceFolderTest, WithoutAPrivateRuntimeFolderTheUserGetsAPrivateFolderOfItsOwn)
{
    // The shared temporary folder used to hold the lock under a name any user could plant.
    QTemporaryDir temp;
    QTemporaryDir cache;
    ASSERT_TRUE(temp.isValid() && cache.isValid());
    const QString own = QStringLiteral("/korvane-") + QString::number(::getuid());
    {
        // With no runtime folder set, the temporary folder is tried first and the cache folder
        // after it.
        const ScopedEnvironment environment{{"XDG_RUNTIME_DIR", nullptr},
                                            {"TMPDIR", QFile::encodeName(temp.path()).constData()},
                                            {"XDG_CACHE_HOME", QFile::encodeName(cache.path()).constData()}};
        EXPECT_EQ(InstanceFolder(), temp.path() + own);
        struct stat info = {};
        ASSERT_EQ(::stat(QFile::encodeName(temp.path() + own).constData(), &info), 0);
        // The folder is created on demand, open to its owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(info.st_uid, ::getuid());

        // A folder of that name that others may enter (or a link) is not taken.
        ASSERT_TRUE(QDir(temp.path() + own).removeRecursively());
        ASSERT_EQ(::mkdir(QFile::encodeName(temp.path() + own).constData(), 0777), 0);
        // mkdir() applies the process's umask to the mode, so the open permissions have to be set
        // separately.
        ASSERT_EQ(::chmod(QFile::encodeName(temp.path() + own).constData(), 0777), 0);
        EXPECT_EQ(InstanceFolder(), cache.path() + own);
        ASSERT_TRUE(QDir(temp.path() + own).removeRecursively());
        // The link points to a folder that is itself private and owned by the user, so it is
        // refused for being a link and not for its target.
        ASSERT_TRUE(QFile::link(cache.path(), temp.path() + own));
        EXPECT_EQ(InstanceFolder(), cache.path() + own);
    }
    {
        // A runtime folder that others may enter is passed over as well.
        const ScopedEnvironment environment{{"XDG_RUNTIME_DIR", QFile::encodeName(temp.path()).constData()},
                                            {"TMPDIR", QFile::encodeName(cache.path()).constData()}};
        // The value is hexadecimal, as Qt's permission flags use one hex digit each for owner,
        // user, group and others; it gives everyone full access.
        ASSERT_TRUE(QFile::setPermissions(temp.path(), QFile::Permissions(0x7777)));
        // TMPDIR now names the cache folder, so the same path as before is reached as the
        // temporary folder.
        EXPECT_EQ(InstanceFolder(), cache.path() + own);
    }
}

/// The running copy is this test process; second starts are child processes.
class HandOverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_store = UniqueIpcName("handover");
        m_instance = UniqueIpcName("instance");
        // The store comes before the instance, because StartReceiving() writes the process id into
        // it.
        InitSharedInstanceData(m_store);
        ASSERT_TRUE(g_SharedData.valid);
        m_first = std::make_unique<CSingleInstance>(m_instance);
        // Here 1 means that no other copy runs. The exit code of the child goes the other way: 0
        // for a start that was first, 1 for one that found a running copy.
        ASSERT_EQ(m_first->ForwardToRunningInstance({}), 1);
    }
    void TearDown() override
    {
        // The instance goes first, as its end clears its entry in the store.
        m_first.reset();
        ReleaseSharedInstanceData();
    }

    // Returns without waiting. A test that expects a hand-over must then run the event loop,
    // because a blocking wait would keep the receiver from answering the child.
    std::unique_ptr<QProcess> StartSecond(const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QStringLiteral(KORVANE_INSTANCE_CHILD),
                       QStringList{QStringLiteral("handover"), m_store, m_instance} + arguments);
        return process;
    }

    QString m_store;
    QString m_instance;
    std::unique_ptr<CSingleInstance> m_first;
};

TEST_F(HandOverTest, TwoQuickSecondStartsBothArrive)
{
    // Until this call the first copy holds its place but takes no messages.
    ASSERT_TRUE(m_first->StartReceiving());
    EXPECT_EQ(GetSharedMainHwnd(), quint64(QCoreApplication::applicationPid()));
    QSignalSpy received(m_first.get(), &CSingleInstance::HandOverReceived);

    QTemporaryDir folder;
    const QString dir = folder.path();
    const QStringList first = {QStringLiteral("/here:"), dir, dir + QStringLiteral("/a|b.jpg"),
                               dir + QStringLiteral("/say \"hi\".txt"), dir + QStringLiteral("/plain name.mp3")};
    const QStringList second = {QStringLiteral("/here:"), dir + QStringLiteral("/second.png"),
                                dir + QStringLiteral("/третий.txt")};
    auto one = StartSecond(first);
    auto two = StartSecond(second);

    QElapsedTimer timer;
    timer.start();
    // wait() returns at the first signal, so the loop goes on until both have arrived or 20
    // seconds have passed.
    while (received.size() < 2 && timer.elapsed() < 20000)
        received.wait(200);
    ASSERT_EQ(received.size(), 2);
    QList<QStringList> arrived = {received.at(0).at(0).toStringList(), received.at(1).at(0).toStringList()};
    // The two processes race, so either may arrive first and the order is not checked.
    EXPECT_TRUE(arrived.contains(first));
    EXPECT_TRUE(arrived.contains(second));

    for (QProcess* process : {one.get(), two.get()}) {
        // The event loop above may have seen it end already.
        ASSERT_TRUE(process->state() == QProcess::NotRunning || process->waitForFinished(10000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 1);
    }
    // Each sender stored its line; the receiver emptied the store each time.
    EXPECT_EQ(GetSharedCommandLine(), QString());
}

TEST_F(HandOverTest, TheStoredCommandLineIsReadAndClearedByTheReceiver)
{
    ASSERT_TRUE(m_first->StartReceiving());
    QSignalSpy received(m_first.get(), &CSingleInstance::HandOverReceived);
    const QStringList handed = {QStringLiteral("/here:"), QStringLiteral("/a b/c\"d.txt"), QStringLiteral("/e|f")};
    // Plays the sender without a child process: it puts the length in front of the body, writes to
    // the server of this process and waits up to a second for an answer or a disconnect. The
    // outcome is not checked, since a refused message may end either way.
    const auto send = [this](const QByteArray& body) {
        QLocalSocket socket;
        socket.connectToServer(m_first->ServerPath(QCoreApplication::applicationPid()));
        QByteArray message(4, '\0');
        qToLittleEndian<quint32>(quint32(body.size()), message.data());
        socket.write(message + body);
        // The receiver answers from this process's event loop.
        (void)QTest::qWaitFor(
            [&socket] { return socket.bytesAvailable() != 0 || socket.state() != QLocalSocket::ConnectedState; }, 1000);
    };

    // A record of another size or kind leaves the store alone.
    ASSERT_TRUE(SetSharedCommandLine(JoinCommandLine(handed)));
    // One byte more than the bare record is neither the record alone nor a valid list of
    // arguments.
    send(HandOverRecord().ToBytes() + QByteArray(1, '\0'));
    QByteArray otherKind = HandOverRecord().ToBytes();
    otherKind[0] = 2;
    send(otherKind);
    EXPECT_EQ(received.size(), 0);
    EXPECT_EQ(SplitCommandLine(GetSharedCommandLine()), handed);

    // The record alone: the command line is taken from the store, which is emptied.
    send(HandOverRecord().ToBytes());
    EXPECT_SOON_EQ(received.size(), 1);
    // Stops the test when nothing came, because the access to the first signal below needs an
    // entry.
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(), handed);
    EXPECT_EQ(GetSharedCommandLine(), QString());

    // With arguments of its own the message wins over a store that another start filled.
    ASSERT_TRUE(SetSharedCommandLine(JoinCommandLine({QStringLiteral("/here:/other")})));
    // mid(4) takes off the length that BuildHandOverMessage() put in front, since send adds its
    // own.
    send(BuildHandOverMessage({QStringLiteral("/here:/mine")}).mid(4));
    EXPECT_SOON_EQ(received.size(), 2);
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received.at(1).at(0).toStringList(), QStringList{QStringLiteral("/here:/mine")});
    // The store is emptied here too, so that its old line cannot be taken for a later bare record.
    EXPECT_EQ(GetSharedCommandLine(), QString());
}

TEST_F(HandOverTest, NothingIsHandedOverBeforeTheMainWindowTakesHandOvers)
{
    QSignalSpy received(m_first.get(), &CSingleInstance::HandOverReceived);
    auto second = StartSecond({QStringLiteral("/here:/x")});
    ASSERT_TRUE(second->waitForFinished(10000));
    // The start still counts as second and ends, although its arguments reached nobody.
    EXPECT_EQ(second->exitCode(), 1);
    // Gives a connection that might be waiting the chance to be delivered before the count is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(received.size(), 0);
}

TEST_F(HandOverTest, AStartAfterTheFirstCopyEndedIsFirstAgain)
{
    ASSERT_TRUE(m_first->StartReceiving());
    m_first.reset();
    // Ending the copy clears its entry, so a later start does not look for a receiver that is
    // gone.
    EXPECT_EQ(GetSharedMainHwnd(), 0u);
    auto next = StartSecond({});
    ASSERT_TRUE(next->waitForFinished(10000));
    EXPECT_EQ(next->exitCode(), 0);
}

TEST_F(HandOverTest, ACopyThatOutlivedTheFirstStillTakesTheHandOver)
{
    // A further copy (allowed beside the first) takes hand-overs; then the first copy ends.
    CSingleInstance further(m_instance);
    ASSERT_TRUE(further.StartReceiving());
    // The end of the first copy must not take away the entry that the further copy made, or the
    // next start would find no receiver.
    m_first.reset();
    QSignalSpy received(&further, &CSingleInstance::HandOverReceived);
    auto next = StartSecond({QStringLiteral("/here:"), QStringLiteral("/d/a.txt")});
    ASSERT_TRUE(received.wait(10000));
    EXPECT_EQ(received.at(0).at(0).toStringList(), (QStringList{QStringLiteral("/here:"), QStringLiteral("/d/a.txt")}));
    ASSERT_TRUE(next->state() == QProcess::NotRunning || next->waitForFinished(10000));
    EXPECT_EQ(next->exitCode(), 1);
}

TEST(SessionHandOverTest, ACopyOnAnotherDisplayDoesNotTakeThisSessionsHandOvers)
{
    // A copy on display A, then one on display B of the same user: a start on A used to find B's
    // copy in the shared store, fail to reach it and end with nothing handed over.
    const QString store = UniqueIpcName("sessions");
    // The process id in the display names keeps parallel runs of the test apart.
    const QByteArray displayA = ":kvn-a-" + QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray displayB = ":kvn-b-" + QByteArray::number(QCoreApplication::applicationPid());
    // Set before the store is opened, because the store's key contains the session name. The
    // children started below inherit display A unless they are given another one.
    const ScopedEnvironment environment{
        {"QT_QPA_PLATFORM", "offscreen"}, {"WAYLAND_DISPLAY", nullptr}, {"DISPLAY", displayA.constData()}};
    InitSharedInstanceData(store);
    ASSERT_TRUE(g_SharedData.valid);
    {
        CSingleInstance first(MakeInstanceName());
        ASSERT_EQ(first.ForwardToRunningInstance({}), 1);
        ASSERT_TRUE(first.StartReceiving());
        QSignalSpy received(&first, &CSingleInstance::HandOverReceived);

        QProcess other;
        QProcessEnvironment otherEnvironment = QProcessEnvironment::systemEnvironment();
        otherEnvironment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(displayB));
        other.setProcessEnvironment(otherEnvironment);
        // Standard output is not forwarded, as the test reads the child's ready line from it.
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        other.start(QStringLiteral(KORVANE_INSTANCE_CHILD), {QStringLiteral("receive"), store});
        ASSERT_TRUE(other.waitForReadyRead(10000)) << "the copy on the other display did not start as first";
        EXPECT_EQ(other.readAll().trimmed(), QByteArray("ready"));
        // The copy on display B has its own store, so its start must not have replaced the id
        // entered for display A.
        EXPECT_EQ(GetSharedMainHwnd(), quint64(QCoreApplication::applicationPid()));

        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        // The child is not given the name that first uses. It inherits display A and must arrive
        // at the same name from that.
        second.start(QStringLiteral(KORVANE_INSTANCE_CHILD),
                     {QStringLiteral("handover"), store, QStringLiteral("-"), QStringLiteral("/here:/a")});
        ASSERT_TRUE(received.wait(10000));
        EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList{QStringLiteral("/here:/a")});
        ASSERT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(10000));
        EXPECT_EQ(second.exitCode(), 1);

        // The copy on B stays alive during the hand-over on A and ends once its input is closed.
        other.closeWriteChannel();
        ASSERT_TRUE(other.waitForFinished(10000));
        EXPECT_EQ(other.exitCode(), 0);
    }
    // Called after the block, so that first can still clear its entry in the store.
    ReleaseSharedInstanceData();
}

TEST_F(HandOverTest, AStaleMainWindowEntryDoesNotHangTheSecondStart)
{
    // The copy named in the store died without clearing it: nothing listens for that id.
    ASSERT_TRUE(SetSharedMainHwnd(999999999));
    QElapsedTimer timer;
    timer.start();
    auto second = StartSecond({QStringLiteral("/here:/x")});
    ASSERT_TRUE(second->waitForFinished(10000));
    // m_first still runs, so the start is not the first one; it has to give up on the dead entry
    // by itself and end in time.
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_LT(timer.elapsed(), 8000);
}

} // namespace
