#include "filelist/folderlistcontroller.h"

CFolderListController::CFolderListController(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<ListItemBatch>();
    m_worker = new CFolderListWorker;
    m_worker->moveToThread(&m_thread);
    // Every signal carries its request id; only the latest request's reach the list.
    connect(m_worker, &CFolderListWorker::RowsListed, this, [this](quint64 id, const ListItemBatch& batch) {
        if (id == m_requestId)
            emit RowsListed(batch);
    });
    connect(m_worker, &CFolderListWorker::ListingProgress, this, [this](quint64 id, const QString& folder, int) {
        if (id == m_requestId)
            emit Progress(folder);
    });
    connect(m_worker, &CFolderListWorker::ConditionFailed, this, [this](quint64 id, const QString& message) {
        if (id == m_requestId)
            emit ConditionFailed(message);
    });
    connect(m_worker, &CFolderListWorker::MaskFailed, this, [this](quint64 id, const QString& message) {
        if (id == m_requestId)
            emit MaskFailed(message);
    });
    connect(m_worker, &CFolderListWorker::StartFolderFailed, this, [this](quint64 id, const QString& message) {
        if (id == m_requestId)
            emit StartFolderFailed(message);
    });
    connect(m_worker, &CFolderListWorker::ListingFinished, this, [this](quint64 id, bool cancelled) {
        if (id == m_requestId)
            emit Finished(cancelled);
    });
    m_thread.setObjectName(QStringLiteral("folder lister"));
    m_thread.start();
}

CFolderListController::~CFolderListController()
{
    // The worker ends its listing at the next item once cancelled; the thread's loop then quits.
    if (m_cancel)
        m_cancel->store(true);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void CFolderListController::Start(const FillParams& params, std::shared_ptr<const CListingMetadataSource> metadata,
                                  std::shared_ptr<const CListingConditionFactory> conditions)
{
    // An earlier listing still running is of no use any more: it stops at its next item.
    if (m_cancel)
        m_cancel->store(true);
    ListingRequest request;
    request.requestId = ++m_requestId;
    request.params = params;
    // Every listing gets its own cancel flag, so a stop of an earlier listing can never cut this one
    // short.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    request.cancel = m_cancel;
    request.metadata = std::move(metadata);
    request.conditions = std::move(conditions);
    CFolderListWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        m_worker, [worker, request] { worker->Run(request); }, Qt::QueuedConnection);
}

void CFolderListController::Cancel()
{
    if (m_cancel)
        m_cancel->store(true);
}
