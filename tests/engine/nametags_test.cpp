/*
 * Checks how tags in a text are replaced by the values of a listed file, by the clipboard and by
 * text that Remove took out. Bracketed property tags draw on fake metadata maps keyed by full
 * path, while percent codes such as %ma read fields stored on the row itself. Tests that expand a
 * tag directly call Apply after changing options or criteria, and RunOne takes a name through the
 * criteria without that extra call.
 */
#include "support/enginefakes.h"

#include <gtest/gtest.h>

namespace
{
// Each map key is the folder plus the name of the single row, which is how row 0 finds its values.
// The slash in the model, the unit in the focal length and the colons in the date give the
// clean-up of values something to act on.
struct TagFixture : EngineFixture
{
    FakeMetadata metadata;
    TagFixture()
    {
        engine.SetMetadata(&metadata);
        rows = FakeRows({QStringLiteral("p.jpg")});
        metadata.exif[QStringLiteral("/home/user/photos/p.jpg")] = {
            {QStringLiteral("exif:Make"), QStringLiteral("Canon")},
            {QStringLiteral("exif:Model"), QStringLiteral("EOS R/5")},
            {QStringLiteral("exif:FocalLength"), QStringLiteral("24.5 mm")},
            {QStringLiteral("exif:DateTimeOriginal"), QStringLiteral("2021:03:04 10:11:12")},
        };
        metadata.hashes[QStringLiteral("/home/user/photos/p.jpg")] = {
            {QStringLiteral("hash:md5"), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")}};
        metadata.properties[QStringLiteral("/home/user/photos/p.jpg")] = {
            {QStringLiteral("System.Title"), QStringLiteral("Beach")}};
        options.extractExifData = 1;
        options.extractWindowsProperties = 1;
        Apply();
    }
};
} // namespace

TEST(NameTagsTest, PropertyTags)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // One missing value empties its whole bracket: Make is found but Lens is not, so the dash and
    // Canon vanish too and only the x outside remains. The # form keeps digits alone, so 24.5 mm
    // gives 245, and the $ form writes the date in the chosen order, 210304. Names match in any
    // letter case, a slash in a value becomes a dash, and an empty <> is no tag and stays.
    const Case cases[] = {
        {"<(exif:Make)> ", "Canon "},
        {"<(EXIF:make)>", "Canon"},
        {"<(exif:Make)-(exif:Model)>", "Canon-EOS R-5"},
        {"<(exif:Make)-(exif:Lens)>x", "x"},
        {"<(#exif:FocalLength)>", "245"},
        {"<($exif:DateTimeOriginal)>", "210304"},
        {"<(hash:md5)>", "d41d8cd98f00b204e9800998ecf8427e"},
        {"<(hash:sha9)>", ""},
        {"<(System.Title)>", "Beach"},
        {"<abc>", ""},
        {"a<>b", "a<>b"},
        {"<(exif:Make)><(exif:Make)>", "CanonCanon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TagFixture f;
        f.criteria.autoDateFormat = AutoDateFormat::YearMonthDay;
        f.Apply();
        EXPECT_EQ(f.engine.ExpandTag(QString::fromLatin1(c.text), 0, true, true, true), QString::fromUtf8(c.expected));
    }
    // The Custom column keeps the value as it is, and the EXIF map is read once per call.
    TagFixture f;
    EXPECT_EQ(f.engine.ExpandTag(QStringLiteral("<(exif:Model)>/<(exif:Make)>"), 0, false, true, false),
              QStringLiteral("EOS R/5/Canon"));
    EXPECT_EQ(f.metadata.exifReads, 1);
    // With the flags off nothing is looked up and the tags disappear.
    EXPECT_EQ(f.engine.ExpandTag(QStringLiteral("<(exif:Make)>|<(System.Title)>"), 0, false, false, false),
              QStringLiteral("|"));
}

TEST(NameTagsTest, MetadataFieldsRemovedTextAndClipboardInAddTexts)
{
    TagFixture f;
    FakeRow& row = f.rows.rows[0];
    // The metadata map says Canon for this file, so the expected Nikon proves that %ma takes the
    // row's own field.
    row.tags.exifMake = QStringLiteral("Nikon");
    row.tags.exifAperture = QStringLiteral("f/2.8");
    row.tags.id3Artist = QStringLiteral("Band");
    row.tags.id3Track = 7;
    row.sizeText = QStringLiteral("12 KB");
    f.clipboard.text = QStringLiteral("CLIP");
    f.options.extractId3Data = 1;
    f.Apply();
    EXPECT_EQ(f.engine.ExpandNameTags(QStringLiteral("%ma %a %r %k %z <clip> <removed>"), 0, QStringLiteral("ab")),
              QStringLiteral("Nikon f/2.8 Band 07 12 KB CLIP ab"));
    f.options.extractExifData = 0;
    f.options.extractId3Data = 0;
    f.Apply();
    EXPECT_EQ(f.engine.ExpandNameTags(QStringLiteral("[%ma%a%r%k]"), 0, QString()), QStringLiteral("[]"));

    // "<removed>" in Add receives what Remove took out of this name.
    EngineFixture add;
    add.criteria.removeEnabled = 1;
    add.criteria.removeFirstN = QStringLiteral("2");
    add.criteria.addEnabled = 1;
    add.criteria.addSuffix = QStringLiteral("-<removed>");
    // Remove takes ab from abcdef before Add runs, so the suffix -<removed> ends as -ab. With
    // Remove off below, the tag becomes empty and only the dash is added.
    EXPECT_EQ(add.RunOne(QStringLiteral("abcdef.txt")), QStringLiteral("cdef-ab.txt"));
    add.criteria.removeEnabled = 0;
    EXPECT_EQ(add.RunOne(QStringLiteral("abcdef.txt")), QStringLiteral("abcdef-.txt"));
}

TEST(NameTagsTest, ClipboardAndRemovedTagsThatHoldThemselves)
{
    FakeClipboard clipboard;
    clipboard.text = QStringLiteral("<clip>");
    QString text = QStringLiteral("a<clip>b<clip>");
    // Inserted text is not searched again, otherwise a clipboard holding <clip> would expand
    // without end. Two tags still cost a single clipboard read.
    ExpandClipboardTag(text, &clipboard);
    EXPECT_EQ(text, QStringLiteral("a<clip>b<clip>"));
    EXPECT_EQ(clipboard.reads, 1);

    clipboard.text = QStringLiteral("[<clip>]");
    text = QStringLiteral("a<clip>b<clip>");
    ExpandClipboardTag(text, &clipboard);
    EXPECT_EQ(text, QStringLiteral("a[<clip>]b[<clip>]"));

    text = QStringLiteral("x<clip>");
    // Without a clipboard the tag is removed, not left in the name.
    ExpandClipboardTag(text, nullptr);
    EXPECT_EQ(text, QStringLiteral("x"));

    text = QStringLiteral("<removed>");
    ExpandRemovedTag(text, QStringLiteral("<removed>!"));
    EXPECT_EQ(text, QStringLiteral("<removed>"));
}
