// The activity log: where it lives, the encoding it keeps, and the stamp of a line.

#include "app/filehelpers.h"
#include "engine/activitylog.h"
#include "support/tempdirtest.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QThread>

namespace
{

class ActivityLogTest : public TempDirTest
{
protected:
    void TearDown() override { ResetLogFilePathForTests(); }
};

} // namespace

TEST_F(ActivityLogTest, AppendsInTheEncodingTheLogAlreadyHas)
{
    struct Case
    {
        const char* name;
        QByteArray existing;
        QByteArray expectedStart;
        bool utf16;
    };
    const Case cases[] = {
        {"new", QByteArray(), "\xFF\xFE", true},
        {"utf-16", "\xFF\xFE", "\xFF\xFE", true},
        {"utf-8 with mark", "\xEF\xBB\xBFold\r\n", "\xEF\xBB\xBFold\r\n", false},
        {"ansi", "old\r\n", "old\r\n", false},
        // One or two bytes of text are no UTF-16 file: appending UTF-16 would garble them.
        {"two bytes", "ab", "ab", false},
        {"one byte", "a", "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathOf(QString::fromLatin1(c.name) + QStringLiteral(".log"));
        if (!c.existing.isNull())
            WriteFile(QString::fromLatin1(c.name) + QStringLiteral(".log"), c.existing);
        RenameLogFile log;
        log.Open(path);
        ASSERT_TRUE(log.IsOpen());
        log.WriteLine(QStringLiteral("Renamed \"ä\""));
        log.Close();
        const QByteArray bytes = ReadFile(QString::fromLatin1(c.name) + QStringLiteral(".log"));
        ASSERT_TRUE(bytes.startsWith(c.expectedStart));
        const QByteArray added = bytes.mid(c.expectedStart.size());
        const QString text =
            c.utf16 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(added.constData()), added.size() / 2)
                    : QString::fromUtf8(added);
        EXPECT_TRUE(text.endsWith(QStringLiteral(" - Renamed \"ä\"\r\n"))) << text.toStdString();
    }
}

TEST_F(ActivityLogTest, LinesReachTheFileWhileTheLogIsOpenAndAllOfThemByClose)
{
    // A run that is killed keeps the lines written up to a moment before: they reach the file
    // without waiting for the end of the run.
    const QString name = QStringLiteral("open.log");
    const auto text = [this, &name] {
        const QByteArray bytes = ReadFile(name);
        return bytes.size() < 2 ? QString()
                                : QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                                     (bytes.size() - 2) / 2);
    };
    RenameLogFile log;
    log.Open(PathOf(name));
    ASSERT_TRUE(log.IsOpen());
    log.WriteLine(QStringLiteral("first"));
    // The log's own thread writes it: polled until it is there (the event loop has no part in it).
    const QDeadlineTimer deadline(5000);
    while (!text().endsWith(QStringLiteral(" - first\r\n")) && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    EXPECT_TRUE(text().endsWith(QStringLiteral(" - first\r\n")));
    for (int i = 0; i < 5000; ++i)
        log.WriteLine(QStringLiteral("line %1").arg(i));
    log.Close();
    const QStringList lines = text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5002);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" - first")));
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(lines[i + 1].endsWith(QStringLiteral(" - line %1").arg(i))) << lines[i + 1].toStdString();
    EXPECT_TRUE(lines.last().isEmpty());
}

TEST_F(ActivityLogTest, StampsInUtcAndLeavesOutAMidnightTime)
{
    const QLocale locale = QLocale::system();
    const QDate date(2026, 3, 1);
    EXPECT_EQ(RenameLogFile::FormatTime(QDateTime(date, QTime(9, 15), Qt::UTC)),
              locale.toString(date, QLocale::ShortFormat) + QStringLiteral(" 09:15:00"));
    EXPECT_EQ(RenameLogFile::FormatTime(QDateTime(date, QTime(10, 15), Qt::OffsetFromUTC, 3600)),
              locale.toString(date, QLocale::ShortFormat) + QStringLiteral(" 09:15:00"));
    EXPECT_EQ(RenameLogFile::FormatTime(QDateTime(date, QTime(0, 0), Qt::UTC)),
              locale.toString(date, QLocale::ShortFormat));
}

TEST_F(ActivityLogTest, UsesTheDefaultUntilAPathIsChosenAndRemembersTheChoice)
{
    EXPECT_EQ(GetLogFilePath(), GetDocumentsFolder() + QStringLiteral("Korvane.log"));
    RenameLogFile log;
    log.Open();
    EXPECT_TRUE(log.IsOpen());
    log.Close();

    SetLogFilePath(PathOf("chosen.log"));
    ResetLogFilePathForTests(); // as after a new start of the program
    EXPECT_EQ(ReadLastLogFileSetting(), PathOf("chosen.log"));
    EXPECT_EQ(GetLogFilePath(), PathOf("chosen.log"));

    // A folder that does not exist makes the open fail without a word; writes do nothing.
    RenameLogFile missing;
    missing.Open(PathOf("no/such/folder/x.log"));
    EXPECT_FALSE(missing.IsOpen());
    missing.WriteLine(QStringLiteral("dropped"));
    SetLogFilePath(QString());
}
