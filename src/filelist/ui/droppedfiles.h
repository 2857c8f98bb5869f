#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMimeData;

/// Kind of a dropped item as the drop callback is told it.
inline constexpr int kDropKindFolder = 64;
inline constexpr int kDropKindFile = 128;

/// Receives one accepted dropped path in callback mode: the path (the callback may change it), its
/// kind (kDropKindFolder or kDropKindFile), whether Ctrl was held when the drop arrived, the path's
/// index among the dropped paths and whether it is the last of them.
using DropCallback = std::function<void(QString& path, int& kind, bool ctrlHeld, int index, bool last)>;

/// What the file list accepts when items are dropped on it.
struct DropMode
{
    static constexpr unsigned kFiles = 0x01;
    static constexpr unsigned kFolders = 0x02;
    static constexpr unsigned kAllowDuplicates = 0x04;
    static constexpr unsigned kExtension = 0x10;
    static constexpr unsigned kCallback = 0x20;

    unsigned mask = kFiles | kFolders;
    /// With kExtension, the one extension accepted, with its dot (".txt"); compared ignoring case.
    QString extension{};
    DropCallback callback{};
    /// In callback mode, in place of `callback`: the accepted paths of one drop at once, with
    /// their kinds, once they have all been checked.
    std::function<void(const QStringList& paths, const QList<int>& kinds, bool ctrlHeld)> dropped{};
    /// Asked once per drop before any of its paths is handled; false refuses the whole drop (the
    /// owner tells the user why). None: every drop is taken.
    std::function<bool()> accept{};
};

/// The local paths of a drop from a file manager (text/uri-list; other URLs are passed over).
QStringList DroppedPaths(const QMimeData& data);

/// The target of a desktop link file (a ".desktop" entry of type Link whose URL is a local file or
/// folder); "" when `path` is no such file, so that the dropped path is used as it is.
QString ExpandShortcut(const QString& path);

/// Whether the drop mode accepts `path`, and as which kind (kDropKindFolder or kDropKindFile). A path
/// that cannot be inspected is refused.
bool ValidateDroppedPath(const DropMode& mode, const QString& path, int& kind);
