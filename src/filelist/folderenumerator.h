#pragma once

#include "filelist/listingservices.h"
#include "filelist/listitemdata.h"
#include "toolkit/wildcardmask.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <set>
#include <utility>

/// The masks of the Filters panel, prepared once for a listing: either one compiled regular expression
/// or a list of whole-name wildcard masks, each possibly negated by a leading "!".
class CListingMasks
{
public:
    /// Prepares `params.mask` under `params.caseSensitive` and `params.useRegex`. A regular expression
    /// that does not compile lists nothing; `Error()` then says why.
    explicit CListingMasks(const FillParams& params);
    ~CListingMasks();
    CListingMasks(const CListingMasks&) = delete;
    CListingMasks& operator=(const CListingMasks&) = delete;

    /// True when `name` passes the masks (every name when there is nothing to test).
    bool Matches(const QString& name) const;
    /// The masks in the order they are tested, negated ones with their "!"; for a regular expression
    /// the one pattern text.
    QStringList Masks() const;
    /// How many masks are tested; 0 when every name passes untested.
    int MaskCount() const { return m_applyCount; }
    bool UsesRegex() const { return m_regex.IsValid(); }
    /// The compiler's message for a regular expression that does not compile and so lists nothing;
    /// "" otherwise.
    const QString& Error() const { return m_error; }

private:
    struct Mask
    {
        QString pattern;
        bool negated = false;
    };
    std::vector<Mask> m_masks;
    int m_applyCount = 0;
    bool m_caseSensitive = false;
    bool m_regexNegated = false;
    QString m_error;
    CWildcardRegex m_regex;
};

/// Lists one folder (recursively when asked) or one item with the Filters panel, building a
/// ListItemData for every item that passes. Runs entirely on the calling thread and reports through a
/// sink; the listing worker and the direct listing of dropped items both use it.
///
/// Linux reading of the folder walk: items come from readdir and statx (symbolic links followed; a
/// dangling link is listed as itself); hidden items are those whose name starts with "."; a folder is
/// entered at most once per listing, so a directory link that points back up the tree cannot loop.
class CFolderEnumerator
{
public:
    class Sink
    {
    public:
        virtual ~Sink() = default;
        /// A folder is being entered (not called for a one-item listing).
        virtual void FolderEntered(const QString& folderPath) = 0;
        /// An item passed every filter; the sink takes the record.
        virtual void RowListed(std::unique_ptr<ListItemData> row) = 0;
        /// The script condition failed for an item; the rest of that folder is skipped.
        virtual void ConditionFailed(const QString& message) = 0;
    };

    CFolderEnumerator(const FillParams& params, const std::atomic<bool>& cancel, Sink& sink,
                      std::shared_ptr<const CListingMetadataSource> metadata,
                      std::shared_ptr<const CListingConditionFactory> conditions);
    ~CFolderEnumerator();

    /// Makes the records (and their name blocks) in `arena` from now on; null: on the heap. The arena
    /// must outlive every record made there.
    void SetArena(CRowArena* arena) { m_arena = arena; }

    /// The mask preparation, for reporting a bad regular expression before the walk.
    const CListingMasks& Masks() const { return m_masks; }

    /// Lists `params.startFolder` (or `params.singleItemPath` in one-item mode). Returns false when the
    /// start folder cannot be opened; StartError() then says why.
    bool Run();
    /// Why the start folder could not be listed ("" when it could).
    const QString& StartError() const { return m_startError; }
    /// The message for a start folder that could not be opened with the system error `error`
    /// (an errno value): a folder that is gone, or one that may not be read.
    static QString StartErrorText(const QString& folder, int error);

    /// The Time Taken cell of a freshly listed row.
    static QString TimeTakenCellText(const ListItemData& item, bool readExif);
    /// What the Time Taken cell of a picture says while EXIF data is not read.
    static const QString& ExifHintText();

private:
    struct FolderContext
    {
        QString path;
        QString name;
        QString subFolder;
        int dirFd = -1;
        /// The length of the path with its separator, before an item's name.
        qsizetype pathPrefixLength = 0;
        /// The texts the rows of this folder share, one block per type text; the last one handed out
        /// is tried first (a folder's items mostly share their type).
        mutable QHash<QString, QExplicitlySharedDataPointer<ListItemSharedTexts>> sharedByType;
        mutable QExplicitlySharedDataPointer<ListItemSharedTexts> lastShared;
    };
    struct ItemAnswer
    {
        bool isFolder = false;
        bool stop = false;
    };

    bool EnumFolderItems(const QString& folderPath, int depth);
    ItemAnswer AddListItem(const FolderContext& folder, const char* localName, const QString& name, bool listFolders);
    void ReadMetadata(ListItemData& item, const QString& fullPath);
    /// The type text of an item; valid until the next call.
    const QString& TypeNameOf(const QString& name, bool isFolder);
    static QExplicitlySharedDataPointer<ListItemSharedTexts> SharedTextsFor(const FolderContext& folder,
                                                                            const QString& typeName);

    FillParams m_params;
    const std::atomic<bool>& m_cancel;
    Sink& m_sink;
    CRowArena* m_arena = nullptr;
    std::shared_ptr<const CListingMetadataSource> m_metadata;
    std::shared_ptr<const CListingConditionFactory> m_conditionFactory;
    std::unique_ptr<CListingCondition> m_condition;
    CListingMasks m_masks;
    std::set<std::pair<quint64, quint64>> m_enteredFolders;
    QHash<QString, QString> m_typeNames;
    /// The extension of the last file (as written) and what it gave.
    struct TypeCache
    {
        bool valid = false;
        QString written;
        QString type;
        bool exifExtension = false; ///< the extension is one EXIF is read from
    } m_typeCache;
    QString m_folderTypeName;
    QString m_untypedTypeName; ///< the text of names that no type's glob matches
    QString m_startError;
};
