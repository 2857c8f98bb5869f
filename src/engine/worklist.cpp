/*
 * Turns the selected rows into the work list of a rename run and settles new names that clash. The
 * RenameWorkList carries the data: BuildRenameList fills it, and the other functions read or
 * rewrite its entries in place. Folder texts in it are meant to end with a slash, since paths and
 * lookup keys are formed by plain joining. The linked-file helpers at the end compare new names
 * with old ones, so they tell the truth only once numbering is done. A false return from a
 * function that takes a cancel source means the user stopped it.
 */
#include "engine/worklist.h"

#include "app/pathhelpers.h"
#include "engine/engineinterfaces.h"
#include "engine/enginetr.h"
#include "engine/nameengine.h"
#include "engine/renameinterfaces.h"
#include "platform/fileops.h"
#include "toolkit/duplicatetags.h"
#include "toolkit/pathfunctions.h"
#include "toolkit/textpositions.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>

namespace
{

using Engine::Tr;

// Progress of a long loop: past 500 visits, once every 1000.
void ShowLoopProgress(IRenameRunUi* ui, int count, const char* format)
{
    if (ui != nullptr && count > 500 && count % 1000 == 0)
        ui->SetStatusText(Tr(format).arg(count), false);
}

// Splits a name into base and extension, looking only at its last component.
void SplitName(const QString& name, QString& base, QString& extension)
{
    // Without a slash lastIndexOf gives -1, so the whole name is the last component and the folder
    // part is empty. For "v1.2/readme" the dot in "v1.2" is not mistaken for the start of an
    // extension.
    const qsizetype slash = name.lastIndexOf(u'/');
    const QString last = name.mid(slash + 1);
    base = name.left(slash + 1) + StripExtension(last);
    extension = GetExtension(last);
}

} // namespace

// Inserts no separator: a non-empty folder must already end with a slash. The result is allocated
// once at its final length, and the two copies fill every character of the uninitialized buffer.
QString RENAMEPAIR::JoinedPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (name.isEmpty())
        return folder;
    QString path(folder.size() + name.size(), Qt::Uninitialized);
    QChar* out = std::copy_n(folder.constData(), folder.size(), path.data());
    std::copy_n(name.constData(), name.size(), out);
    return path;
}

// Makes one entry for each selected row that has something to do. On cancel it returns false and
// leaves in the list the rows gathered so far.
bool BuildRenameList(IRenameRows& rows, IRenameRunUi* ui, ICancelSource* cancel, const QString& newLocation,
                     RenameWorkList& list, bool& hasTargetFolder)
{
    hasTargetFolder = false;
    list.clear();
    // Decided before the rows are read, so it holds even when every selected row is skipped below
    // as unchanged. Without a selection it stays false.
    if (rows.GetNextSelectedItem(-1) >= 0 && !newLocation.isEmpty())
        hasTargetFolder = true;

    KeyReleaseWatch watch(cancel);
    int visited = 0;
    RenameRowInfo info;
    // The names live as long as the run's records: a few blocks hold them, not an allocation each.
    CNameBlocks names;
    // Rows of one folder share one folder text instead of a copy each.
    QString lastFolderPath;
    QString lastFolder;
    for (int row = rows.GetNextSelectedItem(-1); row >= 0; row = rows.GetNextSelectedItem(row)) {
        if (watch.IsDown())
            return false;
        ++visited;
        ShowLoopProgress(ui, visited, "生成要处理的文件列表... %1 ... 按 ESC 键取消。");
        if (!rows.GetWorkListRow(row, info, names))
            continue;
        // A row stays when its name, times or attributes change, when it wants its date taken, or
        // when it has a location of its own. The run-wide newLocation alone does not keep it.
        if (!info.nameChanged && !info.HasTimeChanges() && !info.attributesChanged && info.timeTakenSource <= 0 &&
            info.newLocation.isEmpty())
            continue;
        RENAMEPAIR entry;
        entry.index = row;
        // The null test makes the first row fill lastFolder even if its folder path is empty, as
        // lastFolderPath is at the start.
        if (!SameText(info.folderPath, lastFolderPath) || lastFolder.isNull()) {
            lastFolderPath = info.folderPath;
            lastFolder = AddTrailingSlash(info.folderPath);
        }
        entry.folder = lastFolder;
        entry.oldName = info.name;
        entry.targetFolder = newLocation.isEmpty() ? entry.folder : newLocation;
        // A row's own location wins over the run-wide one.
        if (!info.newLocation.isEmpty()) {
            entry.targetFolder = AddTrailingSlash(info.newLocation);
            hasTargetFolder = true;
        }
        entry.newName = info.newName;
        entry.dateTaken = info.dateTaken;
        entry.isFolder = info.isFolder ? 1 : 0;
        list.push_back(std::move(entry));
    }
    return true;
}

// Asks the file system once per folder and remembers the answer. Copies of the returned rule share
// one cache through the shared pointer; each call of this function starts a new one, so a later
// run asks afresh.
CaseRule FileSystemCaseRule()
{
    auto known = std::make_shared<QHash<QString, bool>>();
    return [known](const QString& folder) {
        const auto it = known->constFind(folder);
        if (it != known->constEnd())
            return *it;
        const bool ignores = Platform::IsCaseInsensitiveFolder(folder);
        known->insert(folder, ignores);
        return ignores;
    };
}

// Compares full target paths and stops at the first repeat. Without a rule the comparison is
// exact; with one, "A.txt" and "a.txt" clash only where the target folder ignores case.
bool HasDuplicateNewNames(const RenameWorkList& list, const CaseRule& ignoresCase)
{
    if (list.size() < 2)
        return false;
    // The whole list: a duplicate past any cut-off would still fail the run.
    QSet<QString> seen;
    seen.reserve(static_cast<qsizetype>(list.size()));
    for (const RENAMEPAIR& entry : list) {
        QString key = entry.NewPath();
        if (ignoresCase && ignoresCase(entry.targetFolder))
            key = key.toCaseFolded();
        if (seen.contains(key))
            return true;
        seen.insert(key);
    }
    return false;
}

QString NumberedName(const QString& newName, int number, const QString& format)
{
    QString base;
    QString extension;
    SplitName(newName, base, extension);
    // For example "sub/photo.jpg" with number 2 becomes "sub/photo_2.jpg".
    if (format.isEmpty())
        return base + u'_' + QString::number(number) + extension;
    // The format expands around the base name only; a folder part stays in front of it.
    const qsizetype slash = base.lastIndexOf(u'/');
    return base.left(slash + 1) +
           ::ApplyDuplicateTags(base.mid(slash + 1), static_cast<std::uint32_t>(number), format) + extension;
}

// Works in two passes: the first counts how often each target occurs, the second numbers every
// member of a clashing group, the first one included. A single pass could not know at the first
// member that others follow. On cancel the list may already hold some of the numbered names.
// `renamed` counts the numbered entries, not the linked files renamed afterwards.
bool CheckDuplicateNames(RenameWorkList& list, const DuplicateOptions& options, CNameEngine& engine, IRenameRunUi* ui,
                         ICancelSource* cancel, int& renamed)
{
    renamed = 0;
    QHash<QString, UNIQUE_NAME_INFO> map;
    // The cap limits only the memory reserved up front; the map still grows past it.
    map.reserve(static_cast<qsizetype>(std::min<size_t>(list.size(), 5000000)));
    KeyReleaseWatch watch(cancel);

    const qsizetype count = static_cast<qsizetype>(list.size());
    const CaseRule ignoresCase = options.ignoresCase ? options.ignoresCase : FileSystemCaseRule();
    // Across folders the folder is left out of the key, so equal names in different target folders
    // are numbered as one group. Folding changes only the key; the entry keeps its spelling.
    const auto key = [&](const RENAMEPAIR& entry) {
        QString text = options.acrossFolders ? entry.newName : entry.targetFolder + entry.newName;
        return ignoresCase(entry.targetFolder) ? text.toCaseFolded() : text;
    };
    // Reversing changes which entry gets the lower number, not the order of the list: with 5
    // entries, step 0 is index 4.
    const auto at = [&](qsizetype step) -> RENAMEPAIR& {
        return list[static_cast<size_t>(options.reverseOrder ? count - 1 - step : step)];
    };

    for (qsizetype step = 0; step < count; ++step) {
        if (watch.IsDown())
            return false;
        ShowLoopProgress(ui, static_cast<int>(step + 1), "检查重复名称... %1 ... 按 ESC 键取消。");
        ++map[key(at(step))].occurrences;
    }
    for (qsizetype step = 0; step < count; ++step) {
        if (watch.IsDown())
            return false;
        ShowLoopProgress(ui, static_cast<int>(step + 1), "检查重复名称... %1 ... 按 ESC 键取消。");
        RENAMEPAIR& entry = at(step);
        // The key is built from newName, so the counter must be fetched before the name is
        // changed, or it would not match the one from the first pass.
        UNIQUE_NAME_INFO& info = map[key(entry)];
        if (info.occurrences <= 1)
            continue;
        ++info.lastNumber;
        entry.newName = NumberedName(entry.newName, info.lastNumber, options.format);
        ++renamed;
    }

    if (!options.linkFiles)
        return true;
    if (ui != nullptr)
        ui->SetStatusText(Tr("检查链接扩展... 按 ESC 键取消。"), false);
    LinkedExtensions links;
    // With no usable linked extensions there is nothing to carry over; the numbering stands and
    // the call succeeds.
    if (!links.Parse(engine.Options().linkedExtensions))
        return true;
    // Main files are keyed by old folder and old base name, since that is what ties a linked file
    // to them. If two share a key, the later entry wins.
    QHash<QString, qsizetype> mains;
    for (qsizetype i = 0; i < count; ++i) {
        const RENAMEPAIR& entry = list[static_cast<size_t>(i)];
        if (GetExtension(entry.oldName).toLower() == links.main)
            mains.insert(entry.folder + StripExtension(entry.oldName), i);
        if (watch.IsDown())
            return false;
    }
    for (qsizetype i = 0; i < count; ++i) {
        RENAMEPAIR& entry = list[static_cast<size_t>(i)];
        const QString extension = GetExtension(entry.oldName);
        // Runs after the numbering so that the main file's final name is carried over. With .jpg
        // as main and .xmp as linked extension, "a.jpg" numbered to "b_2.jpg" turns "a.xmp" into
        // "b_2.xmp", replacing any number the linked file got itself.
        if (links.linked.contains(extension.toLower())) {
            const auto main = mains.constFind(entry.folder + StripExtension(entry.oldName));
            // The linked file keeps its own extension as it stands, as the new names in the list show it.
            if (main != mains.constEnd())
                entry.newName = StripExtension(list[static_cast<size_t>(*main)].newName) + extension;
        }
        if (watch.IsDown())
            return false;
    }
    return true;
}

// Adds selected linked files that the list left out because nothing about them changes, beside a
// main file that keeps its place and base name. `added` runs parallel to the list, with 1 for each
// entry put in here.
void AddUnchangedLinkedFiles(IRenameRows& rows, const LinkedExtensions& links, RenameWorkList& list,
                             std::vector<char>& added)
{
    added.assign(list.size(), 0);
    // Only a main file that keeps its base name in its folder leaves its linked files unchanged.
    QSet<QString> mains;
    for (const RENAMEPAIR& entry : list) {
        const QString base = StripExtension(entry.oldName);
        if (entry.isFolder == 0 && entry.targetFolder == entry.folder && StripExtension(entry.newName) == base &&
            GetExtension(entry.oldName).toLower() == links.main)
            mains.insert(entry.folder + base);
    }
    if (mains.isEmpty())
        return;
    // The list holds the selected rows in order, so the rows left out fall in between its entries.
    RenameWorkList merged;
    merged.reserve(list.size());
    std::vector<char> mergedAdded;
    mergedAdded.reserve(list.size());
    size_t next = 0;
    RenameRowInfo info;
    for (int row = rows.GetNextSelectedItem(-1); row >= 0; row = rows.GetNextSelectedItem(row)) {
        // Relies on list entries being in selection order. With list rows 2 and 5 and selected
        // rows 2, 3 and 5, row 3 is examined between the two entries.
        if (next < list.size() && list[next].index == row) {
            merged.push_back(std::move(list[next++]));
            mergedAdded.push_back(0);
            continue;
        }
        if (!rows.GetRenameRow(row, info) || info.isFolder || !links.linked.contains(GetExtension(info.name).toLower()))
            continue;
        const QString folder = AddTrailingSlash(info.folderPath);
        if (!mains.contains(folder + StripExtension(info.name)))
            continue;
        RENAMEPAIR entry;
        entry.index = row;
        entry.folder = folder;
        entry.oldName = info.name;
        entry.targetFolder = folder;
        entry.newName = info.name;
        entry.dateTaken = info.dateTaken;
        merged.push_back(std::move(entry));
        mergedAdded.push_back(1);
    }
    // Entries whose rows did not turn up in the walk are kept at the end, so none is lost.
    for (; next < list.size(); ++next) {
        merged.push_back(std::move(list[next]));
        mergedAdded.push_back(0);
    }
    list = std::move(merged);
    added = std::move(mergedAdded);
}

// Gives for each entry the index of its main file's entry, or -1. The indexes hold only while the
// list keeps its order. For "a.jpg" to "b.jpg" followed by "a.xmp" to "b.xmp", the result is -1,
// 0.
std::vector<qsizetype> LinkedMainEntries(const RenameWorkList& list, const LinkedExtensions& links)
{
    const qsizetype count = static_cast<qsizetype>(list.size());
    std::vector<qsizetype> mainOf(list.size(), -1);
    QHash<QString, qsizetype> mains;
    for (qsizetype i = 0; i < count; ++i) {
        const RENAMEPAIR& entry = list[static_cast<size_t>(i)];
        if (entry.isFolder == 0 && GetExtension(entry.oldName).toLower() == links.main)
            mains.insert(entry.folder + StripExtension(entry.oldName), i);
    }
    if (mains.isEmpty())
        return mainOf;
    for (qsizetype i = 0; i < count; ++i) {
        const RENAMEPAIR& entry = list[static_cast<size_t>(i)];
        if (entry.isFolder != 0 || !links.linked.contains(GetExtension(entry.oldName).toLower()))
            continue;
        const auto main = mains.constFind(entry.folder + StripExtension(entry.oldName));
        if (main == mains.constEnd())
            continue;
        const RENAMEPAIR& mainEntry = list[static_cast<size_t>(*main)];
        // Sharing the old base name is not enough: a linked file that ends up in another folder or
        // under another base name keeps -1.
        if (mainEntry.targetFolder == entry.targetFolder &&
            StripExtension(mainEntry.newName) == StripExtension(entry.newName))
            mainOf[static_cast<size_t>(i)] = *main;
    }
    return mainOf;
}
