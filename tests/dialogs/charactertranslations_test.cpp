/*
 * Follows a translation list from typed text to pairs and back. TranslationsFromText splits lines
 * into from and to and leaves usable at 0; running the dialog with OK also fills the matched texts
 * and sets usable for the pairs it can parse. Pairs that cannot be parsed stay in the criteria,
 * because reopening the dialog rebuilds its text from them.
 */
#include "controls/programmessagebox.h"
#include "dialogs/charactertranslations.h"

#include "modaldriver.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>

TEST(CharacterTranslationsTest, TextLinesBecomePairsSplitAtTheFirstEquals)
{
    // Eight lines give five pairs. Both line endings are accepted, "a=b=c" keeps its second equals
    // sign in the right half, either half may be empty, blanks are kept, and lines without an
    // equals sign are skipped.
    const QList<TRANSLATIONPAIR> pairs =
        TranslationsFromText(QStringLiteral("ä=a,e\r\na=b=c\n=x\ny=\r\nno equals\nz\n\r\n a = b \r\n"));
    const QList<std::pair<QString, QString>> expected = {
        {QStringLiteral("ä"), QStringLiteral("a,e")},
        {QStringLiteral("a"), QStringLiteral("b=c")},
        {QString(), QStringLiteral("x")},
        {QStringLiteral("y"), QString()},
        {QStringLiteral(" a "), QStringLiteral(" b ")},
    };
    // Fatal, because the loop indexes the expected list by the size of the other one.
    ASSERT_EQ(pairs.size(), expected.size());
    for (qsizetype k = 0; k < pairs.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(pairs[k].from, expected[k].first);
        EXPECT_EQ(pairs[k].to, expected[k].second);
        EXPECT_EQ(pairs[k].usable, 0);
    }
    // Writing the pairs out and reading them again must lose nothing, including the empty halves
    // and the outer blanks.
    EXPECT_EQ(TranslationsFromText(TranslationsToText(pairs)), pairs);
    EXPECT_TRUE(TranslationsFromText(QString()).isEmpty());
}

TEST(CharacterTranslationsTest, CommandParsesCodesKeepsInvalidPairsAndShowsThemAgain)
{
    KorvaneCriteria criteria;
    ModalDriver driver;
    driver.Dialog(QStringLiteral("155"), [](QDialog* d) {
        // The first three lines spell the same pair as characters, as two-digit hex codes and as
        // three-digit decimal codes: E4 and 228 are ä, 61 and 097 are a, 65 and 101 are e. The
        // last two give no usable pair.
        d->findChild<QPlainTextEdit*>(QStringLiteral("1224"))
            ->setPlainText(QStringLiteral("ä=a,e\nE4=61,65\n228=097,101\n1234=x\n300=y"));
        GrabPicture(*d, QStringLiteral("character_translations"));
        ClickButton(d, QStringLiteral("1"));
    });
    ASSERT_TRUE(RunCharacterTranslationsDialog(nullptr, criteria));
    ASSERT_EQ(criteria.translations.size(), 5);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(criteria.translations[k].fromMatched, QStringLiteral("ä"));
        // The comma only separates the characters on the right side and is not part of the result.
        EXPECT_EQ(criteria.translations[k].toMatched, QStringLiteral("ae"));
        EXPECT_EQ(criteria.translations[k].usable, 1);
    }
    // Unusable pairs are marked, not removed, which is what lets the second run show them again.
    EXPECT_EQ(criteria.translations[3].usable, 0);
    EXPECT_EQ(criteria.translations[4].usable, 0);

    QString reopened;
    driver.Dialog(QStringLiteral("155"), [&reopened](QDialog* d) {
        reopened = d->findChild<QPlainTextEdit*>(QStringLiteral("1224"))->toPlainText();
        ClickButton(d, QStringLiteral("2"));
    });
    EXPECT_FALSE(RunCharacterTranslationsDialog(nullptr, criteria));
    // Codes come back as typed, not as the characters they stand for. The last line gains a line
    // end that the typed text did not have.
    EXPECT_EQ(reopened, QStringLiteral("ä=a,e\nE4=61,65\n228=097,101\n1234=x\n300=y\n"));
    EXPECT_EQ(criteria.translations.size(), 5);
}

TEST(CharacterTranslationsTest, MoreThanFiveHundredPairsAreAllKeptWithoutAWarning)
{
    KorvaneCriteria criteria;
    QString text;
    // All 501 lines have "a" on the left, so repeated left sides must be kept too. The last index
    // is 500, and 500 % 10 gives the "0" checked below.
    for (int k = 0; k < 501; ++k)
        text += QStringLiteral("a=%1\r\n").arg(k % 10);
    ModalDriver driver;
    driver.Dialog(QStringLiteral("155"), [text](QDialog* d) {
        d->findChild<QPlainTextEdit*>(QStringLiteral("1224"))->setPlainText(text);
        ClickButton(d, QStringLiteral("1"));
    });
    ASSERT_TRUE(RunCharacterTranslationsDialog(nullptr, criteria));
    ASSERT_EQ(criteria.translations.size(), 501);
    EXPECT_EQ(criteria.translations[500].to, QStringLiteral("0"));
    EXPECT_EQ(criteria.translations[500].usable, 1);
    EXPECT_TRUE(driver.boxTexts.isEmpty());
}

TEST(CharacterTranslationsTest, ALineStartingWithEqualsIsQuestionedBeforeItIsTaken)
{
    CCharacterTranslations dialog;
    // Splitting at the first equals sign would give "==x" an empty left half and "=x" on the
    // right, which is probably not what was typed for.
    dialog.SetText(QStringLiteral("a=b\r\n==x\r\n"));
    {
        ModalDriver driver;
        driver.Box(kIdNo);
        dialog.accept();
        ASSERT_EQ(driver.boxTexts.size(), 1);
        // 3D is the hex code of the equals sign, the spelling the message offers instead. Its line
        // number counts from 1.
        EXPECT_TRUE(driver.boxTexts[0].contains(QStringLiteral("3D")));
        EXPECT_TRUE(driver.boxTexts[0].startsWith(QStringLiteral("第 2 行")));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    dialog.Edit()->setPlainText(QStringLiteral("a=b\n3D=x\n"));
    // No answer is prepared here, since the line written with the code raises no question.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The edit was given bare line feeds, but Text() uses carriage return and line feed, as
    // SetText() was given.
    EXPECT_EQ(dialog.Text(), QStringLiteral("a=b\r\n3D=x\r\n"));
}
