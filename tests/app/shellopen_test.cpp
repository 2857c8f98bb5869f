/*
 * Checks how OpenWithShell() turns a target into a URL, with a recorder in place of the desktop,
 * so that nothing is really opened. SetUp() installs a function that stores each URL in opened and
 * answers with desktopAnswer, and the tests compare the URL, the number of calls and the returned
 * Result.
 */
#include "app/ui/shellopen.h"

#include "support/tempdirtest.h"

#include <QDir>
#include <QFileInfo>

namespace
{

/// The desktop replaced by a recorder.
class ShellOpenTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetShellOpener([this](const QUrl& url) {
            opened << url;
            return desktopAnswer;
        });
    }
    void TearDown() override
    {
        // The recorder captures this, so it must be taken out before the fixture is destroyed.
        SetShellOpener({});
        // Done before the base class tears down, so that the process no longer has the temporary
        // folder as its current one.
        QDir::setCurrent(m_previousFolder);
        TempDirTest::TearDown();
    }

    QList<QUrl> opened;
    bool desktopAnswer = true;
    // Taken when the fixture is constructed, before a test changes the folder.
    QString m_previousFolder = QDir::currentPath();
};

TEST_F(ShellOpenTest, PathsTravelAsFileUrlsAndAddressesAsTheyStand)
{
    // Names a shell would read as commands, patterns or fragments reach the desktop unchanged.
    const QString odd = WriteFile(QStringLiteral("a b;$(touch x)`id`&#1?.txt"));
    const QString folder = MakeDir(QStringLiteral("dir 'q' \"z\""));
    const QString colon = WriteFile(QStringLiteral("notes:1.txt"));
    // Relative targets are resolved against the current folder, which the rows with bare and ./
    // names need.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    struct Row
    {
        QString target;
        QUrl expected;
    };
    // The name notes:1.txt could be read as a URL with the scheme notes, but a file of that name
    // exists and wins. Names with # and ? would lose their tail to a fragment or query if they
    // were parsed as URL text.
    const Row rows[] = {
        {odd, QUrl::fromLocalFile(odd)},
        {folder, QUrl::fromLocalFile(folder)},
        {QStringLiteral("notes:1.txt"), QUrl::fromLocalFile(colon)},
        {QStringLiteral("./a b;$(touch x)`id`&#1?.txt"), QUrl::fromLocalFile(odd)},
        {QStringLiteral("https://example.org/a?b=c"), QUrl(QStringLiteral("https://example.org/a?b=c"))},
        {QStringLiteral("mailto:someone@example.org"), QUrl(QStringLiteral("mailto:someone@example.org"))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target.toStdString());
        opened.clear();
        const Result<> result = OpenWithShell(row.target);
        ASSERT_TRUE(result.Ok()) << result.Message().toStdString();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.first(), row.expected);
        if (row.expected.isLocalFile()) {
            EXPECT_EQ(opened.first().toLocalFile(), QFileInfo(row.expected.toLocalFile()).absoluteFilePath());
        }
    }
    // A shell that ran the touch in the file name would have left this file in the current folder.
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("x"))));
}

TEST_F(ShellOpenTest, MissingTargetsAndARefusalAreReported)
{
    opened.clear();
    for (const QString& target : {QString(), PathOf(QStringLiteral("missing.txt")), QStringLiteral("no-such-thing")}) {
        SCOPED_TRACE(target.toStdString());
        const Result<> result = OpenWithShell(target);
        EXPECT_FALSE(result.Ok());
        EXPECT_FALSE(result.Message().isEmpty());
    }
    // Targets that cannot be resolved are refused before the desktop is asked.
    EXPECT_TRUE(opened.isEmpty());

    desktopAnswer = false;
    const QString file = WriteFile(QStringLiteral("f.txt"));
    const Result<> refused = OpenWithShell(file);
    EXPECT_FALSE(refused.Ok());
    EXPECT_TRUE(refused.Message().contains(file));
    EXPECT_EQ(refused.Path(), file);
    // The desktop was asked once and its refusal was passed on without a second try.
    EXPECT_EQ(opened.size(), 1);
}

} // namespace
