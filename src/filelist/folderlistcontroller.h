#pragma once

#include "filelist/folderlistworker.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

/// Owns the folder lister's thread and its requests: starts a listing on the worker, gives every
/// request its own id and cancel flag, and passes on only what belongs to the latest request, so a
/// batch of a listing that was superseded never reaches the list.
///
/// Lives on the UI thread; its signals arrive there. The worker thread runs from construction to
/// destruction, which cancels a running listing and waits for the thread to end.
class CFolderListController : public QObject
{
    Q_OBJECT
public:
    explicit CFolderListController(QObject* parent = nullptr);
    ~CFolderListController() override;

    /// Lists on the worker thread with `params` (copied); returns at once. An earlier listing still
    /// running is asked to stop, and whatever it still sends is dropped from now on.
    void Start(const FillParams& params, std::shared_ptr<const CListingMetadataSource> metadata,
               std::shared_ptr<const CListingConditionFactory> conditions);
    /// Asks the latest listing to stop at its next item; Finished follows as after a full listing.
    void Cancel();

signals:
    /// Rows of the latest request, in the order they were listed.
    void RowsListed(const ListItemBatch& batch);
    /// A folder is being entered, or another few hundred rows were listed.
    void Progress(const QString& folder);
    void ConditionFailed(const QString& message);
    void MaskFailed(const QString& message);
    void StartFolderFailed(const QString& message);
    /// The latest listing ended (cancelled or not); every one of its batches came before.
    void Finished(bool cancelled);

private:
    QThread m_thread;
    CFolderListWorker* m_worker = nullptr;
    quint64 m_requestId = 0;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};
