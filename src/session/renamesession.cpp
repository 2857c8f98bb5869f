#include "session/renamesession.h"

#include "engine/favouritecommands.h"
#include "engine/renamerun.h"

#include <QCoreApplication>

#include <utility>

CRenameSession::CRenameSession(QObject* parent)
    : QObject(parent)
    , m_run(std::make_unique<CRenameRun>(m_engine))
{}

CRenameSession::~CRenameSession() = default;

QString CRenameSession::BusyText()
{
    return QCoreApplication::translate("CKorvaneDlg", "请等待扫描完成。");
}

void CRenameSession::SetFavouriteView(IFavouriteWindow& view, CSYRecentFileList* quickAccess)
{
    m_favourites = std::make_unique<CFavouriteCommands>(view, nullptr, quickAccess);
}

void CRenameSession::SyncEngine()
{
    // The engine keeps its own check for callers that drive it without a session (the rename run's
    // recompute, tests): it is fed from here only.
    m_engine.listingRunning = IsListing();
}

void CRenameSession::SetBusy(SessionBusy busy)
{
    const bool changed = busy != m_busy;
    m_busy = busy;
    SyncEngine();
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
        SyncEngine();
        return;
    }
    SetBusy(SessionBusy::Listing);
}

void CRenameSession::ListingEnded()
{
    if (m_after == SessionBusy::Listing) {
        m_after = SessionBusy::Idle;
        SyncEngine();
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

bool CRenameSession::ComputeNames()
{
    const BusyScope scope(*this, SessionBusy::Recomputing);
    if (!scope.Entered()) {
        // A listing's end asks for its own recompute; the end of anything else must ask again, so
        // that the names follow the criteria and selection of the moment.
        if (m_busy != SessionBusy::Listing)
            m_recomputeRefused = true;
        return false;
    }
    m_engine.ComputeAllNewNames();
    emit NamesComputed();
    return true;
}

std::optional<RenameRunResult> CRenameSession::RunRenameCommand(RenameRunKind command, const RenameRunOptions& options)
{
    const BusyScope scope(*this, SessionBusy::Renaming);
    if (!scope.Entered())
        return std::nullopt;
    m_run->SetOptions(options);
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
