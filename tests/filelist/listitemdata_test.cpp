#include "filelist/listitemdata.h"
#include "filelist/myersdiff.h"

#include <gtest/gtest.h>

TEST(ListItemDataTest, LengthTextsReadLikeTheCLibrary)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {
        {"12abc", 12}, {"", 0}, {"abc", 0}, {"  7", 7}, {"-3", -3}, {"+4", 4}, {"99999999999", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseLengthText(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(ListItemDataTest, CopyKeepsValuesAndDiffButNotRunState)
{
    ListItemData source;
    source.name = QStringLiteral("a.txt");
    source.newName = QStringLiteral("b.txt");
    source.nameChanged = true;
    source.Cells().statusText = QStringLiteral("OK");
    source.status = 1;
    source.Cells().customText = QStringLiteral("custom");
    source.Cells().customTextLoaded = true;
    source.Cells().savedTimeTakenText = std::make_shared<QString>(QStringLiteral("saved"));
    source.diffCache = std::make_shared<const MyersDiff>(source.name, source.newName);
    source.Metadata().id3Title = QStringLiteral("title");

    const std::unique_ptr<ListItemData> copy = CopyListItem(source);
    EXPECT_EQ(copy->name, source.name);
    EXPECT_EQ(copy->newName, source.newName);
    EXPECT_TRUE(copy->nameChanged);
    EXPECT_EQ(copy->diffCache, source.diffCache);
    EXPECT_EQ(copy->CellsOrEmpty().statusText, QStringLiteral("OK"));
    EXPECT_EQ(copy->status, 0u);
    EXPECT_FALSE(copy->CellsOrEmpty().customTextLoaded);
    EXPECT_TRUE(copy->CellsOrEmpty().customText.isEmpty());
    EXPECT_EQ(copy->CellsOrEmpty().savedTimeTakenText, nullptr);
    ASSERT_NE(copy->metadata, nullptr);
    EXPECT_NE(copy->metadata.get(), source.metadata.get());
    EXPECT_EQ(copy->metadata->id3Title, QStringLiteral("title"));
}
