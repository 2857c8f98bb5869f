/*
 * Lists folders of tiny generated pictures, songs and odd files through a CFileListModel with a
 * CFileMetadataSource and compares cells, metadata blocks and dates with the values written into
 * the files. The later tests leave the model out: they call the source through IMetadataSource,
 * then the free functions that enumerate a file's properties and overwrite the date taken in a
 * picture. Files must exist before the listing starts, and a model gets its source and fill
 * parameters first. The property caches and the read counters are reached by static calls, so they
 * are shared by the tests of one run.
 */
#include "filelist/filelistmodel.h"
#include "filelist/filemetadatasource.h"
#include "filelist/filepropertyreader.h"
#include "filelist/jpegexifreader.h"
#include "filelist/tiffexifreader.h"

#include "exifsamples.h"
#include "metadatatestsupport.h"
#include "support/tempdirtest.h"
#include "toolkit/timeutilities.h"

#include <QEventLoop>
#include <QTimer>

#include <sys/stat.h>

using namespace Samples;

namespace
{

// The fixture for tests that go through the metadata source; its helpers find rows by name, so no
// test depends on the order in which the folder is read.
class FileMetadataSourceTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The caches belong to no single source object. Left filled, they could answer from an
        // earlier test's reads and upset the counts of opened files.
        CFileMetadataSource::ClearPropertyCaches();
    }

    /// A folder of small pictures and songs, one of each kind the readers know, and some that are
    /// damaged or not files at all.
    void MakeFolder()
    {
        // Both directories are created before the entries, so that the link in the first can name
        // the second. What is written here is what the tests expect back: make and model from the
        // first directory, date and aperture from the linked one.
        TiffBuilder photo;
        const int ifd0 = photo.Directory();
        const int exif = photo.Directory();
        photo.Ascii(ifd0, 0x010F, "Canon");
        photo.Ascii(ifd0, 0x0110, "EOS 6D");
        photo.Link(ifd0, 0x8769, {exif});
        photo.Ascii(exif, 0x9003, "2020:06:07 08:09:10");
        photo.Rational(exif, 0x829D, 4, 1);
        WriteFile(QStringLiteral("photo.jpg"), Jpeg({ExifSection(photo.Build())}));

        // Built with true, the big-endian form ("MM"), to cover the other byte order. It holds one
        // directory and no linked one: the date stands in entry 306, the DateTime entry, and must
        // still come out as the time taken.
        TiffBuilder raw(true);
        const int r = raw.Directory();
        raw.Ascii(r, 306, "2019:01:02 03:04:05");
        raw.Rational(r, 37386, 85, 1);
        WriteFile(QStringLiteral("raw.NEF"), raw.Build());

        // An ID3v1 tag is the tail of a file, so the filler goes in front of it. The same filler
        // without a tag makes untagged.mp3, which has a song's name and nothing to read.
        WriteFile(QStringLiteral("song.mp3"), QByteArray(1000, '\x11') + Id3v1("Title", "Artist", "Album", 7));
        WriteFile(QStringLiteral("untagged.mp3"), QByteArray(1000, '\x11'));
        // The data ends right after a section length of 0xFFFF, so the section it announces is not
        // there. The reader has to give up on the file without failing the listing.
        WriteFile(QStringLiteral("broken.jpg"), QByteArray("\xFF\xD8\xFF\xE1\xFF\xFF", 6));
        WriteFile(QStringLiteral("note.txt"), "text");
        // Opening a FIFO for reading normally blocks until a writer appears, and nobody writes to
        // these. Their extensions are those of pictures and songs, so a reader that went by the
        // name alone would hang the listing.
        ASSERT_EQ(::mkfifo(QFile::encodeName(PathOf(QStringLiteral("pipe.jpg"))).constData(), 0600), 0);
        ASSERT_EQ(::mkfifo(QFile::encodeName(PathOf(QStringLiteral("pipe.mp3"))).constData(), 0600), 0);
    }

    // Starts a listing and runs an event loop until it ends. The result is false when the start is
    // refused or when 20 seconds pass first.
    static bool ListAndWait(CFileListModel& model, const QString& folder)
    {
        QEventLoop loop;
        // Connected before the start, so that the end of even a very short listing reaches the
        // loop.
        QObject::connect(&model, &CFileListModel::ScanFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        if (!model.StartFillList(folder))
            return false;
        loop.exec();
        // The loop is left by the signal or by the timer; a listing that still runs tells that it
        // was the timer.
        return !model.IsListingRunning();
    }

    // The text a view would show for the named item. A name that is not listed gives row -1 and is
    // recorded as a failure together with the name.
    static QString Cell(const CFileListModel& model, const char* name, int column)
    {
        const int row = model.FindItemsByName({QString::fromUtf8(name)}, false, false).value(0, -1);
        EXPECT_GE(row, 0) << name;
        return model.data(model.index(row, column)).toString();
    }
    // The name must be in the list, since the item is dereferenced without a check. An item
    // without metadata answers with empty values, not with a failure.
    static const ListItemMetadata& Metadata(const CFileListModel& model, const char* name)
    {
        const int row = model.FindItemsByName({QString::fromUtf8(name)}, false, false).value(0, -1);
        return model.ItemData(row)->MetadataOrEmpty();
    }
};

// One listing with all readers switched on, checked for readable files, unreadable ones and the
// dates shown for both.
TEST_F(FileMetadataSourceTest, ListingShowsTheMetadataColumns)
{
    MakeFolder();
    auto source = std::make_shared<CFileMetadataSource>();
    CFileListModel model;
    model.SetMetadataSource(source);
    model.SetFillParams(
        {.listFiles = true, .listFolders = true, .readExif = true, .readId3 = true, .readWindowsProperties = true});
    ASSERT_TRUE(ListAndWait(model, m_dir.path()));
    // The eight entries of MakeFolder: damaged files and FIFOs are rows like the others, they
    // merely lack metadata.
    ASSERT_EQ(model.rowCount(), 8);

    // The EXIF text names no time zone, so the expected value is built as local time too. The test
    // then holds in whatever zone it runs.
    const qint64 taken = QDateTime(QDate(2020, 6, 7), QTime(8, 9, 10)).toSecsSinceEpoch();
    EXPECT_EQ(Cell(model, "photo.jpg", kColumnTimeTaken), CTimeUtilities::FormatFileTime(taken));
    EXPECT_EQ(Metadata(model, "photo.jpg").exifMake, "Canon");
    EXPECT_EQ(Metadata(model, "photo.jpg").exifModel, "EOS 6D");
    // The fraction 4/1 is shown as "4"; in the same way 85/1 becomes the focal length "85" further
    // down.
    EXPECT_EQ(Metadata(model, "photo.jpg").exifAperture, "4");
    const qint64 rawDate = QDateTime(QDate(2019, 1, 2), QTime(3, 4, 5)).toSecsSinceEpoch();
    EXPECT_EQ(Cell(model, "raw.NEF", kColumnTimeTaken), CTimeUtilities::FormatFileTime(rawDate));
    EXPECT_EQ(Metadata(model, "raw.NEF").exifFocalLength, "85");
    EXPECT_EQ(Cell(model, "song.mp3", kColumnTrack), "7");
    EXPECT_EQ(Metadata(model, "song.mp3").id3Artist, "Artist");
    // Without a tag the track cell reads "0", while the time taken cell of the same file stays
    // empty.
    EXPECT_EQ(Cell(model, "untagged.mp3", kColumnTrack), "0");
    for (const char* unread : {"broken.jpg", "pipe.jpg", "pipe.mp3", "untagged.mp3"}) {
        SCOPED_TRACE(unread);
        EXPECT_EQ(Cell(model, unread, kColumnTimeTaken), QString());
        const int row = model.FindItemsByName({QString::fromUtf8(unread)}, false, false).value(0);
        // An empty cell alone could also come from a block of empty values; here no block may have
        // been made at all.
        EXPECT_FALSE(model.ItemData(row)->HasMetadata());
    }

    // The Item Date: the date taken of a picture, the last-write time of any other file.
    EXPECT_EQ(Cell(model, "photo.jpg", kColumnItemDate), CTimeUtilities::FormatFileTime(taken));
    const qint64 modified = QFileInfo(PathOf(QStringLiteral("note.txt"))).lastModified().toSecsSinceEpoch();
    EXPECT_EQ(Cell(model, "note.txt", kColumnItemDate), CTimeUtilities::FormatFileTime(modified));
    // A FIFO is asked for its status only, never opened: its date is its last-write time.
    const qint64 pipeModified = QFileInfo(PathOf(QStringLiteral("pipe.mp3"))).lastModified().toSecsSinceEpoch();
    EXPECT_EQ(Cell(model, "pipe.mp3", kColumnItemDate), CTimeUtilities::FormatFileTime(pipeModified));
    EXPECT_EQ(Cell(model, "pipe.jpg", kColumnItemDate), CTimeUtilities::FormatFileTime(pipeModified));
    const int photoRow = model.FindItemsByName({QStringLiteral("photo.jpg")}, false, false).value(0);
    // The same date in its other form, an OLE date with a flag for "no date". Should the expected
    // value fail to convert, -1 takes its place, which no date in 2020 equals.
    const auto date = model.GetItemDateValue(photoRow);
    EXPECT_FALSE(date.invalid);
    EXPECT_EQ(date.date, CTimeUtilities::FieldsToOleDate(2020, 6, 7, 8, 9, 10).value_or(-1));
}

// Keeps two questions apart: which date to show for an item, where the last-write time may stand
// in, and when a picture was taken, where it may not.
TEST_F(FileMetadataSourceTest, AFilesLastWriteTimeIsItsItemDateButNoDateTaken)
{
    MakeFolder();
    CFileListModel model;
    model.SetMetadataSource(std::make_shared<CFileMetadataSource>());
    // EXIF data not read with the listing: the date taken still comes from the picture itself.
    model.SetFillParams({.listFiles = true, .listFolders = true, .readWindowsProperties = true});
    ASSERT_TRUE(ListAndWait(model, m_dir.path()));
    const auto rowOf = [&model](const char* name) {
        return model.FindItemsByName({QString::fromUtf8(name)}, false, false).value(0, -1);
    };
    EXPECT_EQ(model.GetItemDateTaken(rowOf("photo.jpg")),
              QDateTime(QDate(2020, 6, 7), QTime(8, 9, 10)).toSecsSinceEpoch());
    for (const char* name : {"broken.jpg", "note.txt", "untagged.mp3"}) {
        SCOPED_TRACE(name);
        const qint64 modified = QFileInfo(PathOf(QString::fromUtf8(name))).lastModified().toSecsSinceEpoch();
        EXPECT_EQ(Cell(model, name, kColumnItemDate), CTimeUtilities::FormatFileTime(modified));
        // 0 stands for "no date taken". The same file shows a date in its Item Date cell one line
        // earlier.
        EXPECT_EQ(model.GetItemDateTaken(rowOf(name)), 0) << "a file written today was not taken today";
    }
}

// Lists the same folder twice and proves by the counters of CRegularFile that the second pass
// takes its metadata from the caches.
TEST_F(FileMetadataSourceTest, ASecondListingReadsNoFile)
{
    MakeFolder();
    auto source = std::make_shared<CFileMetadataSource>();
    CFileListModel model;
    model.SetMetadataSource(source);
    model.SetFillParams({.listFiles = true, .listFolders = true, .readExif = true, .readId3 = true});
    ASSERT_TRUE(ListAndWait(model, m_dir.path()));
    // The counters go on counting from test to test, so their values after the first listing are
    // the base and only differences are checked.
    const quint64 opened = CRegularFile::OpenedCount();
    const quint64 bytes = CRegularFile::BytesReadCount();
    ASSERT_TRUE(ListAndWait(model, m_dir.path()));
    EXPECT_EQ(CRegularFile::OpenedCount(), opened);
    EXPECT_EQ(CRegularFile::BytesReadCount(), bytes);
    EXPECT_EQ(Metadata(model, "song.mp3").id3Title, "Title");
    EXPECT_EQ(Metadata(model, "photo.jpg").exifMake, "Canon");

    // A file changed since is read again.
    WriteFile(QStringLiteral("song.mp3"), QByteArray(10, '\x11') + Id3v1("New", "Artist", "Album", 8));
    ASSERT_TRUE(ListAndWait(model, m_dir.path()));
    // Exactly one more file opened: the changed song. The other files must still be answered from
    // the caches.
    EXPECT_EQ(CRegularFile::OpenedCount(), opened + 1);
    EXPECT_EQ(Metadata(model, "song.mp3").id3Title, "New");
}

// Calls the source through the IMetadataSource interface, without a model or a listing.
TEST_F(FileMetadataSourceTest, EngineSideReadsPropertyMapsHashesAndFileProperties)
{
    MakeFolder();
    CFileMetadataSource source;
    IMetadataSource& engine = source;

    QHash<QString, QString> exif;
    EXPECT_TRUE(engine.ReadExifProperties(PathOf(QStringLiteral("photo.jpg")), exif));
    EXPECT_EQ(exif.value(QStringLiteral("exif:Model")), "EOS 6D");
    // The same fraction 4/1 that the list shows as "4" is given here with six decimals.
    EXPECT_EQ(exif.value(QStringLiteral("exif:FNumber")), "4.000000");
    EXPECT_FALSE(engine.ReadExifProperties(PathOf(QStringLiteral("note.txt")), exif));
    // The name ends in .jpg, but it is a FIFO: the call has to return false, not wait for data.
    EXPECT_FALSE(engine.ReadExifProperties(PathOf(QStringLiteral("pipe.jpg")), exif));

    QString value;
    // 0 means success. The digest is that of the four bytes "text" with no line end, in 64
    // lower-case hex digits; changing what MakeFolder writes into note.txt changes it.
    EXPECT_EQ(engine.GetFileHashProperty(PathOf(QStringLiteral("note.txt")), QStringLiteral("hash:sha2"), value), 0);
    EXPECT_EQ(value, "982d9e3eb996f559e633f4d194def3761d909f5a3b647d1a851fead67c32c9d1");
    // A FIFO has no content to hash, so an error code must come back.
    EXPECT_NE(engine.GetFileHashProperty(PathOf(QStringLiteral("pipe.mp3")), QStringLiteral("hash:md5"), value), 0);

    QHash<QString, QString> byName;
    QHash<QString, QString> byLabel;
    // One set of properties under two kinds of key: the fixed System name and the label that a
    // user sees.
    ASSERT_TRUE(engine.EnumerateFileProperties(PathOf(QStringLiteral("song.mp3")), byName, byLabel));
    EXPECT_EQ(byName.value(QStringLiteral("System.Title")), "Title");
    EXPECT_EQ(byLabel.value(QStringLiteral("Album")), "Album");
    EXPECT_EQ(byName.value(QStringLiteral("System.Music.TrackNumber")), "7");
    EXPECT_EQ(byName.value(QStringLiteral("System.FileExtension")), ".mp3");
    // A property without a value is missing from the map; it is not there with an empty text.
    EXPECT_FALSE(byName.contains(QStringLiteral("System.Photo.DateTaken")));
}

class FilePropertyReaderTest : public TempDirTest
{};

// Follows one picture, one folder and one missing path through EnumerateFileProperties, which
// fills a list of properties and two maps of positions in that list.
TEST_F(FilePropertyReaderTest, PictureFolderAndMissingPath)
{
    TiffBuilder photo;
    const int ifd0 = photo.Directory();
    photo.Ascii(ifd0, 0x0110, "Pixel 7");
    // The sole date in this picture is DateTime, and it serves as the date taken when reading.
    // SetPhotoDateTaken, tested below, does not accept that entry for writing.
    photo.Ascii(ifd0, 0x0132, "2023:04:05 06:07:08");
    photo.Rational(ifd0, 0x829A, 1, 60);
    photo.Rational(ifd0, 0x920A, 6, 1);
    const QString path = WriteFile(QStringLiteral("p.jpg"), Jpeg({ExifSection(photo.Build())}));

    std::vector<FileProperty> list;
    std::map<QString, int> byLabel;
    std::map<QString, int> byName;
    ASSERT_TRUE(EnumerateFileProperties(path, list, byLabel, byName));
    const auto value = [&](const char* name) {
        const auto it = byName.find(QLatin1String(name));
        return it == byName.end() ? QStringLiteral("<none>") : list[static_cast<size_t>(it->second)].value;
    };
    const qint64 taken = QDateTime(QDate(2023, 4, 5), QTime(6, 7, 8)).toSecsSinceEpoch();
    EXPECT_EQ(value("System.Photo.CameraModel"), "Pixel 7");
    EXPECT_EQ(value("System.Photo.DateTaken"), CTimeUtilities::FormatFileTime(taken));
    EXPECT_EQ(value("System.ItemDate"), CTimeUtilities::FormatFileTime(taken));
    EXPECT_EQ(value("System.Photo.ExposureTime"), "1/60 sec.");
    EXPECT_EQ(value("System.Photo.FocalLength"), "6 mm");
    EXPECT_EQ(value("System.FileName"), "p.jpg");
    EXPECT_EQ(value("System.Title"), "<none>");
    EXPECT_EQ(list[static_cast<size_t>(byLabel.at(QStringLiteral("Camera model")))].name, "System.Photo.CameraModel");
    for (const FileProperty& p : list) {
        SCOPED_TRACE(p.name.toStdString());
        EXPECT_FALSE(p.value.isEmpty());
        // Zero-width characters and direction marks cannot be seen, yet they make equal-looking
        // texts differ, so the values must be free of them.
        for (QChar c : p.value)
            EXPECT_FALSE((c.unicode() >= 0x200B && c.unicode() <= 0x200F) ||
                         (c.unicode() >= 0x202A && c.unicode() <= 0x202F));
    }

    // The maps hold indexes into the list; all three are emptied together, or old indexes would
    // point at entries of the new list.
    list.clear();
    byLabel.clear();
    byName.clear();
    ASSERT_TRUE(EnumerateFileProperties(MakeDir(QStringLiteral("sub")), list, byLabel, byName));
    // A folder has a date but no size: the property is left out, not given as 0.
    EXPECT_EQ(byName.count(QStringLiteral("System.Size")), 0u);
    EXPECT_EQ(byName.count(QStringLiteral("System.DateModified")), 1u);

    list.clear();
    // For a missing path the call returns false and the list emptied just before stays empty.
    EXPECT_FALSE(EnumerateFileProperties(PathOf(QStringLiteral("nothing")), list, byLabel, byName));
    EXPECT_TRUE(list.empty());

    QString label;
    EXPECT_TRUE(GetPropertyDisplayName(QStringLiteral("System.ItemDate"), label));
    EXPECT_EQ(label, "Date");
    EXPECT_FALSE(GetPropertyDisplayName(QStringLiteral("System.Nothing"), label));
}

// Overwrites the date taken where a file already has one, in both byte orders and as JPEG and bare
// TIFF, and checks that files without such an entry are refused.
TEST_F(FilePropertyReaderTest, DateTakenIsWrittenIntoTheExistingTextOnly)
{
    const qint64 when = QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15)).toSecsSinceEpoch();
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "MM" : "II");
        TiffBuilder t(big);
        const int ifd0 = t.Directory();
        const int exif = t.Directory();
        t.Ascii(ifd0, 0x010F, "Maker");
        t.Link(ifd0, 0x8769, {exif});
        t.Ascii(exif, 0x9003, "2001:01:01 01:01:01");
        t.Rational(exif, 0x829D, 4, 1);
        const QByteArray jpeg = Jpeg({ExifSection(t.Build())});
        const QString jpegPath = WriteFile(QStringLiteral("w.jpg"), jpeg);
        ASSERT_EQ(SetPhotoDateTaken(jpegPath, when), PhotoDateResult::Written);
        const QByteArray after = ReadFile(QStringLiteral("w.jpg"));
        ASSERT_EQ(after.size(), jpeg.size());
        // The old date occurs once in the file, so its offset marks the 19 characters that may
        // change.
        const qsizetype at = jpeg.indexOf("2001:01:01 01:01:01");
        EXPECT_EQ(after.mid(at, 19), "2024:02:29 13:14:15");
        // With those 19 characters cut out of both, the file before and the file after must be the
        // same byte for byte.
        EXPECT_EQ(after.left(at) + after.mid(at + 19), jpeg.left(at) + jpeg.mid(at + 19));
        JpegExifReader reader;
        ASSERT_TRUE(reader.Open(jpegPath) && reader.ReadSections());
        EXPECT_EQ(reader.Info().dateTimeOriginal, when);

        // The same TIFF data without the JPEG around it, still with the old date of 2001, so the
        // write has to go through the TIFF path.
        const QString tiffPath = WriteFile(QStringLiteral("w.tif"), t.Build());
        ASSERT_EQ(SetPhotoDateTaken(tiffPath, when), PhotoDateResult::Written);
        TiffExifReader tiff;
        ASSERT_TRUE(tiff.Open(tiffPath) && tiff.ReadFile());
        EXPECT_EQ(tiff.DateTimeOriginal(), when);
    }

    TiffBuilder noDate;
    const int d = noDate.Directory();
    noDate.Ascii(d, 0x0132, "2001:01:01 01:01:01"); // DateTime is not the date taken
    const QByteArray without = Jpeg({ExifSection(noDate.Build())});
    const QString path = WriteFile(QStringLiteral("n.jpg"), without);
    EXPECT_EQ(SetPhotoDateTaken(path, when), PhotoDateResult::NotWritable);
    // A refused write leaves the file as it was; no date entry is added to make room for the
    // value.
    EXPECT_EQ(ReadFile(QStringLiteral("n.jpg")), without);
    EXPECT_EQ(SetPhotoDateTaken(PathOf(QStringLiteral("missing.jpg")), when), PhotoDateResult::OpenFailed);
    // A device that gives bytes without end: it exists, but is answered like a file that cannot be
    // opened.
    EXPECT_EQ(SetPhotoDateTaken(QStringLiteral("/dev/zero"), when), PhotoDateResult::OpenFailed);
    // The file exists, so it is the time 0 that is refused; the next check pairs a valid time with
    // an empty path.
    EXPECT_EQ(SetPhotoDateTaken(path, 0), PhotoDateResult::InvalidArgument);
    EXPECT_EQ(SetPhotoDateTaken(QString(), when), PhotoDateResult::InvalidArgument);
}

} // namespace
