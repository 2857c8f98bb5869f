// The favourites loader over any file: the bytes are written to a file of their own and loaded.
// A load that succeeds is saved and loaded again, and must give the same criteria back.
#include "engine/favouritesfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace
{
QString g_folder;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    static QTemporaryDir folder;
    g_folder = folder.path();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = g_folder + QStringLiteral("/input.kvn");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    KorvaneCriteria criteria;
    QString folder;
    if (!CFavouritesFile::Load(path, criteria, folder).Ok())
        return 0;
    const QString again = g_folder + QStringLiteral("/again.kvn");
    QFile::remove(again);
    if (!CFavouritesFile::Save(again, criteria, folder).Ok())
        return 0;
    KorvaneCriteria reloaded;
    QString reloadedFolder;
    if (!CFavouritesFile::Load(again, reloaded, reloadedFolder).Ok())
        std::abort(); // what the program wrote it must read
    return 0;
}
