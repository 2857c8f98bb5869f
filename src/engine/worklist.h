#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class CNameEngine;
class ICancelSource;
struct LinkedExtensions;
class IRenameRows;
class IRenameRunUi;

/// One entry of a rename run's work list: a row that has something to change. Folders end in '/'.
/// The old full path is `folder` + `oldName`, the new one `targetFolder` + `newName`.
struct RENAMEPAIR
{
    int index = -1;       ///< file-list row of the item
    QString folder;       ///< folder that holds the item
    QString oldName;      ///< current name, with extension
    QString targetFolder; ///< folder that will hold it: the row's own new location, the run's, or `folder`
    QString newName;      ///< may hold '/' when folder creation is allowed
    qint64 dateTaken = 0; ///< seconds since 1970, 0 = none
    quint8 isFolder = 0;

    QString OldPath() const { return JoinedPath(folder, oldName); }
    QString NewPath() const { return JoinedPath(targetFolder, newName); }

    /// `folder` + `name` in one allocation of the exact size (the run builds both paths of every
    /// item, and QString's + grows a copy of the folder instead).
    static QString JoinedPath(const QString& folder, const QString& name);
};

using RenameWorkList = std::vector<RENAMEPAIR>;

/// A path kept as the folder that holds it and the name in it, built only when read. The texts are
/// those of the work list, shared, so a record per item of a large run copies no path.
struct SplitPath
{
    QString folder; ///< ending in '/'; the whole path when `name` is empty
    QString name;   ///< may hold '/' when folder creation is allowed

    /// The path made of a whole path.
    static SplitPath Whole(QString path) { return {std::move(path), QString()}; }
    QString Full() const { return RENAMEPAIR::JoinedPath(folder, name); }
    bool IsEmpty() const { return folder.isEmpty() && name.isEmpty(); }
};

/// `a == b`, answered without looking at the characters when both hold one shared text (the
/// entries of one folder share their folder texts).
inline bool SameText(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

/// Value of the duplicate map: how many entries share a key, and the number given to the last so far.
struct UNIQUE_NAME_INFO
{
    qint32 occurrences = 0;
    qint32 lastNumber = 0;
};

/// Builds the work list from the selected rows that have a change, in list order. `newLocation` is
/// the run's New Location path (empty or ending in '/'). `hasTargetFolder` tells whether some entry
/// gets a target folder. Returns false when Escape stopped it (the list is then incomplete).
/// Progress texts go to the status bar past 500 rows.
bool BuildRenameList(IRenameRows& rows, IRenameRunUi* ui, ICancelSource* cancel, const QString& newLocation,
                     RenameWorkList& list, bool& hasTargetFolder);

/// Whether the names in a folder ignore letter case (the rule of the file system that holds it).
using CaseRule = std::function<bool(const QString& folder)>;

/// The file system's rule, asked once per folder for the life of the returned rule.
CaseRule FileSystemCaseRule();

/// True when two entries get the same new full path; letter case counts where
/// the target folder's file system tells names apart by it, as on most Linux file systems.
bool HasDuplicateNewNames(const RenameWorkList& list, const CaseRule& ignoresCase = FileSystemCaseRule());

/// `newName` with the duplicate number `number`: the last path component's base gets "_<n>" (or the
/// expanded duplicate format) before its extension; a folder part of the name stays in front.
QString NumberedName(const QString& newName, int number, const QString& format);

/// Options of the duplicate numbering.
struct DuplicateOptions
{
    bool acrossFolders = false; ///< key by the new name alone
    bool reverseOrder = false;  ///< number in the run's (reverse) processing order
    QString format;             ///< "Prevent Duplicates Format"; empty: "_%d"
    bool linkFiles = false;     ///< "Link Files by Extension"
    CaseRule ignoresCase;       ///< empty: the file system's rule
};

/// Numbers the entries that share a new name (every member of a group, the first with 1; names that
/// differ only in letter case count as one where the target folder ignores case), then gives
/// files of a linked extension the new base name of the main file beside them. `renamed` counts the
/// numbered entries. Returns false when Escape stopped it (the list is then partly changed and must
/// be dropped). The linked extensions are those of the engine's options.
bool CheckDuplicateNames(RenameWorkList& list, const DuplicateOptions& options, CNameEngine& engine, IRenameRunUi* ui,
                         ICancelSource* cancel, int& renamed);

/// Adds to `list` the selected files of a linked extension that have no change of their own but whose
/// main file (same folder, same base name, the main extension) is in it and keeps its base name in
/// its folder, each keeping its name: such a file still takes the number its main file gets. The
/// list keeps the row order; `added` tells, by work-list index, which entries were added here.
void AddUnchangedLinkedFiles(IRenameRows& rows, const LinkedExtensions& links, RenameWorkList& list,
                             std::vector<char>& added);

/// For each entry of `list`, the entry of the main file whose number it takes, or -1: the entry is a
/// file of a linked extension, and a file of the main extension with the same folder and base name
/// is in the list (the last of them, when several are) that goes to the same target folder with the
/// same new base name.
std::vector<qsizetype> LinkedMainEntries(const RenameWorkList& list, const LinkedExtensions& links);
