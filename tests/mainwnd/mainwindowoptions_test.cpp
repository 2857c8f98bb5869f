/*
 * Checks how the main window's options are read from and written to an ini file. The tests work on
 * files in a temporary folder through CINIFile, with ReadMainWindowOptions filling a
 * MainWindowOptions and WriteMainWindowOptions storing one. They cover the defaults, a round trip
 * together with the raw text it leaves on disk, and the cleaning of a stored extension pair.
 */
#include "mainwnd/mainwindowoptions.h"

#include "app/inifile.h"
#include "support/tempdirtest.h"

#include <gtest/gtest.h>

#include <QFile>

using MainWindowOptionsTest = TempDirTest;

// Nothing is written to the path first, so the values come from the reader's defaults.
TEST_F(MainWindowOptionsTest, FirstStartGivesTheDefaults)
{
    CINIFile ini;
    ini.SetPath(PathOf(QStringLiteral("Korvane.ini")));
    const MainWindowOptions options = ReadMainWindowOptions(ini);
    // The options that start switched on; everything else is 0 or empty.
    EXPECT_EQ(options.displayIcons, 1);
    EXPECT_EQ(options.highlightActiveCriteria, 1);
    EXPECT_EQ(options.displayWarningMessage, 1);
    EXPECT_EQ(options.displayConfirmationMessage, 1);
    EXPECT_EQ(options.fullRowSelect, 1);
    EXPECT_EQ(options.preventDuplicatesStartFromOne, 1);
    EXPECT_EQ(options.autoSelectAfterDrop, 1);
    EXPECT_EQ(options.ignoreFolderExtensions, 1);
    EXPECT_EQ(options.highlightNameChanges, 1);
    EXPECT_EQ(options.includeSugarJs, 1);
    EXPECT_EQ(options.displayFileSizesAs, 5);
    EXPECT_EQ(options.sortDir, 1);
    EXPECT_EQ(options.colourNewNameOk, 32772);
    EXPECT_EQ(options.colourActiveCriteriaDark, 8003944);
    for (const int off : {options.logActivity, options.overwriteTargetFiles, options.autoSelectEntries,
                          options.preventDuplicates, options.linkFilesByExtension, options.displayGridlines,
                          options.autoSaveFavouriteOnExit, options.extractExifData, options.sortColumn})
        EXPECT_EQ(off, 0);
    EXPECT_TRUE(options.favouritePath.isEmpty() && options.linkedExtensions.isEmpty());
}

// Compares the whole struct after a round trip, then reads the bytes without CINIFile, so that an
// error made alike in writing and reading would still show.
TEST_F(MainWindowOptionsTest, WrittenOptionsReadBackAndKeepTheStoredOrder)
{
    const QString path = PathOf(QStringLiteral("Korvane.ini"));
    CINIFile ini;
    ini.SetPath(path);
    MainWindowOptions options;
    // Characters outside ASCII show that the path survives the encoding both ways.
    options.favouritePath = QStringLiteral("/home/u/收藏/a.kvn");
    options.logActivity = 1;
    options.linkFilesByExtension = 1;
    options.linkedExtensions = QStringLiteral("jpg>xmp");
    options.colourActiveCriteria = 0x123456;
    options.sortColumn = 3;
    options.sortDir = 0;
    ASSERT_TRUE(WriteMainWindowOptions(ini, options).Ok());
    EXPECT_EQ(ReadMainWindowOptions(ini), options);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE")) << "a new settings file is UTF-16 with its mark";
    // The two bytes of the mark are skipped and the rest is counted in 16-bit units: a file of 22
    // bytes holds 10.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.startsWith(QStringLiteral("[首选项]")));
    EXPECT_LT(text.indexOf(QStringLiteral("Reverse Order=")), text.indexOf(QStringLiteral("Display Filesizes As=")));
    EXPECT_LT(text.indexOf(QStringLiteral("Display Filesizes As=")),
              text.indexOf(QStringLiteral("Retain Autonumber=")));
    EXPECT_LT(text.indexOf(QStringLiteral("Sort Column=")), text.indexOf(QStringLiteral("Sort Dir=")));
    EXPECT_TRUE(text.contains(QStringLiteral("Favourite Path=\"/home/u/收藏/a.kvn\"")));
}

TEST_F(MainWindowOptionsTest, LinkedExtensionsThatAreNoPairAreDroppedWithTheirSwitch)
{
    struct Case
    {
        const char* text;
        bool kept;
    };
    // A pair needs text on both sides of the > once blanks are trimmed, so " > " fails like ">"
    // would, while the right side may list several extensions, as in "xmp,thm".
    const Case cases[] = {{"jpg>xmp", true}, {" jpg > xmp,thm ", true}, {"jpg", false},
                          {">xmp", false},   {"jpg>", false},           {" > ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString path = PathOf(QStringLiteral("k.ini"));
        // The cases share one file name, so what the previous case stored has to go first.
        QFile::remove(path);
        CINIFile ini;
        ini.SetPath(path);
        ASSERT_TRUE(
            ini.WriteString(QStringLiteral("首选项"), QStringLiteral("Linked Extensions"), QString::fromUtf8(c.text))
                .Ok());
        // Stored as on, so a 0 read back can only come from the reader switching it off along with
        // the dropped pair.
        ASSERT_TRUE(ini.WriteInt(QStringLiteral("首选项"), QStringLiteral("Link Files by Extension"), 1).Ok());
        const MainWindowOptions options = ReadMainWindowOptions(ini);
        EXPECT_EQ(options.linkFilesByExtension, c.kept ? 1 : 0);
        EXPECT_EQ(options.linkedExtensions.isEmpty(), !c.kept);
    }
}
