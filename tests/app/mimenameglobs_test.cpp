#include "app/mimenameglobs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace
{

bool SharedDatabaseInstalled()
{
    const QStringList folders = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                                                          QStandardPaths::LocateDirectory);
    for (const QString& folder : folders)
        if (QFile::exists(folder + QStringLiteral("/packages/freedesktop.org.xml")))
            return true;
    return false;
}

} // namespace

// The short cut must never change the type a name shows: a name it calls untyped gets the default
// type from the database too, and the names the globs do match are left to the database.
TEST(MimeNameGlobsTest, AgreesWithTheDatabaseOnNamesWithoutAnExtension)
{
    if (!SharedDatabaseInstalled())
        GTEST_SKIP() << "no shared MIME database: every name is left to the database";
    const QMimeDatabase database;
    struct Case
    {
        const char* name;
        bool untyped;
    };
    const Case cases[] = {
        {"notes 12345-6", true}, {"IMG_0001", true}, {"照片 海边", true}, {"Makefile", false}, // a whole name
        {"GNUmakefile", false},  // the same type by another name
        {"makefile", false},     // the glob in lower case
        {"README", false},       // "README*"
        {"Readme first", false}, // the same glob, any case
        {"draft~", false},       // "*~"
        {"ChangeLog", false},    // mixed case
        {"COPYING", false},      // upper case
        {"coPYing", false},      // globs match without regard to case
        {"file,v", false},       // "*,v"
        {"corex", true},         // no glob matches a longer name
        {"readm", true},         // nor a shorter one
        {"libx so1", true},      // "*.so.[0-9]*" needs its dots
        {"scene anim1", true},   // "*.anim[1-9j]"
        {"123vdr", true},        // "[0-9][0-9][0-9].vdr"
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsUntypedPlainName(name), c.untyped);
        EXPECT_EQ(database.mimeTypeForFile(name, QMimeDatabase::MatchExtension).isDefault(), c.untyped);
    }
}

TEST(MimeNameGlobsTest, NamesWithADotOrAFolderAreLeftToTheDatabase)
{
    for (const char* name : {"a.txt", "notes.", ".hidden", "backup.tar.gz", "folder/notes", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsUntypedPlainName(QString::fromUtf8(name)));
    }
}
