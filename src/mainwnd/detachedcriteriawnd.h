#pragma once

#include "mainwnd/detachedhost.h"
#include "mainwnd/detachedlayout.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include <functional>
#include <vector>

class CCriteriaBinding;
class CPanelBox;
class CRenameSession;
class QMenu;
class QPushButton;

/// One panel's pane tab in the detached window. Its close button asks the window first: the last
/// tab, and the tab of an active criterion, stay.
class CDetachedPanelDock : public QDockWidget
{
    Q_OBJECT
public:
    CDetachedPanelDock(int index, QWidget* parent);
    int Index() const { return m_index; }
    /// Asked before the tab closes; false keeps it.
    void SetCloseCheck(std::function<bool(int index)> check) { m_closeCheck = std::move(check); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int m_index;
    std::function<bool(int)> m_closeCheck;
};

/// The detached criteria window: a floating tool window owned by the main window that shows twelve
/// criteria panels a second time (RegEx to Extension and the Name Segment) as docked tabs the user
/// arranges in panes. The panels are bound to the session's one criteria value through the main
/// window's binding, so typing in either window is the same edit; the buttons of a panel act as the main
/// window's buttons of the same id. The pane layout is kept in the profile section "DetachedWnd"
/// ("State", "WindowPlacement"). UI thread only.
///
/// The window is no child object of the main window (its controls carry the same ids as the main
/// window's), but its transient child, so it stays above it and takes input while the main window
/// runs modally.
class CDetachedDialogMain : public QMainWindow
{
    Q_OBJECT
public:
    /// One hosted panel: its tab id, group-box id, reset button and enable box.
    struct PanelInfo
    {
        int tabId;
        int groupId;
        int resetId;
        int enableId;
    };
    static const std::vector<PanelInfo>& Panels();
    /// The profile section of the window's layout, placement and open state.
    static QString ProfileSection();

    /// Builds the window and its panels, binds them and lays them out from the stored state (the
    /// default layout when there is none or it cannot be read). `main` is the main window it
    /// follows and stays above, `host` what it asks of it; it reads the criteria and the busy state
    /// from `session` and follows its changes. All are borrowed and outlive the window.
    CDetachedDialogMain(QWidget& main, IDetachedHost& host, CRenameSession& session, CCriteriaBinding& binding);
    /// Saves the layout and the placement.
    ~CDetachedDialogMain() override;

    // ---- what the main window calls ----
    /// Shows the current criteria again: opens the panels of active criteria, marks their tabs and
    /// the panels' frames.
    void RefreshPanels();
    /// Opens, each in a new pane at the end, every panel that has no tab and whose criterion is
    /// active; returns how many.
    int ShowActivePanels();
    /// Marks the tabs of active criteria.
    void MarkActiveTabs();
    /// Numbers the panels' titles by the criteria order and gives the tabs their titles.
    void UpdatePanelTitles();
    /// Closes the tab of every panel whose criterion is not active (the last tab stays).
    void HideInactivePanels();
    /// Enabled only while no modal dialog, listing or rename run of the main window runs.
    void UpdateEnabled();
    /// 0 before the window first moved; 1 when its centre is not right of the main window's
    /// centre, else 2.
    int AttachCorner() const { return m_attachCorner; }
    /// Writes "State" and "WindowPlacement".
    void SaveState();

    // ---- the layout ----
    DetachedPane CurrentLayout() const;
    void ApplyLayout(const DetachedPane& layout);
    /// The reset button: the default layout and size, the position kept.
    void OnResetLayout();
    /// One pane per open panel, in the criteria order, stacked (vertical) or side by side.
    void ArrangePanels(bool vertical);
    /// Opens panel `index` in a new pane at the end of the layout.
    void ShowPanel(int index);
    bool HasTab(int index) const;
    CDetachedPanelDock* Dock(int index) const { return m_docks[size_t(index)]; }
    /// The tab's text as shown: the panel's title, marked when its criterion is active.
    QString TabTitle(int index) const;
    /// The size of the reset layout.
    QSize DefaultSize() const;

signals:
    void VisibilityChanged(bool visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildPanels(CCriteriaBinding& binding);
    void BuildBar();
    bool CanClose(int index);
    bool IsActive(int index) const;
    void UpdateHighlights();
    void UpdateAttachCorner();
    void FollowMainWindow();
    void GrowToFitLayout();
    void ApplyShares(const DetachedPane& pane);
    void SelectTabs(const DetachedPane& pane);
    void PlaceFirstTime();
    /// The frame around the client area; estimated while the desktop has not framed the window.
    QMargins FrameMargins() const;
    int VisibleTabCount() const;
    CDetachedPanelDock* DockOfTab(int tabId) const;
    int Zoom() const;

    QWidget& m_main;
    IDetachedHost& m_host;
    CRenameSession& m_session;
    std::vector<CDetachedPanelDock*> m_docks;
    std::vector<CPanelBox*> m_boxes;
    std::vector<QString> m_titles;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_menuButton = nullptr;
    QMenu* m_panelsMenu = nullptr;
    QRect m_mainGeometry;
    QPointer<QWidget> m_lastFocus;
    DetachedPane m_pendingShares;
    bool m_sharesPending = false;
    bool m_firstShow = true;
    bool m_layoutReady = true;
    bool m_placed = false;
    int m_attachCorner = 0;
};
