#pragma once

// What the benchmark programs share: names and rows as a camera folder has them, and a folder of
// such files to list.

#include "engine/engineinterfaces.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <vector>

/// A camera-like name: "IMG_000123 Holiday at the sea.JPG".
inline QString BenchName(int i)
{
    return QStringLiteral("IMG_%1 Holiday at the sea.JPG").arg(i, 6, 10, QLatin1Char('0'));
}

/// The same file list as a plain vector of rows, every row selected: the engine alone.
class CBenchVectorRows final : public IEngineRows
{
public:
    explicit CBenchVectorRows(int count)
    {
        for (int i = 0; i < count; ++i)
            m_names.push_back(BenchName(i));
        m_newNames.resize(m_names.size());
    }
    explicit CBenchVectorRows(std::vector<QString> names)
        : m_names(std::move(names))
    {
        m_newNames.resize(m_names.size());
    }
    int GetItemCount() const override { return static_cast<int>(m_names.size()); }
    int GetNextSelectedItem(int after) const override { return after + 1 < GetItemCount() ? after + 1 : -1; }
    void GetItemValues(int row, EngineRowValues& values) const override
    {
        values.name = m_names[static_cast<size_t>(row)];
        values.folderPath = m_folder;
        values.subFolder.clear();
        values.isFolder = false;
        values.attributes = 0;
        values.created = values.modified = values.accessed = 1614852672;
        values.timeTaken = 0;
    }
    void GetItemDates(int, quint32, EngineRowDates& dates) const override { dates = EngineRowDates(); }
    bool SetItemResults(int row, const EngineRowResults& results) override
    {
        m_newNames[static_cast<size_t>(row)] = results.newName;
        return m_newNames[static_cast<size_t>(row)] != m_names[static_cast<size_t>(row)];
    }
    QString GetItemPath(int row) const override { return m_folder + u'/' + m_names[static_cast<size_t>(row)]; }
    QString GetItemSizeText(int) const override { return {}; }
    ItemTagFields GetItemTagFields(int) const override { return {}; }
    const ListItemData* GetItemRecord(int) const override { return nullptr; }
    bool GetReadExif() const override { return false; }
    const QString& Name(int row) const { return m_names[static_cast<size_t>(row)]; }
    const QString& NewName(int row) const { return m_newNames[static_cast<size_t>(row)]; }

private:
    std::vector<QString> m_names;
    std::vector<QString> m_newNames;
    QString m_folder = QStringLiteral("/home/user/Pictures/2021");
};

/// The name of the `i`-th file of a bench folder, varied as a user's folder is: camera names of
/// varying number widths (so natural order has work to do), names without an extension, with
/// several extensions, long names, names in other scripts and extensions in upper case.
inline QString BenchFileName(std::mt19937& random, int i)
{
    const unsigned number = random() % 100000;
    switch (i % 10) {
    case 0:
    case 1:
    case 2:
    case 3:
        return QStringLiteral("IMG_%1 (%2).jpg").arg(number).arg(i);
    case 4:
        return QStringLiteral("notes %1-%2").arg(number).arg(i);
    case 5:
        return QStringLiteral("backup_%1.%2.tar.gz").arg(i).arg(number);
    case 6:
        return QStringLiteral("2021-07-14 Holiday at the sea with the whole family, day %1 of the trip, photo %2.jpeg")
            .arg(number % 30)
            .arg(i);
    case 7:
        return QStringLiteral("Report %1 final (%2).PDF").arg(number).arg(i);
    case 8:
        return QStringLiteral("照片 %1 海边 (%2).png").arg(number).arg(i);
    default:
        return QStringLiteral("Track %1 - Café Überall (%2).mp3").arg(number % 100).arg(i);
    }
}

/// A folder of `count` empty files named by `nameOf(random, i)`. Kept when it is there already (a
/// marker file records that it was made whole).
template <typename NameOf>
void MakeNamedBenchFolder(const QString& folder, int count, NameOf nameOf)
{
    QFile marker(folder + QStringLiteral("/.complete"));
    if (marker.exists())
        return;
    QDir().mkpath(folder);
    std::mt19937 random(42);
    for (int i = 0; i < count; ++i) {
        const QByteArray path = QFile::encodeName(folder + u'/' + nameOf(random, i));
        const int fd = open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0)
            close(fd);
    }
    marker.open(QIODevice::WriteOnly);
}

/// A folder of `count` empty files with the varied names of BenchFileName.
inline void MakeBenchFolder(const QString& folder, int count)
{
    MakeNamedBenchFolder(folder, count, BenchFileName);
}

/// The floor of every listing: reads the folder and the status of each item in it, building no
/// row. Returns how many items it read.
inline int ReaddirStatx(const QByteArray& folder)
{
    DIR* dir = opendir(folder.constData());
    if (dir == nullptr)
        return 0;
    int items = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        struct statx st;
        if (statx(dirfd(dir), entry->d_name, AT_STATX_SYNC_AS_STAT,
                  STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME, &st) == 0)
            ++items;
    }
    closedir(dir);
    return items;
}
