#pragma once

#include "filelist/listingservices.h"
#include "filelist/listitemdata.h"
#include "filelist/rowarena.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

/// Rows listed by the worker, handed to the UI thread in one queued signal. The receiver takes the
/// records out of the vector, and keeps the arena they lie in for as long as it keeps them; a batch
/// nobody takes frees them (the arena is declared first, so that it outlives them).
struct ListItemBatch
{
    std::shared_ptr<CRowArena> arena;
    std::shared_ptr<std::vector<std::unique_ptr<ListItemData>>> rows;
};
Q_DECLARE_METATYPE(ListItemBatch)

/// Everything one listing request needs, copied for the worker thread.
struct ListingRequest
{
    quint64 requestId = 0;
    FillParams params;
    std::shared_ptr<std::atomic<bool>> cancel;
    std::shared_ptr<const CListingMetadataSource> metadata;
    std::shared_ptr<const CListingConditionFactory> conditions;
};

/// The folder lister of the file list: a QObject that lives on its own QThread and lists one request
/// at a time. Rows go out in batches (the first soon after the start, then every few thousand rows or
/// every few tens of milliseconds, both growing with the rows listed so far), every signal tagged
/// with the request id so that the receiver can drop what belongs to an older request. Cancelled
/// through the request's atomic flag, checked after every item.
class CFolderListWorker : public QObject
{
    Q_OBJECT
public:
    /// Rows per batch at most, and the longest time rows wait before they are sent, while the
    /// listing is young. Both grow with the rows listed so far (BatchRowsAfter, BatchDelayAfter), so
    /// that a long listing makes a few dozen batches: each is a change of the whole list to a view.
    static constexpr int kMaxBatchRows = 4096;
    static constexpr int kMaxBatchDelayMs = 40;
    /// The rows of the next batch at most once `listed` rows went out: an eighth of them.
    static constexpr int BatchRowsAfter(int listed) { return std::max(listed / 8, kMaxBatchRows); }
    /// The longest wait of the next batch once `listed` rows went out, in milliseconds: up to a
    /// quarter of a second for a listing of a million rows.
    static constexpr int BatchDelayAfter(int listed) { return std::clamp(listed / 4096, kMaxBatchDelayMs, 250); }
    /// A progress signal after every this many rows.
    static constexpr int kProgressRows = 500;

    using QObject::QObject;

    /// Runs the listing on the calling thread (the worker's thread when queued there); ends with
    /// ListingFinished whatever happens.
    void Run(const ListingRequest& request);

signals:
    void RowsListed(quint64 requestId, ListItemBatch batch);
    /// A folder is being entered; also sent every kProgressRows rows with the same folder.
    void ListingProgress(quint64 requestId, QString currentFolder, int rowCount);
    void ConditionFailed(quint64 requestId, QString message);
    void MaskFailed(quint64 requestId, QString message);
    /// The start folder could not be listed; the message names it and the reason.
    void StartFolderFailed(quint64 requestId, QString message);
    void ListingFinished(quint64 requestId, bool cancelled);
};
