/*
 * Checks small helpers around the system: error texts, GUID texts, user and computer names, bit
 * updates, navigation key groups and the event pump. The GUID helpers share one strict text form,
 * and the bit helpers report whether they changed the value. The name test depends on state kept
 * between calls within the process, and the first error test on errno.
 */
#include "app/systemfunctions.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>

#include <cerrno>

TEST(SystemFunctionsTest, FormatSystemMessageGivesTheTextWithItsLineBreak)
{
    const QString missing = FormatSystemMessage(ENOENT);
    EXPECT_FALSE(missing.isEmpty());
    EXPECT_TRUE(missing.endsWith(u'\n'));
    // Here -1 means the current errno, so errno is set right before the call.
    errno = EACCES;
    EXPECT_EQ(FormatSystemMessage(-1), FormatSystemMessage(EACCES));
    EXPECT_NE(FormatSystemMessage(EACCES), missing);
    EXPECT_TRUE(FormatSystemMessage(123456).isEmpty());
}

TEST(SystemFunctionsTest, SystemErrorTextNamesUnknownCodes)
{
    struct Row
    {
        int code;
        bool known;
    };
    // For this function -1 is an unknown code, not a request for errno. The text is overwritten
    // either way, and a known one comes without the line break that FormatSystemMessage adds.
    for (const Row row : {Row{ENOENT, true}, Row{EACCES, true}, Row{123456, false}, Row{-1, false}}) {
        SCOPED_TRACE(row.code);
        QString text = QStringLiteral("stale");
        EXPECT_EQ(SystemErrorText(row.code, text), row.known);
        if (row.known)
            EXPECT_EQ(text + u'\n', FormatSystemMessage(row.code));
        else
            EXPECT_EQ(text, QStringLiteral("Unknown error."));
    }
}

TEST(SystemFunctionsTest, GuidTextsRoundTrip)
{
    const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    QUuid created;
    const QString first = CreateGuidText(&created);
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(CreateGuidText(), first);
    EXPECT_FALSE(IsNullGuid(created));

    QUuid parsed;
    ASSERT_TRUE(GuidFromText(first, parsed));
    EXPECT_EQ(parsed, created);
    QString text;
    EXPECT_TRUE(GuidToText(parsed, text));
    EXPECT_EQ(text, first);

    struct Row
    {
        const char* text;
        bool valid;
    };
    // Letter case is free, but braces are refused. The last non-empty row lacks a hyphen and has
    // an extra digit, so it is still 36 characters long and a check of the length alone would let
    // it pass.
    const Row rows[] = {
        {"6B29FC40-CA47-1067-B31D-00DD010662DA", true},
        {"6b29fc40-ca47-1067-b31d-00dd010662da", true},
        {"{6b29fc40-ca47-1067-b31d-00dd010662da}", false},
        {"6b29fc40-ca47-1067-b31d-00dd010662d", false},
        {"6b29fc40-ca47-1067-b31d-00dd010662dg", false},
        {"6b29fc40ca47-1067-b31d-00dd010662da0", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const QString rowText = QString::fromUtf8(row.text);
        EXPECT_EQ(IsValidGuidText(rowText), row.valid);
        // Starting from a non-null GUID shows that a failed parse clears the output and doesn't
        // leave the old value.
        QUuid guid = created;
        EXPECT_EQ(GuidFromText(rowText, guid), row.valid);
        EXPECT_EQ(IsNullGuid(guid), !row.valid);
    }
    QUuid known;
    ASSERT_TRUE(GuidFromText(QStringLiteral("6B29FC40-CA47-1067-B31D-00DD010662DA"), known));
    EXPECT_TRUE(GuidToText(known, text));
    EXPECT_EQ(text, QStringLiteral("6b29fc40-ca47-1067-b31d-00dd010662da"));
    ClearGuid(known);
    EXPECT_TRUE(IsNullGuid(known));
}

TEST(SystemFunctionsTest, NamesAreCachedAndTheCombinedTextKeepsItsFirstSeparator)
{
    EXPECT_FALSE(GetUserNameText().isEmpty());
    EXPECT_EQ(GetComputerNameText(), GetComputerNameText());
    // The first call in the process fixes the separator, so an earlier call elsewhere with another
    // one would break this test.
    const QString first = GetComputerUserText('\\');
    EXPECT_EQ(first, GetComputerNameText() + u'\\' + GetUserNameText());
    EXPECT_EQ(GetComputerUserText('/'), first);
    EXPECT_EQ(GetUILanguage(), QLocale::system().uiLanguages().value(0));
}

TEST(SystemFunctionsTest, BitUpdates)
{
    struct Row
    {
        std::uint32_t value;
        std::uint32_t mask;
        std::uint32_t bits;
        std::uint32_t expected;
        bool changed;
    };
    // The mask is cleared before the bits are set: 0x0F without 0x03 is 0x0C, and with 0x01 it is
    // 0x0D. The last row shows that bits outside the mask are set as well.
    const Row masked[] = {
        {0x0F, 0x03, 0x01, 0x0D, true},
        {0x0D, 0x03, 0x01, 0x0D, false},
        {0x00, 0x01, 0x10, 0x10, true},
    };
    for (const Row& row : masked) {
        SCOPED_TRACE(row.value);
        std::uint32_t value = row.value;
        EXPECT_EQ(SetMaskedBits(value, row.mask, row.bits), row.changed);
        EXPECT_EQ(value, row.expected);
    }
    std::uint32_t value = 0x0D;
    EXPECT_FALSE(SetFlagBits(value, 0x04, true));
    EXPECT_EQ(value, 0x0Du);
    // 0x0D is 1101 in binary; clearing 0101 leaves 1000.
    EXPECT_TRUE(SetFlagBits(value, 0x05, false));
    EXPECT_EQ(value, 0x08u);
}

TEST(SystemFunctionsTest, NavigationKeyGroups)
{
    EXPECT_TRUE(IsNavigationKeyCode(Qt::Key_Up, kVerticalNavigationKeys));
    EXPECT_FALSE(IsNavigationKeyCode(Qt::Key_Up, kHorizontalNavigationKeys));
    EXPECT_TRUE(IsNavigationKeyCode(Qt::Key_Home, kHorizontalNavigationKeys | kVerticalNavigationKeys));
    EXPECT_FALSE(IsNavigationKeyCode(Qt::Key_A, kHorizontalNavigationKeys | kVerticalNavigationKeys));
    EXPECT_FALSE(IsNavigationKeyCode(Qt::Key_PageDown, 0));
}

TEST(SystemFunctionsTest, PumpDialogMessagesRunsWaitingQueuedCalls)
{
    bool ran = false;
    // A zero timeout only queues the lambda, which writes to the local ran, so the pump must run
    // it before the test returns.
    QTimer::singleShot(0, [&ran] { ran = true; });
    EXPECT_EQ(PumpDialogMessages(), 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ReturnTrue(), 1);
}
