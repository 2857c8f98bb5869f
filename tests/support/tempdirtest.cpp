/*
 * Resolves names inside the fixture's temporary folder and writes, creates or reads there. An
 * invalid folder fails in SetUp, so the test body does not run.
 */
#include "support/tempdirtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void TempDirTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
}

QString TempDirTest::PathOf(const QString& relative) const
{
    return m_dir.filePath(relative);
}

QString TempDirTest::WriteFile(const QString& relative, const QByteArray& bytes) const
{
    const QString path = PathOf(relative);
    // QFile creates no folders: for "a/b.txt", "a" must exist before the open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    return path;
}

QString TempDirTest::MakeDir(const QString& relative) const
{
    const QString path = PathOf(relative);
    EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
    return path;
}

QByteArray TempDirTest::ReadFile(const QString& relative) const
{
    // Absolute paths are used as given, so WriteFile's result can be read back.
    QFile file(QFileInfo(relative).isAbsolute() ? relative : PathOf(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
