/*
 * Checks the mapping from a file name and its attribute bits to an icon index, and from the index
 * back to icon names. Index 0 stands for "no known type". A cache sits in front of the look-up,
 * and the tests clear it to show that the indexes do not depend on it, even with several threads
 * asking at once.
 */
#include "app/fileiconindex.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <thread>
#include <vector>

namespace
{

// Bits of the attribute argument; they may be combined, and then the folder bit wins.
constexpr quint32 kFolder = 0x10;
constexpr quint32 kNormal = 0x80;

} // namespace

TEST(FileIconIndexTest, FilesOfOneTypeShareAnIconWhateverTheCaseOfTheirExtension)
{
    // The path need not exist, since the type comes from the extension alone.
    const int text = GetFileIconIndex(QStringLiteral("/some/where/a.TXT"), kNormal);
    EXPECT_GT(text, 0);
    EXPECT_EQ(GetFileIconIndex(QStringLiteral("b.txt"), kNormal), text);
    EXPECT_EQ(FileIconNamesAt(text).iconName, QStringLiteral("text-plain"));
    EXPECT_FALSE(FileIconNamesAt(text).folder);

    const int picture = GetFileIconIndex(QStringLiteral("photo.png"), kNormal);
    EXPECT_GT(picture, 0);
    EXPECT_NE(picture, text);
    // The cache only remembers: a fresh look-up gives the same index.
    ResetIconCache();
    EXPECT_EQ(GetFileIconIndex(QStringLiteral("photo.PNG"), kNormal), picture);
}

TEST(FileIconIndexTest, FoldersUnknownTypesAndOddNames)
{
    const int folder = GetFileIconIndex(QStringLiteral("/home/user/"), kFolder);
    EXPECT_GT(folder, 0);
    EXPECT_TRUE(FileIconNamesAt(folder).folder);
    EXPECT_EQ(GetFileIconIndex(QStringLiteral("/elsewhere/name.txt"), kFolder | kNormal), folder)
        << "the folder bit decides, not the name";

    for (const char* name : {"no-extension-at-all", "x.zzqqunknown", "", "/", "trailing."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetFileIconIndex(QString::fromUtf8(name), kNormal), 0);
    }
    // Index 0 and numbers outside the list give empty names, so a caller may pass on whatever it
    // holds.
    EXPECT_EQ(FileIconNamesAt(0).iconName, QString());
    EXPECT_EQ(FileIconNamesAt(-1).iconName, QString());
    EXPECT_EQ(FileIconNamesAt(1 << 20).iconName, QString());
}

TEST(FileIconIndexTest, ThreadsAskingAtOnceGetTheSameIndexes)
{
    QStringList names;
    for (const char* extension : {"txt", "png", "jpg", "mp3", "pdf", "html", "zip", "c", "cpp", "json", "exe", "xml"})
        names.append(QStringLiteral("file.") + QString::fromLatin1(extension));
    // An empty cache makes the threads compete to fill it.
    ResetIconCache();
    // Each thread appends to its own list, so only the look-up is shared. The outer vector has its
    // full size beforehand, which keeps the captured references valid.
    std::vector<std::vector<int>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&names, &result] {
            for (int round = 0; round < 50; ++round) {
                for (const QString& name : names)
                    result.push_back(GetFileIconIndex(name, kNormal));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Every list holds 50 * 12 = 600 indexes in the same order, so whole lists can be compared.
    for (std::size_t i = 1; i < results.size(); ++i)
        EXPECT_EQ(results[i], results[0]);
}
