#include "session/renamesession.h"

#include "engine/favouritecommands.h"
#include "engine/renamerun.h"
#include "filelist/enginerows.h"
#include "filelist/filelistmodel.h"
#include "filelist/filemetadatasource.h"
#include "filelist/renamerows.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QScopeGuard>

#include <utility>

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
    SetCancelSource(m_services.cancel);
}

CRenameSession::~CRenameSession() = default;

IRenameRows& CRenameSession::RunRows() const
{
    return *m_renameRows;
}

void CRenameSession::SetScreen(IRecomputeHooks* hooks, IRenameRunUi* runUi)
{
    m_engine.SetHooks(hooks);
    m_run->SetUi(runUi);
}

void CRenameSession::SetCancelSource(ICancelSource* cancel)
{
    m_services.cancel = cancel;
    m_engine.SetCancelSource(cancel);
    m_run->SetCancelSource(cancel);
}

QString CRenameSession::BusyText()
{
    return QCoreApplication::translate("CKorvaneDlg", "请等待扫描完成。");
}

void CRenameSession::SetFavouriteView(IFavouriteWindow& view, CSYRecentFileList* quickAccess)
{
    m_favourites = std::make_unique<CFavouriteCommands>(view, nullptr, quickAccess);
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
    RecomputeOutcome outcome = m_engine.ComputeAllNewNames(request);
    if (outcome.status == RecomputeStatus::Computed)
        m_computedNames = outcome;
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
    // Retain Autonumber and the run's own recomputes leave their values with the run and the engine.
    const auto takeBack = qScopeGuard([this] {
        m_computedNames = m_run->ComputedNames();
        m_criteria.numberingStart = m_engine.Criteria().numberingStart;
    });
    switch (command) {
    case RenameRunKind::Rename:
        return m_run->OnRename();
    case RenameRunKind::Preview:
        return m_run->OnPreview();
    case RenameRunKind::RenameInPlace:
        return m_run->DoRename(false, true);
    case RenameRunKind::Undo:
        m_run->UndoLastRename();
        break;
    case RenameRunKind::CreateUndoBatchFile:
        m_run->CreateUndoBatchFile();
        break;
    }
    return RenameRunResult{};
}

void CRenameSession::NoteCriteriaChanged()
{
    emit CriteriaChanged();
}
