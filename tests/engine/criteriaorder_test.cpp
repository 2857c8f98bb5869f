/*
 * Checks how an order of criteria is parsed from text, formatted, described as lines or HTML, and
 * read back from such lines. An order holds the numbers 1 to 11, and a separate segment index says
 * where the name-field line stands among them. Parsing fills the caller's vector and must leave
 * the global order alone.
 */
#include "engine/criteriaorder.h"

#include "support/enginefakes.h"

#include <gtest/gtest.h>

TEST(CriteriaOrderTest, AcceptsOnlyTheElevenDistinctNumbers)
{
    struct Case
    {
        const char* text;
        bool valid;
        size_t parsed;
    };
    const Case cases[] = {
        {"1,2,3,4,5,6,7,8,9,10,11", true, 11},
        {"11,10,9,8,7,6,5,4,3,2,1", true, 11},
        {" 1,2,3,4,5,6,7,8,9,10,11", true, 11},
        {"1,2,3,4,5,6,7,8,9,10", false, 10},
        {"1,1,3,4,5,6,7,8,9,10,11", false, 11},
        {"0,2,3,4,5,6,7,8,9,10,11", false, 11},
        {"1,2,3,4,5,6,7,8,9,10,12", false, 11},
        {"1,,3,4,5,6,7,8,9,10,11", false, 11},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The stale 99 must be gone even after a failed parse: empty text leaves 0 entries, while
        // "1,,3" onwards leaves 11, because the empty field is counted too.
        std::vector<quint32> order{99};
        EXPECT_EQ(ParseCriteriaOrder(QString::fromLatin1(c.text), order), c.valid);
        EXPECT_EQ(order.size(), c.parsed);
    }
    EXPECT_EQ(FormatCriteriaOrder(), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11"));
    EXPECT_EQ(g_CriteriaOrder.size(), 11u);
}

TEST(CriteriaOrderTest, DescriptionLinesReadBackIntoTheOrderAndTheSegment)
{
    QStringList lines;
    DescribeCriteria(lines, {0, 1, 12, 11});
    EXPECT_EQ(lines, (QStringList{QStringLiteral("[名称字段]"), QStringLiteral("表达式 (1)"), QStringLiteral("12"),
                                  QStringLiteral("扩展名 (11)")}));

    std::vector<quint32> order;
    // Neither call yields 7, so the 0 must come from the bracketed line's position, and -1 from
    // its absence.
    int segment = 7;
    ExtractParenthesisedParts({QStringLiteral("[名称字段]"), QStringLiteral("名称 (2)"), QStringLiteral("表达式 (1)")},
                              order, segment);
    EXPECT_EQ(order, (std::vector<quint32>{2, 1}));
    EXPECT_EQ(segment, 0);

    ExtractParenthesisedParts({QStringLiteral("替换 (3)"), QStringLiteral("添加 (7)")}, order, segment);
    EXPECT_EQ(order, (std::vector<quint32>{3, 7}));
    EXPECT_EQ(segment, -1);
}

TEST(CriteriaOrderTest, HtmlDescriptionMarksMovedCriteriaAndTheSegment)
{
    const QString html = DescribeCriteriaHtml(QStringLiteral("2,1,3,4,5,6,7,8,9,10,11"), 0);
    EXPECT_TRUE(html.startsWith(QStringLiteral("名称字段<br><b>名称 (2)</b><br>表达式 (1)<br>替换 (3)<br>")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("<br>扩展名 (11)")));

    // At position 0 the segment is plain, at 2 it is bold, and at 11 it is left out.
    const QString moved = DescribeCriteriaHtml(QStringLiteral("1,2,3,4,5,6,7,8,9,10,11"), 2);
    EXPECT_TRUE(moved.startsWith(QStringLiteral("表达式 (1)<br>名称 (2)<br><b>名称字段</b><br>替换 (3)")));
    EXPECT_FALSE(DescribeCriteriaHtml(QStringLiteral("1,2,3,4,5,6,7,8,9,10,11"), 11).contains(u"名称字段"));

    EXPECT_EQ(DescribeCriteriaHtml(QStringLiteral("1,2,x"), 0), QStringLiteral("1,2,x"));
}
