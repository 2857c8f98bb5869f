// Speed of saving and loading a favourites file: a typical criteria set (a short script and 20
// character translations) and one with 600 translations. Beside them, the baseline of the same
// ~130 keys written through the INI file one write at a time, which is what every key cost before
// the INI file could hold a file in memory for a whole update.
#include "app/inifile.h"
#include "engine/favouritesfile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace
{

KorvaneCriteria Typical(int pairs)
{
    KorvaneCriteria c;
    c.regexMatch = QStringLiteral("^(\\d+)_(.*)$");
    c.replaceText = QStringLiteral("Holiday");
    c.replaceWith = QStringLiteral("假期");
    c.numberingMode = NumberingMode::Prefix;
    c.numberingPad = QStringLiteral("4");
    c.javascriptRenaming = 1;
    c.script = QStringLiteral("newName = name.replace(/ +/g, '_') + '_' + counter;\n").repeated(40);
    c.characterTranslation = 1;
    for (int i = 0; i < pairs; ++i)
        c.translations.append({QString::number(0x4E00 + i), QStringLiteral("x%1").arg(i), {}, {}, 0});
    return c;
}

void SaveFavourite(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("set.kvn"));
    const KorvaneCriteria criteria = Typical(int(state.range(0)));
    for (auto _ : state) {
        if (!CFavouritesFile::Save(path, criteria, QStringLiteral("/home/user/photos")))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(SaveFavourite)->Arg(20)->Arg(600)->Unit(benchmark::kMillisecond);

void LoadFavourite(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("set.kvn"));
    if (!CFavouritesFile::Save(path, Typical(int(state.range(0))), QString()))
        state.SkipWithError("save failed");
    for (auto _ : state) {
        KorvaneCriteria criteria;
        QString folder;
        if (!CFavouritesFile::Load(path, criteria, folder))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(criteria);
    }
}
BENCHMARK(LoadFavourite)->Arg(20)->Arg(600)->Unit(benchmark::kMillisecond);

/// 130 keys in 13 sections, as many as a favourites file holds.
void WriteKeys(benchmark::State& state, CINIFile& ini)
{
    for (int key = 0; key < 130; ++key) {
        if (!ini.WriteString(QStringLiteral("Section %1").arg(key / 10), QStringLiteral("Key %1").arg(key),
                             QStringLiteral("value")))
            state.SkipWithError("write failed");
    }
}

/// Baseline: 130 keys of a favourites file written one write (one read and rewrite of the file)
/// at a time, as before an update could hold the file.
void IniKeyByKeyBaseline(benchmark::State& state)
{
    QTemporaryDir dir;
    CINIFile ini;
    ini.SetPath(dir.filePath(QStringLiteral("set.ini")));
    for (auto _ : state)
        WriteKeys(state, ini);
}
BENCHMARK(IniKeyByKeyBaseline)->Unit(benchmark::kMillisecond);

/// The same 130 keys in one update.
void IniOneUpdate(benchmark::State& state)
{
    QTemporaryDir dir;
    CINIFile ini;
    ini.SetPath(dir.filePath(QStringLiteral("set.ini")));
    for (auto _ : state) {
        ini.BeginUpdate();
        WriteKeys(state, ini);
        if (!ini.EndUpdate())
            state.SkipWithError("write failed");
    }
}
BENCHMARK(IniOneUpdate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
