#include "filelist/myersdiff.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{

/// The segments as one readable text: "=ab +X =c" (Equal, Insert, Delete as "=", "+", "-").
std::string Describe(const MyersDiff& diff)
{
    std::string out;
    for (int i = 0; i < diff.SegmentCount(); ++i) {
        if (!out.empty())
            out += ' ';
        switch (diff.Operation(i)) {
        case DiffOperation::Equal:
            out += '=';
            break;
        case DiffOperation::Insert:
            out += '+';
            break;
        case DiffOperation::Delete:
            out += '-';
            break;
        }
        out += diff.Text(i).toStdString();
    }
    return out;
}

/// Rebuilds the old and the new text from the segments: every diff must describe the change exactly.
void ExpectRebuilds(const MyersDiff& diff)
{
    QString oldText, newText;
    for (int i = 0; i < diff.SegmentCount(); ++i) {
        EXPECT_GT(diff.Length(i), 0) << "no empty segments";
        if (diff.Operation(i) != DiffOperation::Insert)
            oldText += diff.Text(i);
        if (diff.Operation(i) != DiffOperation::Delete)
            newText += diff.Text(i);
    }
    EXPECT_EQ(oldText, diff.OldText());
    EXPECT_EQ(newText, diff.NewText());
}

} // namespace

TEST(MyersDiffTest, SegmentsOfTypicalRenames)
{
    const struct
    {
        const char* oldName;
        const char* newName;
        const char* segments;
    } cases[] = {
        {"abc", "abXc", "=ab +X =c"},
        {"abc", "Abc", "-a +A =bc"},
        {"ab", "cd", "-ab +cd"},
        {"a", "ab", "=a +b"},
        {"ab", "a", "=a -b"},
        {"", "x", "+x"},
        {"x", "", "-x"},
        {"same", "same", "=same"},
        {"", "", ""},
        // Neighbouring segments with the same operation stay apart.
        {"IMG_0001.JPG", "2020-01-01 0001.jpg", "+2020-01-01  -IMG_ =0001. -J -PG +jpg"},
        {"abcdef", "abXdYf", "=ab -c +X =d -e +Y =f"},
        {"photo.jpeg", "holiday photo.jpeg", "+holiday  =photo.jpeg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.oldName) + " -> " + c.newName);
        const MyersDiff diff(QString::fromUtf8(c.oldName), QString::fromUtf8(c.newName));
        EXPECT_EQ(Describe(diff), c.segments);
        ExpectRebuilds(diff);
    }
}

TEST(MyersDiffTest, LongUnrelatedNamesStillDescribeTheChange)
{
    QString oldName, newName;
    for (int i = 0; i < 400; ++i) {
        oldName += QChar(u'a' + (i * 7) % 26);
        newName += QChar(u'a' + (i * 11 + 3) % 26);
    }
    const MyersDiff full(oldName, newName);
    ExpectRebuilds(full);
    // A diff that runs out of time falls back to "delete the old, insert the new" for what is left,
    // which still rebuilds both names.
    const MyersDiff rushed(oldName, newName, std::chrono::milliseconds(1));
    ExpectRebuilds(rushed);
}
