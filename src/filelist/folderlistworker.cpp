/*
 * Runs one listing request on the calling thread and sends what it finds as signals tagged with
 * the request id. Run ties an enumerator to a sink: the enumerator hands over rows one at a time,
 * and the sink gathers them until the batch is full or has waited long enough. Both limits grow
 * with the row count. A last flush after the walk puts the remaining rows ahead of
 * ListingFinished.
 */
#include "filelist/folderlistworker.h"

#include "filelist/folderenumerator.h"

#include <QElapsedTimer>

#include <algorithm>

namespace
{

/// Collects the enumerator's rows into batches and turns its reports into the worker's signals.
class CBatchingSink final : public CFolderEnumerator::Sink
{
public:
    CBatchingSink(CFolderListWorker& worker, quint64 requestId, std::shared_ptr<CRowArena> arena)
        : m_worker(worker)
        , m_requestId(requestId)
        , m_arena(std::move(arena))
    {
        m_timer.start();
        NewBatch();
    }

    void FolderEntered(const QString& folderPath) override
    {
        m_folder = folderPath;
        emit m_worker.ListingProgress(m_requestId, m_folder, m_rowCount);
        FlushIfDue();
    }

    void RowListed(std::unique_ptr<ListItemData> row) override
    {
        m_batch->push_back(std::move(row));
        ++m_rowCount;
        if (m_rowCount % CFolderListWorker::kProgressRows == 0)
            emit m_worker.ListingProgress(m_requestId, m_folder, m_rowCount);
        // The clock is tested for each of the first 63 rows and then at every 64th, so a slow
        // start still shows its first rows early.
        if (static_cast<int>(m_batch->size()) >= m_batchRows)
            Flush();
        else if ((m_rowCount & 63) == 0 || m_rowCount < 64)
            FlushIfDue(); // the clock is read every few rows only: in some machines it is a system call
    }

    void ConditionFailed(const QString& message) override
    {
        // Rows listed before the failure are delivered before the message.
        Flush();
        emit m_worker.ConditionFailed(m_requestId, message);
    }

    void Flush()
    {
        m_timer.restart();
        if (m_batch->empty())
            return;
        // The signal carries shared pointers, not copies of the rows, so the sink must not touch
        // this vector again; NewBatch gives it a fresh one.
        emit m_worker.RowsListed(m_requestId, ListItemBatch{m_arena, m_batch});
        // After 409,600 rows the next batch may hold 51,200 rows and wait 100 ms; after 8,000 it
        // stays at 4096 rows and 40 ms.
        m_batchRows = CFolderListWorker::BatchRowsAfter(m_rowCount);
        m_batchDelayMs = CFolderListWorker::BatchDelayAfter(m_rowCount);
        NewBatch();
    }

private:
    // No timer event drives this: a due batch waits until the next row or folder brings a call.
    void FlushIfDue()
    {
        if (!m_batch->empty() && m_timer.elapsed() >= m_batchDelayMs)
            Flush();
    }
    void NewBatch()
    {
        m_batch = std::make_shared<std::vector<std::unique_ptr<ListItemData>>>();
        m_batch->reserve(static_cast<size_t>(std::min(m_batchRows, 1 << 16)));
    }

    CFolderListWorker& m_worker;
    const quint64 m_requestId;
    const std::shared_ptr<CRowArena> m_arena;
    std::shared_ptr<std::vector<std::unique_ptr<ListItemData>>> m_batch;
    QElapsedTimer m_timer;
    QString m_folder;
    int m_rowCount = 0;
    int m_batchRows = CFolderListWorker::kMaxBatchRows;
    int m_batchDelayMs = CFolderListWorker::kMaxBatchDelayMs;
};

} // namespace

void CFolderListWorker::Run(const ListingRequest& request)
{
    static const std::atomic<bool> neverCancelled{false};
    const std::atomic<bool>& cancel = request.cancel ? *request.cancel : neverCancelled;
    // The listing's records lie together in memory of their own, in the order they are listed.
    const auto arena = std::make_shared<CRowArena>();
    CBatchingSink sink(*this, request.requestId, arena);
    {
        CFolderEnumerator enumerator(request.params, cancel, sink, request.metadata, request.conditions);
        enumerator.SetArena(arena.get());
        if (!enumerator.Masks().Error().isEmpty())
            emit MaskFailed(request.requestId, enumerator.Masks().Error());
        if (!enumerator.Run())
            emit StartFolderFailed(request.requestId, enumerator.StartError());
    }
    sink.Flush();
    // The flag is read again here, so a cancel that arrives after the last item still reports
    // true.
    emit ListingFinished(request.requestId, cancel.load());
}
