#include "controls/maskedit.h"
#include "grabpicture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace
{

class CommaMaskEdit : public CMaskEdit
{
protected:
    QString DecimalSeparator() const override { return QStringLiteral(","); }
};

} // namespace

TEST(MaskEditTest, TypedKeys)
{
    struct Case
    {
        const char* set;
        unsigned mode;
        const char* typed;
        const char* result;
    };
    const Case cases[] = {
        {"0123456789-", 0, "a7-x2", "7-2"},                    // accept mode: only the set
        {"0123456789-", 0, "12 3", "123"},                     // a blank is refused too
        {"<>|", CMaskEdit::kRefuseSet, "a<b>c|", "abc"},       // refuse mode: the set is kept out
        {"", 0, "any text!", "any text!"},                     // an empty set lets everything through
        {"0123456789,", CMaskEdit::kDecimalKey, "1.5", "1,5"}, // "." enters the separator
        {"0123456789", CMaskEdit::kDecimalKey, "1.5", "15"},   // ... unless the set refuses it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CommaMaskEdit edit;
        edit.SetMask(QString::fromUtf8(c.set));
        edit.SetMode(c.mode);
        QTest::keyClicks(&edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.result));
    }
    // Backspace and the cursor keys still work.
    CMaskEdit edit;
    edit.SetMask(QStringLiteral("0123456789-"));
    QTest::keyClicks(&edit, QStringLiteral("123"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClicks(&edit, QStringLiteral("-"));
    EXPECT_EQ(edit.text(), QStringLiteral("-12"));
    GrabPicture(edit, QStringLiteral("maskedit"));
}

TEST(MaskEditTest, ProgramTextAndPaste)
{
    CMaskEdit edit;
    edit.SetMask(QStringLiteral("0123456789-"));
    EXPECT_TRUE(edit.SetWindowText(QStringLiteral("10")));
    EXPECT_FALSE(edit.SetWindowText(QStringLiteral("12a"))); // refused whole
    EXPECT_EQ(edit.text(), QStringLiteral("10"));

    struct Case
    {
        const char* clipboard;
        const char* result;
    };
    const Case cases[] = {
        {" 42 ", "1042"}, // blanks around are not held against it, and do not get in
        {"4 2", "10"},    // a blank inside is refused
        {"-5", "10-5"},   {"x", "10"}, {"\t7\n", "107"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        edit.setText(QStringLiteral("10"));
        edit.setCursorPosition(2);
        QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.result));
    }
    // A set that allows blanks takes the pasted text as it is.
    CMaskEdit spaced;
    spaced.SetMask(QStringLiteral("0123456789 "));
    QApplication::clipboard()->setText(QStringLiteral(" 4 2 "));
    spaced.Paste();
    EXPECT_EQ(spaced.text(), QStringLiteral(" 4 2 "));

    EXPECT_EQ(edit.FilterText(QStringLiteral("a1b2"), QChar()), QStringLiteral("12"));
    EXPECT_EQ(edit.FilterText(QStringLiteral("a1b2"), u'_'), QStringLiteral("_1_2"));
    EXPECT_TRUE(edit.IsTextAllowed(QString()));
}
