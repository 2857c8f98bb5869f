#pragma once

#include <QString>
#include <QStringList>

/// An item of the folder tree or the file list, addressed by its path. The rows and the tree keep
/// absolute paths ("/" is the root of the tree); a holder may also carry a path relative to a folder
/// (one item of it, or several levels below it). An empty holder means "no item".
///
/// Paths are kept clean: no "." or ".." pieces, no doubled or trailing separators.
class CShellPidl
{
public:
    CShellPidl() = default;
    /// Holds the cleaned `path` (absolute or relative); an empty text gives no item.
    explicit CShellPidl(const QString& path);

    bool IsNone() const { return m_path.isEmpty(); }
    bool IsAbsolute() const { return m_path.startsWith(u'/'); }
    const QString& Path() const { return m_path; }

    /// The parent of `item`: "/" for an item of the root and for the root itself; none for none.
    void SetToParent(const CShellPidl& item);
    /// The last piece of `item` alone, as a path relative to its parent; none for none, "/" for the root.
    void SetToLastItemId(const CShellPidl& item);

    bool operator==(const CShellPidl& other) const { return m_path == other.m_path; }

private:
    QString m_path;
};

/// True for the root of the tree ("/").
bool IsDesktopPidl(const CShellPidl& item);

/// The absolute, cleaned path of `path`; none for an empty or relative path (there is no current
/// folder to resolve it against in the tree).
CShellPidl PidlFromPath(const QString& path);

/// `second` below `first`: a relative `second` is joined to `first`; none counts as nothing, so
/// joining with none gives the other holder, and none with none gives none.
CShellPidl ConcatPidls(const CShellPidl& first, const CShellPidl& second);

/// Walks an item's path from the root down: position 0 is the root (none for a relative path: the
/// folder it is relative to), position i the path of the first i pieces; the depth is the number of
/// pieces.
class CShellPidlNavigator
{
public:
    /// Records the positions of `item`; none leaves no position (depth -1).
    void SetPidl(const CShellPidl& item);
    /// The number of pieces of the path; -1 without an item.
    int GetDepth() const { return static_cast<int>(m_positions.size()) - 1; }
    /// The path down to position `index` (0 ... depth); none outside.
    CShellPidl GetPosition(int index) const;

private:
    QStringList m_positions;
};
