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

    /// The UTF-16 text of a log after its mark. While the log is open its file runs on in zero
    /// bytes, which readers leave out.
    QString OpenLogText(const QString& name) const
    {
        QByteArray bytes = ReadFile(name);
        while (bytes.endsWith(QByteArray(2, '\0')))
            bytes.chop(2);
        return bytes.size() < 2 ? QString()
                                : QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                                     (bytes.size() - 2) / 2);
    }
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
    const auto text = [this, &name] { return OpenLogText(name); };
    RenameLogFile log;
    log.Open(PathOf(name));
    ASSERT_TRUE(log.IsOpen());
    log.WriteLine(QStringLiteral("first"));
    // Each line is in the file when WriteLine returns (polled all the same: nothing may depend on
    // the event loop).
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

TEST_F(ActivityLogTest, LinesOfEveryLengthStayWholeAcrossThePartsOfTheFile)
{
    // The file is mapped part after part, the next one made ahead while the lines fill the last:
    // a line that meets the end of a part, one longer than the parts overlap, and a log that did
    // not start empty all come out whole, in order, each in the file as soon as it is written.
    const QString name = QStringLiteral("parts.log");
    const auto text = [this, &name] { return OpenLogText(name); };
    {
        RenameLogFile log;
        log.Open(PathOf(name));
        ASSERT_TRUE(log.IsOpen());
        log.WriteLine(QStringLiteral("before"));
    }
    const auto lineText = [](int i) {
        // Mostly short lines of many lengths; now and then one of 80,000 bytes.
        const qsizetype length = i % 400 == 399 ? 40000 : (i * 37) % 300;
        return QStringLiteral("%1 ").arg(i) + QString(length, QChar(u'a' + i % 26));
    };
    constexpr int kLines = 20000; // about 4 MB: several parts
    RenameLogFile log;
    log.Open(PathOf(name));
    ASSERT_TRUE(log.IsOpen());
    for (int i = 0; i < kLines; ++i) {
        log.WriteLine(lineText(i));
        if (i % 4999 == 0) {
            ASSERT_TRUE(text().endsWith(QStringLiteral(" - ") + lineText(i) + QStringLiteral("\r\n"))) << i;
        }
    }
    log.Close();
    const QByteArray bytes = ReadFile(name);
    ASSERT_FALSE(bytes.endsWith(QByteArray(2, '\0'))) << "the file is cut to its lines";
    const QStringList lines = text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), kLines + 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" - before")));
    for (int i = 0; i < kLines; ++i)
        ASSERT_TRUE(lines[i + 1].endsWith(QStringLiteral(" - ") + lineText(i))) << i;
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

TEST_F(ActivityLogTest, LineOfPartsIsWrittenAsTheirSumInEveryEncoding)
{
    // Characters above Latin-1 and a pair of surrogates: every byte of a UTF-16 unit must land in
    // its place, and the other encodings must see the same text.
    const QString folder = QStringLiteral("照片/") + QString::fromUtf16(u"\U0001F600") + QStringLiteral("ä");
    struct Case
    {
        const char* name;
        QByteArray existing;
        qsizetype markSize;
        bool utf16;
    };
    const Case cases[] = {
        {"new utf-16", QByteArray(), 2, true},
        {"utf-8 with mark", "\xEF\xBB\xBF", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".log");
        if (!c.existing.isNull())
            WriteFile(name, c.existing);
        RenameLogFile log;
        log.Open(PathOf(name));
        ASSERT_TRUE(log.IsOpen());
        log.WriteLine({u"Renamed \"", folder, u"\" to \"", QStringView(folder).left(2), u"\""});
        log.WriteLine(QStringLiteral("Renamed \"") + folder + QStringLiteral("\" to \"") + folder.left(2) + u'"');
        log.Close();
        const QByteArray added = ReadFile(name).mid(c.markSize);
        const QString text =
            c.utf16 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(added.constData()), added.size() / 2)
                    : QString::fromUtf8(added);
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 3) << text.toStdString();
        const QString expected = QStringLiteral(" - Renamed \"") + folder + QStringLiteral("\" to \"照片\"");
        // The two lines may fall in different seconds: their texts after the stamps must agree.
        for (const QString& line : {lines[0], lines[1]}) {
            EXPECT_TRUE(line.endsWith(expected)) << line.toStdString();
            EXPECT_EQ(line.size(), lines[0].size()) << line.toStdString();
        }
        EXPECT_TRUE(lines[2].isEmpty());
    }
}

TEST_F(ActivityLogTest, EachBatchOfTheWriterReachesTheFileOnce)
{
    // Lines written after a batch was in the file come after it, and no batch is written twice.
    const QString name = QStringLiteral("batches.log");
    const auto lines = [this, &name] {
        QByteArray bytes = ReadFile(name);
        while (bytes.endsWith(QByteArray(2, '\0')))
            bytes.chop(2);
        const QString text =
            bytes.size() < 2
                ? QString()
                : QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    };
    RenameLogFile log;
    log.Open(PathOf(name));
    ASSERT_TRUE(log.IsOpen());
    constexpr int kBatches = 3;
    for (int batch = 0; batch < kBatches; ++batch) {
        for (int i = 0; i < 100; ++i)
            log.WriteLine({u"batch ", QString::number(batch), u" line ", QString::number(i)});
        const QDeadlineTimer deadline(5000);
        while (lines().size() < (batch + 1) * 100 && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        ASSERT_EQ(lines().size(), (batch + 1) * 100);
    }
    log.WriteLine(QStringLiteral("last"));
    log.Close();
    const QStringList written = lines();
    ASSERT_EQ(written.size(), kBatches * 100 + 1);
    for (int batch = 0; batch < kBatches; ++batch) {
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(written[batch * 100 + i].endsWith(QStringLiteral(" - batch %1 line %2").arg(batch).arg(i)))
                << written[batch * 100 + i].toStdString();
    }
    EXPECT_TRUE(written.last().endsWith(QStringLiteral(" - last")));
}

TEST_F(ActivityLogTest, TheZerosAKilledWriterLeftAreCutAndItsLastLineIsEnded)
{
    const auto utf16 = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    struct Case
    {
        const char* name;
        QByteArray killed; // as the kill left it, before the zeros
        QByteArray kept;   // what stays before the next line
    };
    const Case cases[] = {
        {"utf-16, whole lines", "\xFF\xFE" + utf16(QStringLiteral("t - a\r\n")),
         "\xFF\xFE" + utf16(QStringLiteral("t - a\r\n"))},
        {"utf-16, cut in a line", "\xFF\xFE" + utf16(QStringLiteral("t - a\r\nt - Ā")),
         "\xFF\xFE" + utf16(QStringLiteral("t - a\r\nt - Ā\r\n"))},
        {"utf-8 with mark, cut in a line", "\xEF\xBB\xBFt - a\r\nt - b", "\xEF\xBB\xBFt - a\r\nt - b\r\n"},
        {"ansi, whole lines", "t - a\r\n", "t - a\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".log");
        WriteFile(name, c.killed + QByteArray(70000, '\0'));
        RepairKilledLog(PathOf(name));
        EXPECT_EQ(ReadFile(name), c.kept);
        WriteFile(name, c.killed + QByteArray(4096, '\0'));
        RenameLogFile log;
        log.Open(PathOf(name));
        ASSERT_TRUE(log.IsOpen());
        log.WriteLine(QStringLiteral("next"));
        // A second writer finds the log taken and stays closed; the repair leaves it alone.
        RenameLogFile second;
        second.Open(PathOf(name));
        EXPECT_FALSE(second.IsOpen());
        RepairKilledLog(PathOf(name));
        log.Close();
        const QByteArray bytes = ReadFile(name);
        ASSERT_TRUE(bytes.startsWith(c.kept));
        const QByteArray added = bytes.mid(c.kept.size());
        const QString text =
            c.kept.startsWith("\xFF\xFE")
                ? QString::fromUtf16(reinterpret_cast<const char16_t*>(added.constData()), added.size() / 2)
                : QString::fromUtf8(added);
        EXPECT_TRUE(text.endsWith(QStringLiteral(" - next\r\n"))) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("\r\n")), 1);
    }
}
