// Reading the date taken of many small JPEG files (warm page cache) beside a bare read of the same
// first 64 KB of each file, measured in one run; and what a second listing of the same folder costs
// once the listing's metadata cache holds the values (files opened and bytes read per listing); and
// the speed of the file hashes beside a bare read of the same file.
//
//   metadata_bench [--files=N] [google benchmark flags]
//
// The folder of N JPEG files (10,000 by default, about 4 KB each) is made once in the temporary
// folder and removed at the end.

#include "filelist/bytesource.h"
#include "filelist/filehashproperties.h"
#include "filelist/filelistmodel.h"
#include "filelist/filemetadatasource.h"
#include "filelist/jpegexifreader.h"

#include "../tests/filelist/exifsamples.h"

#include "folderbenchmain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstring>
#include <vector>

using namespace Samples;

namespace
{

int g_fileCount = 10000;
QString g_folder;
std::vector<QString> g_paths;

void MakeFolder(const QString& folder, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        TiffBuilder t;
        const int ifd0 = t.Directory();
        const int exif = t.Directory();
        t.Ascii(ifd0, 0x010F, "Camera maker");
        t.Ascii(ifd0, 0x0110, "Model 1");
        t.Ascii(ifd0, 0x0132, "2021:03:04 05:06:07");
        t.Link(ifd0, 0x8769, {exif});
        t.Ascii(exif, 0x9003, QByteArray("2020:01:02 03:04:") + QByteArray::number(10 + i % 50));
        t.Rational(exif, 0x829D, 28, 10);
        t.Rational(exif, 0x829A, 1, 250);
        // Quantisation and Huffman tables before the scan, as a camera writes them, then image data.
        const QByteArray file = Jpeg({ExifSection(t.Build()), Section(0xDB, QByteArray(130, '\x10')),
                                      Section(0xC0, QByteArray(15, '\x01')), Section(0xC4, QByteArray(400, '\x02'))}) +
                                QByteArray(3000, '\x5A');
        const QString path = folder + QStringLiteral("/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(file);
        g_paths.push_back(path);
    }
}

void PerFile(benchmark::State& state)
{
    state.counters["per_file"] =
        benchmark::Counter(static_cast<double>(g_paths.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/// Open, read the first 64 KB, close: the floor of any reader that looks at the head of a file.
void BM_BareRead64K(benchmark::State& state)
{
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString& path : g_paths) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            total += ::read(fd, buffer.data(), buffer.size());
            ::close(fd);
        }
        benchmark::DoNotOptimize(total);
    }
    PerFile(state);
}
BENCHMARK(BM_BareRead64K)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The JPEG reader alone: open, walk the sections, parse the EXIF block.
void BM_DateTakenReader(benchmark::State& state)
{
    for (auto _ : state) {
        qint64 sum = 0;
        JpegExifReader reader;
        for (const QString& path : g_paths) {
            if (reader.Open(path) && reader.ReadSections())
                sum += reader.Info().dateTimeOriginal;
            reader.Close();
        }
        benchmark::DoNotOptimize(sum);
    }
    PerFile(state);
}
BENCHMARK(BM_DateTakenReader)->Unit(benchmark::kMillisecond)->UseRealTime();

/// What the listing asks of the metadata source per file: with an empty cache (arg 0) and with the
/// cache holding every file (arg 1, a second listing: a stat per file, no open, no read).
void BM_DateTakenSource(benchmark::State& state)
{
    const bool warm = state.range(0) != 0;
    auto source = std::make_unique<CFileMetadataSource>();
    if (warm) {
        const size_t heapBefore = mallinfo2().uordblks;
        for (const QString& path : g_paths)
            source->ReadExif(path, ExifFileKind::Jpeg);
        state.counters["cache_bytes_per_file"] =
            static_cast<double>(mallinfo2().uordblks - heapBefore) / static_cast<double>(g_paths.size());
    }
    quint64 opened = 0;
    quint64 bytes = 0;
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            source = std::make_unique<CFileMetadataSource>();
            state.ResumeTiming();
        }
        const quint64 openedBefore = CRegularFile::OpenedCount();
        const quint64 bytesBefore = CRegularFile::BytesReadCount();
        qint64 sum = 0;
        for (const QString& path : g_paths)
            if (const std::optional<ExifReadout> exif = source->ReadExif(path, ExifFileKind::Jpeg))
                sum += exif->dateTimeOriginal;
        benchmark::DoNotOptimize(sum);
        opened = CRegularFile::OpenedCount() - openedBefore;
        bytes = CRegularFile::BytesReadCount() - bytesBefore;
    }
    PerFile(state);
    state.counters["files_opened"] = static_cast<double>(opened);
    state.counters["bytes_read"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DateTakenSource)->Arg(0)->Arg(1)->ArgName("cached")->Unit(benchmark::kMillisecond)->UseRealTime();

/// The whole folder listed into the file list with EXIF reading on: the first listing (arg 0, a new
/// source) and a second listing of the same folder (arg 1, the source kept); beside the same listing
/// with EXIF reading off (arg 2).
void BM_ListFolderWithExif(benchmark::State& state)
{
    const bool second = state.range(0) == 1;
    const bool readExif = state.range(0) != 2;
    auto source = std::make_shared<CFileMetadataSource>();
    const auto list = [&] {
        CFileListModel model;
        model.SetMetadataSource(source);
        model.SetFillParams({.listFiles = true, .listFolders = true, .readExif = readExif});
        QEventLoop loop;
        QObject::connect(&model, &CFileListModel::ScanFinished, &loop, &QEventLoop::quit);
        model.StartFillList(g_folder);
        loop.exec();
        return model.rowCount();
    };
    if (second)
        list();
    quint64 opened = 0;
    int rows = 0;
    for (auto _ : state) {
        if (!second) {
            state.PauseTiming();
            source = std::make_shared<CFileMetadataSource>();
            state.ResumeTiming();
        }
        const quint64 openedBefore = CRegularFile::OpenedCount();
        rows = list();
        opened = CRegularFile::OpenedCount() - openedBefore;
    }
    PerFile(state);
    state.counters["rows"] = rows;
    state.counters["files_opened"] = static_cast<double>(opened);
}
BENCHMARK(BM_ListFolderWithExif)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("second")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// The digest of one 64 MB file (warm page cache) under each "hash:" key, beside reading it alone.
void BM_FileHash(benchmark::State& state)
{
    static const char* const keys[] = {"read only",   "hash:crc32",  "hash:md5", "hash:sha1",
                                       "hash:sha256", "hash:keccak", "hash:sha3"};
    const QString key = QLatin1String(keys[state.range(0)]);
    const QString path = g_folder + QStringLiteral("/../big.bin");
    if (!QFile::exists(path)) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            for (int i = 0; i < 64; ++i)
                out.write(QByteArray(1024 * 1024, static_cast<char>(i)));
    }
    std::vector<char> buffer(0xFC000);
    for (auto _ : state) {
        if (state.range(0) == 0) {
            CRegularFile file;
            file.Open(path);
            quint64 offset = 0;
            for (qint64 got; (got = file.ReadAt(offset, buffer.data(), buffer.size())) > 0;)
                offset += static_cast<quint64>(got);
            benchmark::DoNotOptimize(offset);
        } else {
            PropertyTextMap map;
            benchmark::DoNotOptimize(ComputeFileHash(path, key, map));
        }
    }
    state.SetLabel(key.toStdString());
    state.SetBytesProcessed(state.iterations() * 64 * 1024 * 1024);
}
BENCHMARK(BM_FileHash)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunFolderBenchmarks(argc, argv, "photos", g_fileCount, g_folder, MakeFolder);
}
