/*
 * Checks that a path text is cut into server, share, folder, name and extension, and that the
 * helpers for Windows long-path prefixes leave text as it is. The table builds a new record per
 * row through the constructor, while the second test refills one used record with SplitLongPath,
 * which must leave no field of the old path behind. The last test also calls SplitPathParts
 * directly, the form that takes one output pointer per part.
 */
#include "toolkit/longpathparts.h"

#include <gtest/gtest.h>

TEST(LongPathPartsTest, SplitsLocalAndNetworkPaths)
{
    const struct
    {
        const char* path;
        // Differs from the input just for a bare server or share, which gains a closing slash:
        // "//server/share" is stored as "//server/share/".
        const char* storedPath;
        // For a network path the folder starts after the share, so "//server/share/dir/file.txt"
        // gives "/dir/".
        const char* folder;
        const char* name;
        const char* extension;
        const char* server;
        const char* share;
    } cases[] = {
        {"/data/photo.jpg", "/data/photo.jpg", "/data/", "photo", ".jpg", "", ""},
        {"/data/archive.tar.gz", "/data/archive.tar.gz", "/data/", "archive.tar", ".gz", "", ""},
        {"/opt/release.2/readme", "/opt/release.2/readme", "/opt/release.2/", "readme", "", "", ""},
        {"photo.jpg", "photo.jpg", "", "photo", ".jpg", "", ""},
        {"/data/", "/data/", "/data/", "", "", "", ""},
        {"/data/a\\b.txt", "/data/a\\b.txt", "/data/", "a\\b", ".txt", "", ""}, // '\' is part of a name
        {"//server/share/dir/file.txt", "//server/share/dir/file.txt", "/dir/", "file", ".txt", "server", "share"},
        {"//server/share", "//server/share/", "/", "", "", "server", "share"},
        {"//server", "//server/", "", "", "", "server", ""},
        {"///root/file", "///root/file", "///root/", "file", "", "", ""}, // POSIX: just the root
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const LongPathParts parts{QString::fromUtf8(c.path)};
        EXPECT_EQ(parts.path, QString::fromUtf8(c.storedPath));
        EXPECT_EQ(parts.drive, QString());
        EXPECT_EQ(parts.folder, QString::fromUtf8(c.folder));
        EXPECT_EQ(parts.name, QString::fromUtf8(c.name));
        EXPECT_EQ(parts.extension, QString::fromUtf8(c.extension));
        EXPECT_EQ(parts.server, QString::fromUtf8(c.server));
        EXPECT_EQ(parts.share, QString::fromUtf8(c.share));
    }
}

TEST(LongPathPartsTest, LongPathsAreKeptWholeAndRecordsAreReplaced)
{
    // 3007 characters in all, far beyond the 260 of the classic Windows limit, so a cut or a fixed
    // buffer would show.
    const QString longPath = QStringLiteral("/") + QString(3000, u'a') + QStringLiteral("/f.txt");
    LongPathParts parts(QStringLiteral("//server/share/x.doc"));
    ASSERT_TRUE(SplitLongPath(parts, longPath));
    EXPECT_EQ(parts.path, longPath);
    EXPECT_EQ(parts.name, QStringLiteral("f"));
    EXPECT_TRUE(parts.server.isEmpty()); // nothing left over from the network path before
    EXPECT_TRUE(parts.share.isEmpty());

    // A null text is refused, yet the record is still emptied and does not keep the long path.
    EXPECT_FALSE(SplitLongPath(parts, QString()));
    EXPECT_TRUE(parts.path.isEmpty());
}

TEST(LongPathPartsTest, PrefixFunctionsAreTheIdentity)
{
    const QString windowsLooking = QStringLiteral("\\\\?\\UNC\\srv\\share");
    EXPECT_FALSE(HasLongPathPrefix(windowsLooking));
    EXPECT_FALSE(HasLongUncPrefix(windowsLooking));
    QString text = windowsLooking;
    RemoveLongPathPrefix(text);
    EXPECT_EQ(text, windowsLooking);
    EXPECT_EQ(RemoveLongPathPrefixIfShort(windowsLooking), windowsLooking);
    EXPECT_EQ(RemoveUncPrefixIfShort(windowsLooking), windowsLooking);
    EXPECT_TRUE(IsUncPathText(QStringLiteral("//srv/share")));
    EXPECT_FALSE(IsUncPathText(windowsLooking));
    EXPECT_FALSE(IsUncPathText(QStringLiteral("/srv/share")));

    QString folder, name;
    // Null pointers stand for the parts the caller does not want.
    SplitPathParts(QStringLiteral("/a/b.c"), nullptr, &folder, &name, nullptr);
    EXPECT_EQ(folder, QStringLiteral("/a/"));
    EXPECT_EQ(name, QStringLiteral("b"));
}
