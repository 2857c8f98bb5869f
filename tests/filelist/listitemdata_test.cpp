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
    source.SetNames(QStringLiteral("a.txt"));
    source.SetNewName(QStringLiteral("b.txt"));
    source.nameChanged = true;
    source.Cells().statusText = QStringLiteral("OK");
    source.status = 1;
    source.Cells().customText = QStringLiteral("custom");
    source.Cells().customTextLoaded = true;
    source.Cells().savedTimeTakenText = std::make_shared<QString>(QStringLiteral("saved"));
    source.SetDiffCache(std::make_shared<const MyersDiff>(source.Name(), source.NewName()));
    source.Metadata().id3Title = QStringLiteral("title");

    const std::unique_ptr<ListItemData> copy = CopyListItem(source);
    EXPECT_EQ(copy->Name(), source.Name());
    EXPECT_EQ(copy->NewName(), source.NewName());
    EXPECT_TRUE(copy->nameChanged);
    EXPECT_EQ(copy->DiffCache(), source.DiffCache());
    EXPECT_EQ(copy->CellsOrEmpty().statusText, QStringLiteral("OK"));
    EXPECT_EQ(copy->status, 0u);
    EXPECT_FALSE(copy->CellsOrEmpty().customTextLoaded);
    EXPECT_TRUE(copy->CellsOrEmpty().customText.isEmpty());
    EXPECT_EQ(copy->CellsOrEmpty().savedTimeTakenText, nullptr);
    ASSERT_TRUE(copy->HasMetadata());
    EXPECT_NE(&copy->MetadataOrEmpty(), &source.MetadataOrEmpty());
    EXPECT_EQ(copy->MetadataOrEmpty().id3Title, QStringLiteral("title"));
}
