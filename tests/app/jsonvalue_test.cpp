/*
 * Parses JSON texts with ParseJson and compares the result with what WriteJson, WriteText and the
 * accessors give back. ParseJson returns an owning pointer that tests false when the text is
 * refused, so a test can check for refusal without any error text. Round trips run both ways: text
 * to tree to text, and double to text to double.
 */
#include "app/jsonvalue.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(JsonValueTest, ParsesValidTextsAndWritesThemBack)
{
    // The written column is the normal form, not an echo. Keywords in any letter case come out
    // lower case, keys are sorted, the later of two equal keys wins, and characters outside ASCII
    // become escapes per UTF-16 unit, so one emoji takes two.
    const struct
    {
        QString text;
        QString written;
    } rows[] = {
        {u"  true \r\n"_qs, u"true"_qs},
        {u"TRUE"_qs, u"true"_qs},
        {u"False"_qs, u"false"_qs},
        {u"NULL"_qs, u"null"_qs},
        {u"-0"_qs, u"-0"_qs},
        {u"1.5e2"_qs, u"150"_qs},
        {u"1e-2"_qs, u"0.01"_qs},
        {u"0.3"_qs, u"0.3"_qs},
        {u"1E+20"_qs, u"1e+20"_qs},
        {u"0.00001"_qs, u"1e-05"_qs},
        {u"100000000000000001"_qs, u"1e+17"_qs},
        {u"[]"_qs, u"[]"_qs},
        {u"{}"_qs, u"{}"_qs},
        {u"[1, \"a\", [null], {\"k\": false}]"_qs, u"[1,\"a\",[null],{\"k\":false}]"_qs},
        {u"{\"b\": 1, \"a\": 2, \"ab\": 3}"_qs, u"{\"a\":2,\"ab\":3,\"b\":1}"_qs},
        {u"{\"a\": 1, \"a\": 2}"_qs, u"{\"a\":2}"_qs},
        {u"\"x\ty\""_qs, u"\"x\\ty\""_qs},
        {u"\"\\u00e9\\/\\n\\\"\""_qs, u"\"\\u00E9\\/\\n\\\"\""_qs},
        {u"\"\\ud83d\\ude00\""_qs, u"\"\\uD83D\\uDE00\""_qs},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        const auto value = ParseJson(row.text);
        ASSERT_TRUE(value);
        EXPECT_EQ(WriteJson(value.get()), row.written);
    }
}

TEST(JsonValueTest, RefusesMalformedTexts)
{
    // The long s (U+017F) folds to a plain s in Unicode, so keywords may ignore case for ASCII
    // letters only. A raw line break inside a string is refused, although the raw tab in the table
    // above is accepted.
    const QString rows[] = {
        u""_qs,      u"   "_qs,       u"true x"_qs, u"[1,]"_qs,       u"{\"a\":1,}"_qs, u"{a:1}"_qs,     u"-"_qs,
        u"1."_qs,    u"1e"_qs,        u"01"_qs,     u"\"a\nb\""_qs,   u"\"\\u00e\""_qs, u"\"\\x41\""_qs, u"\"open"_qs,
        u"[1 2]"_qs, u"{\"a\" 1}"_qs, u"tru"_qs,    u"fal\u017Fe"_qs, u"+1"_qs,         u"[\"a\","_qs,
    };
    for (const QString& text : rows) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(ParseJson(text));
    }
}

TEST(JsonValueTest, NumbersReadCorrectlyRoundedAndWriteBackUnchanged)
{
    EXPECT_EQ(ParseJson(u"0.3"_qs)->AsNumber(), 0.3);
    // The sign bit is tested because -0.0 == 0.0 holds, so comparing values would not notice a
    // lost sign.
    EXPECT_TRUE(std::signbit(ParseJson(u"-0"_qs)->AsNumber()));
    EXPECT_EQ(WriteJson(ParseJson(u"[0.3333333333333333]"_qs).get()), u"[0.3333333333333333]"_qs);
    // Write, parse, write again: the text and the double stay the same, however often.
    for (const double number : {6666e111, 0.1, 1.0 / 3.0, 2.0 / 3.0 * 1e-300, 123456789.123456789, 4.9e-324,
                                1.7976931348623157e308, -2.5e-8, 9007199254740993.0}) {
        SCOPED_TRACE(number);
        const QString once = JsonValue(number).WriteText();
        const auto parsed = ParseJson(once);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->AsNumber(), number);
        EXPECT_EQ(parsed->WriteText(), once);
    }
    EXPECT_EQ(WriteJson(ParseJson(u"6666E111"_qs).get()), u"6.666e+114"_qs);
}

TEST(JsonValueTest, HostileInputFailsCleanly)
{
    // Deep nesting is refused instead of exhausting the stack.
    EXPECT_FALSE(ParseJson(QString(100000, u'[') + QString(100000, u']')));
    // The limit is inclusive: exactly kJsonMaxDepth nested arrays still parse.
    EXPECT_TRUE(ParseJson(QString(kJsonMaxDepth, u'[') + QString(kJsonMaxDepth, u']')));
    // A huge exponent saturates instead of looping for ever.
    const auto big = ParseJson(u"1e999999999999999999"_qs);
    ASSERT_TRUE(big);
    EXPECT_TRUE(std::isinf(big->AsNumber()));
    // JSON has no infinity, so the saturated number is written as null and does not survive a
    // round trip.
    EXPECT_EQ(WriteJson(big.get()), u"null"_qs);
    EXPECT_EQ(ParseJson(u"5e-99999999999"_qs)->AsNumber(), 0.0);
}

TEST(JsonValueTest, AccessorsAnswerByKind)
{
    const auto value = ParseJson(u"{\"list\": [1, 2], \"name\": \"x\"}"_qs);
    ASSERT_TRUE(value && value->IsObject());
    EXPECT_EQ(value->Size(), 2u);
    EXPECT_EQ(value->Keys(), QStringList({u"list"_qs, u"name"_qs}));
    EXPECT_TRUE(value->HasKey(u"name"_qs));
    EXPECT_FALSE(value->HasKey(u"Name"_qs));
    EXPECT_EQ(value->Get(u"missing"_qs), nullptr);
    const JsonValue* list = value->Get(u"list"_qs);
    ASSERT_TRUE(list && list->IsArray());
    EXPECT_TRUE(list->HasIndex(1));
    EXPECT_FALSE(list->HasIndex(2));
    EXPECT_EQ(list->At(1)->AsNumber(), 2);
    EXPECT_EQ(list->At(2), nullptr);
    // Asking by the wrong kind is allowed: an index on an object gives null, and a key on an array
    // is simply not there.
    EXPECT_EQ(value->At(0), nullptr);
    EXPECT_FALSE(list->HasKey(u"list"_qs));

    JsonValue copy(*value);
    EXPECT_EQ(copy.WriteText(), value->WriteText());
    // A copy has child nodes of its own, so the same key leads to a different address with equal
    // content.
    EXPECT_NE(copy.Get(u"list"_qs), list);
    EXPECT_TRUE(JsonValue(u"text").IsString());
    EXPECT_EQ(JsonValue(7).WriteText(), u"7"_qs);
    EXPECT_EQ(WriteJson(nullptr), QString());
}

TEST(JsonValueTest, IndentedWritingBreaksAfterBrackets)
{
    const auto value = ParseJson(u"{\"a\":[1,2]}"_qs);
    // Breaks come after an opening and before a closing bracket, with two more spaces per level. A
    // comma causes none, so 1,2 stays on one line.
    EXPECT_EQ(value->WriteText(1), u"{\n  \"a\":[\n    1,2\n  ]\n}"_qs);
}

TEST(JsonValueTest, NarrowTextIsDecodedFromTheSystemCharacterSet)
{
    // Plain ASCII keeps the expected text the same under any ASCII-based character set.
    const auto value = ParseJsonNarrow("[\"abc\"]");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->At(0)->AsString(), u"abc"_qs);
}
