// Writes the seed inputs of the fuzz targets (small pictures and songs built by our own sample
// builders) into <folder>/<target>/. Run once to start a corpus: fuzz_seeds fuzz/corpus
#include "filelist/exifmetadata.h"

#include "../tests/filelist/exifsamples.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace Samples;

namespace
{

// Creates missing parent folders and replaces a file of the same name, so the seeds can be written
// again over an existing corpus.
void Write(const QString& folder, const char* target, const char* name, const QByteArray& bytes)
{
    const QString dir = folder + u'/' + QLatin1String(target);
    QDir().mkpath(dir);
    QFile file(dir + u'/' + QLatin1String(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray CameraBlock(bool big)
{
    TiffBuilder t(big);
    // All four directories are created up front, because the links below need their handles.
    const int ifd0 = t.Directory();
    const int exif = t.Directory();
    const int gps = t.Directory();
    const int sub = t.Directory();
    t.Ascii(ifd0, 0x010F, "Maker");
    t.Ascii(ifd0, 0x0132, "2021:03:04 05:06:07");
    t.Link(ifd0, 0x8769, {exif});
    t.Link(ifd0, 0x8825, {gps});
    t.Link(ifd0, 330, {sub});
    // `sub` is now reachable twice, through the link in tag 330 and as the directory following
    // ifd0, so a reader meets the same directory by two routes.
    t.Next(ifd0, sub);
    t.Rational(exif, 0x829D, 28, 10);
    // The exposure values are fractions: 28/10 above is f/2.8, and a shutter speed value of 8
    // means 1/256 second.
    t.Rational(exif, 0x9201, 8, 1, kSRational);
    t.Ascii(exif, 0x9003, "2020:01:02 03:04:05");
    // The length is given because the text holds NUL bytes: 5 for the character code, 3 NULs and 5
    // of text make 13. Without it QByteArray would stop after "ASCII".
    t.Raw(exif, 0x9286, kUndefined, 13, QByteArray("ASCII\0\0\0text!", 13));
    t.Ascii(gps, 0x0001, "N");
    // Degrees, minutes and seconds as fractions: 47° 30' 0", which is 47.5° north.
    t.Rationals(gps, 0x0002, {{47, 1}, {30, 1}, {0, 1}});
    t.Short(sub, 0x0100, 640);
    return t.Build();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    // The identifier has 28 characters; the length 29 takes in the literal's closing NUL, which
    // belongs to the XMP header.
    const QByteArray xmp = Section(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/", 29) +
                                             "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3."
                                             "org/1999/02/22-rdf-syntax-ns#'><rdf:Description xmlns:d='urn:d' "
                                             "d:RelativeAltitude='+1.5' d:GimbalYawDegree='3'/></rdf:RDF></x:xmpmeta>");
    const QByteArray jpeg = Jpeg({ExifSection(CameraBlock(false)), Section(0xFE, "comment\r\n")});
    const QByteArray jpegBig = Jpeg({ExifSection(CameraBlock(true)), xmp});
    for (const char* target : {"jpegexif", "exifmetadata"}) {
        Write(folder, target, "camera_ii.jpg", jpeg);
        Write(folder, target, "camera_mm_xmp.jpg", jpegBig);
    }
    for (const char* target : {"tiffexif", "exifmetadata"}) {
        Write(folder, target, "raw_ii.tif", CameraBlock(false));
        Write(folder, target, "raw_mm.nef", CameraBlock(true));
    }
    // An ID3v1 tag occupies the last 128 bytes, so the filler in front makes the reader look from
    // the end.
    Write(folder, "id3v1", "tagged.mp3", QByteArray(16, '\x11') + Id3v1("Title", "Artist", "Album", 7));
    // Long enough to hold a tag but without one, so it gets past a pure length check.
    Write(folder, "id3v1", "untagged.mp3", QByteArray(200, '\x11'));
    return 0;
}
