#include "engine/nameblocks.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <vector>

// Texts made in shared blocks behave as texts of their own: each keeps its text once the blocks
// and its neighbours are gone, a change to one never shows in another, and each reads as a
// null-terminated text wherever a caller asks for one.
TEST(NameBlocksTest, TextsSharingABlockBehaveAsTextsOfTheirOwn)
{
    QStringList expected;
    std::vector<QString> texts;
    {
        CNameBlocks blocks;
        for (int i = 0; i < 5000; ++i) {
            QString text = QStringLiteral("name %1 ").arg(i).repeated(1 + i % 5);
            if (i % 97 == 0)
                text.clear();
            if (i == 10)
                text = QString(20000, u'x'); // longer than a block
            expected << text;
            texts.push_back(blocks.Add(text));
        }
    }
    ASSERT_EQ(texts.size(), 5000u);
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(texts[i], expected[qsizetype(i)]);
        EXPECT_EQ(texts[i].utf16()[texts[i].size()], u'\0');
    }

    texts[1].append(u'!');
    texts[3][0] = u'N';
    texts[5].remove(0, 2);
    for (const size_t i : {size_t(0), size_t(2), size_t(4), size_t(6)})
        EXPECT_EQ(texts[i], expected[qsizetype(i)]) << "a change to a neighbour showed in text " << i;
    EXPECT_EQ(texts[1], expected[1] + u'!');
    EXPECT_EQ(texts[3], u'N' + expected[3].mid(1));
    EXPECT_EQ(texts[5], expected[5].mid(2));

    // The last holder of a block changes it in place; nothing else reads the block by then.
    QString last = texts.back();
    texts.clear();
    last.append(QString(300, u'y'));
    EXPECT_EQ(last, expected.back() + QString(300, u'y'));
}
