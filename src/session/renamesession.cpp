#include "session/renamesession.h"

#include "app/registryvalues.h"
#include "app/syrecentfilelist.h"
#include "app/syregkey.h"
#include "engine/favouritecommands.h"
#include "engine/renamerun.h"
#include "filelist/enginerows.h"
#include "filelist/filelistmodel.h"
#include "filelist/filemetadatasource.h"
#include "filelist/renamerows.h"
#include "session/recententrycommands.h"
#include "session/sessiontr.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <utility>

namespace
{

/// The pause after each item of a run that the settings ask for: a second while the value
/// "rename_sleep_test" exists under the settings key (whatever it holds), so that the progress of
/// a run can be watched; none otherwise.
std::function<void()> PauseOfTheSettings()
{
    QString value;
    if (!ReadUserRegistryString(GetSettingsKeyPath(), QStringLiteral("rename_sleep_test"), value))
        return {};
    return [] { QThread::msleep(1000); };
}

} // namespace

/// The rename run's screen as the session hands it on: the run's questions, dialogs and progress
/// go to the window's screen; the names the run computed again are the session's to keep first.
class CRenameSession::RunScreen final : public IRenameRunUi
{
public:
    explicit RunScreen(CRenameSession& session)
        : m_session(session)
    {}
    void SetScreen(IRenameRunUi* screen) { m_screen = screen; }

    RenameAnswer Ask(const RenameQuestion& question) override
    {
        return m_screen != nullptr ? m_screen->Ask(question) : RenameAnswer{};
    }
    bool ShowPreviewDialog(const RenameWorkList& list, const PreviewRecord& record) override
    {
        return m_screen != nullptr && m_screen->ShowPreviewDialog(list, record);
    }
    void SetStatusText(const QString& text, bool flash) override
    {
        if (m_screen != nullptr)
            m_screen->SetStatusText(text, flash);
    }
    void ShowProgressPopup(const QString& text) override
    {
        if (m_screen != nullptr)
            m_screen->ShowProgressPopup(text);
    }
    void CloseProgressPopup() override
    {
        if (m_screen != nullptr)
            m_screen->CloseProgressPopup();
    }
    void ReportProgress(const RenameProgress& progress) override
    {
        if (m_screen != nullptr)
            m_screen->ReportProgress(progress);
    }
    void SetWaitCursor(bool on) override
    {
        if (m_screen != nullptr)
            m_screen->SetWaitCursor(on);
    }
    void NamesRecomputed(const RecomputeOutcome& outcome) override { m_session.TakeOutcome(outcome); }

private:
    CRenameSession& m_session;
    IRenameRunUi* m_screen = nullptr;
};

CRenameSession::CRenameSession(SessionServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_model(std::make_unique<CFileListModel>())
    , m_selection(std::make_unique<QItemSelectionModel>(m_model.get()))
    , m_engineRows(std::make_unique<CFileListEngineRows>(*m_model, m_selection.get()))
    , m_renameRows(std::make_unique<CFileListRenameRows>(*m_model, m_selection.get()))
    , m_run(std::make_unique<CRenameRun>(m_engine))
{
    m_model->SetConditionFactory(m_services.conditions);
    m_model->SetMetadataSource(m_services.metadata);
    m_engine.SetRows(m_engineRows.get());
    m_engine.SetScriptHost(m_services.scriptHost.get());
    m_engine.SetMetadata(m_services.metadata.get());
    m_run->SetRows(m_renameRows.get());
    m_runScreen = std::make_unique<RunScreen>(*this);
    m_run->SetUi(m_runScreen.get());
    SetCancelSource(m_services.cancel);
    connect(m_model.get(), &CFileListModel::ScanFinished, this, &CRenameSession::OnListingEnded);
    connect(m_model.get(), &CFileListModel::ListingError, this,
            [this](const QString& message) { m_listingError = message; });
}

CRenameSession::~CRenameSession() = default;

QList<int> CRenameSession::SelectedRows() const
{
    // Walks the selection's ranges, so a long list with a few selected rows is not walked whole.
    QList<int> rows;
    for (const QItemSelectionRange& range : m_selection->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (m_selection->isRowSelected(row, {}))
                rows.append(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int CRenameSession::SingleSelectedRow() const
{
    int found = -1;
    for (const QItemSelectionRange& range : m_selection->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (row != found && m_selection->isRowSelected(row, {})) {
                if (found >= 0)
                    return -1;
                found = row;
            }
    return found;
}

IRenameRows& CRenameSession::RunRows() const
{
    return *m_renameRows;
}

void CRenameSession::SetScreen(IRecomputeHooks* hooks, IRenameRunUi* runUi)
{
    m_engine.SetHooks(hooks);
    m_runScreen->SetScreen(runUi);
}

void CRenameSession::CriterionEdited()
{
    m_request.criteriaChanged = true;
    m_request.autoRefreshWarned = false;
}

void CRenameSession::WithForcedRecompute(const std::function<void()>& compute)
{
    const bool autoRefresh = std::exchange(m_request.autoRefresh, true);
    const auto restore = qScopeGuard([this, autoRefresh] { m_request.autoRefresh = autoRefresh; });
    compute();
}

void CRenameSession::TakeOutcome(const RecomputeOutcome& outcome)
{
    if (outcome.status == RecomputeStatus::Refused)
        return;
    if (outcome.status == RecomputeStatus::AutoRefreshOff) {
        if (!outcome.autoRefreshWarning.isEmpty())
            m_request.autoRefreshWarned = true;
        m_request.criteriaChanged = false;
    } else {
        m_request.autoRefreshWarned = false;
        if (outcome.debugTraceShown)
            m_request.debugItemIndex = -1;
        if (outcome.status == RecomputeStatus::Computed)
            m_computedNames = outcome;
    }
    emit NamesRecomputed(outcome);
}

void CRenameSession::SetCancelSource(ICancelSource* cancel)
{
    m_services.cancel = cancel;
    m_engine.SetCancelSource(cancel);
    m_run->SetCancelSource(cancel);
}

QString CRenameSession::BusyText()
{
    return Session::Tr("请等待扫描完成。");
}

void CRenameSession::SetFavouriteView(IFavouriteWindow& view, CSYRecentFileList* quickAccess)
{
    m_favourites = std::make_unique<CFavouriteCommands>(view, nullptr, quickAccess);
}

void CRenameSession::SetRecentEntryView(IRecentEntriesView& view)
{
    m_recentEntries = std::make_unique<CRecentEntryCommands>(*this, CRecentEntryCommands::ReadQuickAccessList(),
                                                             CRecentEntryCommands::ReadRecentFolderList(), view);
}

void CRenameSession::SetBusy(SessionBusy busy)
{
    const bool changed = busy != m_busy;
    m_busy = busy;
    if (!changed)
        return;
    emit BusyChanged(busy);
    if (busy == SessionBusy::Idle && m_recomputeRefused) {
        m_recomputeRefused = false;
        emit RecomputeWanted();
    }
}

void CRenameSession::ListingStarted()
{
    if (m_busy == SessionBusy::Recomputing || m_busy == SessionBusy::Renaming) {
        m_after = SessionBusy::Listing;
        return;
    }
    SetBusy(SessionBusy::Listing);
}

void CRenameSession::ListingEnded()
{
    if (m_after == SessionBusy::Listing) {
        m_after = SessionBusy::Idle;
        return;
    }
    if (m_busy == SessionBusy::Listing)
        SetBusy(SessionBusy::Idle);
}

bool CRenameSession::TryBegin(SessionBusy busy)
{
    Q_ASSERT(busy == SessionBusy::Recomputing || busy == SessionBusy::Renaming);
    if (m_busy != SessionBusy::Idle)
        return false;
    m_after = SessionBusy::Idle;
    SetBusy(busy);
    return true;
}

void CRenameSession::End(SessionBusy busy)
{
    Q_ASSERT(m_busy == busy);
    if (m_busy != busy)
        return;
    const SessionBusy next = std::exchange(m_after, SessionBusy::Idle);
    SetBusy(next);
}

// ---- listing ----

bool CRenameSession::List(const QString& folder)
{
    m_reselectPaths.clear();
    if (m_model->IsListingRunning()) {
        // Waiting here for the listing to stop would need a nested event loop, inside which a
        // further request could only be dropped: the request waits instead, and the listing that
        // runs is asked to stop; its end starts the request.
        m_pendingFolder = folder;
        m_model->CancelListing();
        return false;
    }
    m_pendingFolder.clear();
    m_listingStopped = false;
    // A new listing reads the metadata again.
    CFileMetadataSource::ClearPropertyCaches();
    m_currentFolder = folder;

    const KorvaneCriteria& c = m_criteria;
    FillParams params;
    params.mask = c.filterMask;
    params.caseSensitive = c.filterMatchCase != 0;
    params.useRegex = c.filterUseRegex != 0;
    params.listFiles = c.filterFiles != 0;
    params.listFolders = c.filterFolders != 0;
    params.includeSubFolders = c.filterSubfolders != 0;
    params.subFolderDepth = int(c.filterSubfolderLevel);
    params.includeHidden = c.filterHidden != 0;
    params.minNameLength = ParseLengthText(c.filterMinNameLength);
    params.minPathLength = ParseLengthText(c.filterMinPathLength);
    params.maxNameLength = ParseLengthText(c.filterMaxNameLength);
    params.maxPathLength = ParseLengthText(c.filterMaxPathLength);
    params.condition = c.filterCondition;
    params.showIcons = m_listingOptions.showIcons;
    params.readExif = m_listingOptions.readExif;
    params.readId3 = m_listingOptions.readId3;
    params.readWindowsProperties = m_listingOptions.readWindowsProperties;
    params.includeSugarJs = m_listingOptions.includeSugarJs;
    params.includeDateJs = m_listingOptions.includeDateJs;
    m_model->SetFillParams(params);
    ListingStarted();
    m_listingError.clear();
    if (!m_model->StartFillList(folder)) {
        ListingEnded();
        return false;
    }
    emit FolderListingStarted(folder);
    return true;
}

bool CRenameSession::Refresh()
{
    if (m_currentFolder.isEmpty() || m_model->IsFilledDirectly())
        return false;
    // A listing that runs was started with the options as they were: it starts again, keeping
    // what it was to select.
    QSet<QString> selected = IsListing() ? m_reselectPaths : QSet<QString>();
    if (!IsListing())
        for (const QItemSelectionRange& range : m_selection->selection())
            if (range.left() == 0)
                for (int row = range.top(); row <= range.bottom(); ++row)
                    selected.insert(m_model->GetItemPath(row));
    List(m_currentFolder);
    m_reselectPaths = std::move(selected);
    return true;
}

void CRenameSession::StopListing()
{
    m_pendingFolder.clear();
    if (!m_model->IsListingRunning())
        return;
    m_listingStopped = true;
    m_model->CancelListing();
}

void CRenameSession::OnListingEnded()
{
    if (!m_pendingFolder.isEmpty()) {
        // The listing was stopped for a folder asked for since: list that one, once whoever
        // follows this end has gone on. The session counts as listing until then, so nobody takes
        // the stopped listing's rows for the asked folder's.
        QMetaObject::invokeMethod(
            this,
            [this] {
                ListingEnded();
                const QString next = std::exchange(m_pendingFolder, QString());
                if (!next.isEmpty() && !m_model->IsListingRunning()) {
                    // What the request asked to select again was set while it waited.
                    QSet<QString> reselect = std::exchange(m_reselectPaths, QSet<QString>());
                    List(next);
                    m_reselectPaths = std::move(reselect);
                }
                if (!IsListing())
                    FinishListing();
            },
            Qt::QueuedConnection);
        return;
    }
    ListingEnded();
    FinishListing();
}

void CRenameSession::FinishListing()
{
    if (!m_reselectPaths.isEmpty()) {
        // The folder was read again for an option: what was selected stays selected.
        QItemSelection selection;
        const int rows = m_model->rowCount();
        for (int row = 0; row < rows; ++row) {
            if (!m_reselectPaths.contains(m_model->GetItemPath(row)))
                continue;
            int last = row;
            while (last + 1 < rows && m_reselectPaths.contains(m_model->GetItemPath(last + 1)))
                ++last;
            selection.select(m_model->index(row, 0), m_model->index(last, m_model->columnCount() - 1));
            row = last;
        }
        m_reselectPaths.clear();
        m_selection->select(selection, QItemSelectionModel::Select);
    }
    emit FolderListingEnded(std::exchange(m_listingStopped, false));
    // Drops made during the listing join its rows now, in the order they came.
    std::vector<QueuedDrop> drops = std::exchange(m_queuedDrops, {});
    for (size_t index = 0; index < drops.size(); ++index) {
        if (IsBusy()) {
            // A listing started at its end: the drops still waiting wait for that one.
            m_queuedDrops.insert(m_queuedDrops.begin(), std::make_move_iterator(drops.begin() + qsizetype(index)),
                                 std::make_move_iterator(drops.end()));
            break;
        }
        AddDrop(drops[index].items, drops[index].replace);
    }
}

DropOutcome CRenameSession::Drop(const QList<DroppedItem>& items, bool replace)
{
    if (!AcceptsDrop())
        return DropOutcome::Refused;
    if (IsListing()) {
        // The listing's later rows would land among the dropped ones (even in a list the drop
        // was meant to replace): the drop waits for the listing's end.
        m_queuedDrops.push_back({items, replace});
        return DropOutcome::Queued;
    }
    AddDrop(items, replace);
    return DropOutcome::Added;
}

void CRenameSession::AddDrop(const QList<DroppedItem>& items, bool replace)
{
    if (items.isEmpty())
        return;
    // An item listed already is not listed twice: two rows of one file would rename it twice.
    QSet<QString> listed;
    if (!replace)
        for (int row = 0; row < m_model->rowCount(); ++row)
            listed.insert(m_model->GetItemPath(row));
    QStringList files;
    bool folders = false;
    for (qsizetype index = 0; index < items.size(); ++index) {
        const DroppedItem& item = items[index];
        // Replacing: the first item empties the list.
        const bool clearFirst = replace && index == 0;
        const int firstNew = clearFirst ? 0 : m_model->rowCount();
        if (!item.isFolder) {
            if (clearFirst || !listed.contains(item.path))
                m_model->FillListNow(QFileInfo(item.path).absolutePath(), clearFirst, item.path);
            files << item.path;
        } else {
            m_model->FillListNow(item.path, clearFirst);
            folders = true;
        }
        for (int row = m_model->rowCount() - 1; row >= firstNew; --row) {
            const QString itemPath = m_model->GetItemPath(row);
            if (listed.contains(itemPath))
                m_model->DeleteItem(row);
            else
                listed.insert(itemPath);
        }
    }
    m_model->SortItems();
    emit ItemsDropped(files, folders);
}

std::optional<RecomputeOutcome> CRenameSession::ComputeNames()
{
    const BusyScope scope(*this, SessionBusy::Recomputing);
    if (!scope.Entered()) {
        // A listing's end asks for its own recompute; the end of anything else must ask again, so
        // that the names follow the criteria and selection of the moment.
        if (m_busy != SessionBusy::Listing)
            m_recomputeRefused = true;
        return std::nullopt;
    }
    m_engine.SetCriteria(m_criteria);
    RecomputeRequest request = m_request;
    request.listingRunning = IsListing();
    const RecomputeOutcome outcome = m_engine.ComputeAllNewNames(request);
    TakeOutcome(outcome);
    emit NamesComputed();
    return outcome;
}

std::optional<RenameRunResult> CRenameSession::RunRenameCommand(RenameRunKind command, const RenameRunOptions& options)
{
    const BusyScope scope(*this, SessionBusy::Renaming);
    if (!scope.Entered())
        return std::nullopt;
    m_run->SetOptions(options);
    m_engine.SetCriteria(m_criteria);
    m_run->SetComputedNames(m_computedNames);
    m_run->SetAutoRefresh(m_request.autoRefresh);
    m_run->SetItemPause(m_itemPause ? m_itemPause : PauseOfTheSettings());
    RenameRunResult result;
    switch (command) {
    case RenameRunKind::Rename:
        result = m_run->OnRename();
        break;
    case RenameRunKind::Preview:
        result = m_run->OnPreview();
        break;
    case RenameRunKind::RenameInPlace:
        result = m_run->DoRename(false, true);
        break;
    case RenameRunKind::Undo:
        result.listAgain = m_run->UndoLastRename();
        break;
    case RenameRunKind::CreateUndoBatchFile:
        m_run->CreateUndoBatchFile();
        break;
    }
    // Retain Autonumber and the run's own recomputes leave their values with the run and the engine.
    m_computedNames = m_run->ComputedNames();
    if (m_criteria.numberingStart != m_engine.Criteria().numberingStart) {
        m_criteria.numberingStart = m_engine.Criteria().numberingStart;
        emit CriteriaUpdated();
    }
    if (result.listAgain)
        emit ListAgainWanted();
    if (result.followUp != RenameFollowUp::None) {
        // The command the user chose inside the run starts once this one has returned.
        const RenameRunKind next =
            result.followUp == RenameFollowUp::Rename ? RenameRunKind::Rename : RenameRunKind::Preview;
        QMetaObject::invokeMethod(
            this, [this, next] { emit FollowUpWanted(next); }, Qt::QueuedConnection);
    }
    return result;
}

void CRenameSession::NoteCriteriaChanged()
{
    emit CriteriaChanged();
}
