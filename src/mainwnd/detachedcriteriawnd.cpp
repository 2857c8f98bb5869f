#include "mainwnd/detachedcriteriawnd.h"

#include "app/counters.h"
#include "app/syregkey.h"
#include "app/ui/windowfunctions.h"
#include "controls/programmessagebox.h"
#include "dialogs/modalguard.h"
#include "dialogs/windowplacement.h"
#include "engine/criteriaorder.h"
#include "mainwnd/commandids.h"
#include "mainwnd/controlids.h"
#include "mainwnd/criteriabinding.h"
#include "mainwnd/criteriapanels.h"
#include "session/renamesession.h"
#include "theme/themecolours.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace
{

QString Tr(const char* text)
{
    return QCoreApplication::translate("CDetachedDialogMain", text);
}

QString Id(int id)
{
    return QString::number(id);
}

const QString kSection = CDetachedDialogMain::ProfileSection();
// The mark of an active criterion in front of its tab's title.
const QString kActiveMark = QStringLiteral("● ");

// The window's size in pixels as its resource gives it (139 x 90 dialog units of the dialog font).
constexpr int kTemplateWidth = 208;
constexpr int kFirstMenuCommand = 33008;
// A first opening puts the window's frame this far below the work area's top.
constexpr int kTopGap = 10;

QByteArray ReadState()
{
    // Twelve panels in any arrangement take well under a kilobyte; a larger value is not one of ours.
    constexpr quint32 kMaxStateSize = 16 * 1024;
    CSYRegKey key;
    const QString name = QStringLiteral("State");
    QByteArray data;
    quint32 size = kMaxStateSize;
    if (key.Create(RegRoot::CurrentUser, GetProfileSectionPath(kSection)) != kRegSuccess ||
        key.GetValueType(name) != kRegTypeBinary || key.QueryValue(name, data, size) != kRegSuccess)
        return {};
    return data;
}

} // namespace

QString CDetachedDialogMain::ProfileSection()
{
    return QStringLiteral("DetachedWnd");
}

// ---- the tab ----

CDetachedPanelDock::CDetachedPanelDock(int index, QWidget* parent)
    : QDockWidget(parent)
    , m_index(index)
{
    // Panes are re-arranged inside the window only.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setAllowedAreas(Qt::LeftDockWidgetArea);
    // The tab and the panel's frame name the panel: the title bar is a thin grip with the close
    // button (dragging it moves the pane; clicks it leaves alone reach the dock).
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addStretch(1);
    auto* close = new QToolButton(bar);
    close->setAutoRaise(true);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setIconSize(QSize(10, 10));
    close->setFixedSize(14, 14);
    close->setFocusPolicy(Qt::NoFocus);
    close->setToolTip(QCoreApplication::translate("CDetachedDialogMain", "关闭"));
    layout->addWidget(close);
    bar->setCursor(Qt::SizeAllCursor);
    setTitleBarWidget(bar);
    connect(close, &QToolButton::clicked, this, &QDockWidget::close);
}

void CDetachedPanelDock::closeEvent(QCloseEvent* event)
{
    if (m_closeCheck && !m_closeCheck(m_index)) {
        event->ignore();
        return;
    }
    QDockWidget::closeEvent(event);
}

// ---- the window ----

const std::vector<CDetachedDialogMain::PanelInfo>& CDetachedDialogMain::Panels()
{
    static const std::vector<PanelInfo> panels = {
        {kIdDetachedRegEx, PanelId::RegEx, kIdRegexReset, kIdRegexEnabled},
        {kIdDetachedName, PanelId::Name, kIdNameReset, kIdNameEnabled},
        {kIdDetachedReplace, PanelId::Replace, kIdReplaceReset, kIdReplaceEnabled},
        {kIdDetachedCase, PanelId::Case, kIdCaseReset, kIdCaseEnabled},
        {kIdDetachedRemove, PanelId::Remove, kIdRemoveReset, kIdRemoveEnabled},
        {kIdDetachedMoveCopy, PanelId::MoveCopy, kIdMoveCopyReset, kIdMoveCopyEnabled},
        {kIdDetachedAdd, PanelId::Add, kIdAddReset, kIdAddEnabled},
        {kIdDetachedAutoDate, PanelId::AutoDate, kIdAutoDateReset, kIdAutoDateEnabled},
        {kIdDetachedFolderName, PanelId::FolderName, kIdFolderNameReset, kIdFolderNameEnabled},
        {kIdDetachedNumbering, PanelId::Numbering, kIdNumberingReset, kIdNumberingEnabled},
        {kIdDetachedExtension, PanelId::Extension, kIdExtensionReset, kIdExtensionEnabled},
        {kIdDetachedNameSegment, PanelId::NameSegment, kIdNameSegmentReset, kIdNameSegmentEnabled},
    };
    return panels;
}

CDetachedDialogMain::CDetachedDialogMain(QWidget& main, IDetachedHost& host, CRenameSession& session,
                                         CCriteriaBinding& binding)
    : QMainWindow(nullptr, Qt::Tool)
    , m_main(main)
    , m_host(host)
    , m_session(session)
{
    setObjectName(Id(279));
    // A window of its own takes the application's font: the panels take the main window's, with
    // its face, size and zoom, as they show there.
    setFont(main.font());
    setAttribute(Qt::WA_ShowWithoutActivating);
    setDockNestingEnabled(true);
    setDockOptions(QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AnimatedDocks);
    setTabPosition(Qt::LeftDockWidgetArea, QTabWidget::North);
    BuildBar();
    BuildPanels(binding);

    // Owned by the main window as a transient child: it stays above it, and the main window's
    // modal run does not block it.
    if (main.windowHandle() == nullptr)
        main.winId();
    winId();
    if (windowHandle() != nullptr && main.windowHandle() != nullptr)
        windowHandle()->setTransientParent(main.windowHandle());
    m_mainGeometry = main.geometry();
    main.installEventFilter(this);
    connect(CModalDialogGuard::Notifier(), &CModalDialogNotifier::CountChanged, this,
            &CDetachedDialogMain::UpdateEnabled);
    connect(&m_session, &CRenameSession::BusyChanged, this, &CDetachedDialogMain::UpdateEnabled);
    connect(&m_session, &CRenameSession::CriteriaChanged, this, [this] {
        if (isVisible())
            RefreshPanels();
    });

    // A first opening has no placement yet: it opens near the work area's top right corner with
    // the default layout and size.
    m_placed = RestoreWindowPlacement(this, kSection);
    DetachedPane layout;
    if (!m_placed || !DetachedLayout::Read(ReadState(), DetachedLayout::PanelTabIds(), layout))
        layout = DetachedLayout::DefaultLayout();
    ApplyLayout(layout);
    if (!m_placed)
        resize(DefaultSize());
    ShowActivePanels();
    MarkActiveTabs();
    UpdatePanelTitles();
    UpdateHighlights();
    UpdateEnabled();
}

CDetachedDialogMain::~CDetachedDialogMain()
{
    m_main.removeEventFilter(this);
    SaveState();
}

void CDetachedDialogMain::BuildBar()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    m_resetButton = new QPushButton(bar);
    m_resetButton->setObjectName(Id(kIdDetachedResetButton));
    m_resetButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_resetButton->setToolTip(Tr("重置"));
    m_resetButton->setFocusPolicy(Qt::NoFocus);
    m_resetButton->setAutoDefault(false);
    layout->addWidget(m_resetButton);
    m_menuButton = new QPushButton(Tr("显示/隐藏组"), bar);
    m_menuButton->setObjectName(Id(kIdDetachedMenuButton));
    m_menuButton->setFocusPolicy(Qt::NoFocus);
    m_menuButton->setAutoDefault(false);
    layout->addWidget(m_menuButton);
    layout->addStretch(1);
    setMenuWidget(bar);
    connect(m_resetButton, &QPushButton::clicked, this, &CDetachedDialogMain::OnResetLayout);
}

void CDetachedDialogMain::BuildPanels(CCriteriaBinding& binding)
{
    m_panelsMenu = new QMenu(this);
    const auto& panels = Panels();
    for (size_t i = 0; i < panels.size(); ++i) {
        const PanelInfo& info = panels[i];
        auto* dock = new CDetachedPanelDock(int(i), this);
        dock->setObjectName(Id(info.tabId));
        dock->hide();
        // A pane smaller than its panel scrolls it; panes keep a minimum size.
        auto* scroll = new QScrollArea(dock);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // (The pane's title and row of tabs take about 46 pixels of its height.)
        scroll->setMinimumSize(Zoom() * 10 + 150, std::max(60, Zoom() * 20 + 140 - 46));
        auto* page = new QWidget(scroll);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(2, 2, 2, 2);
        auto* box = static_cast<CPanelBox*>(BuildCriteriaPanel(info.groupId, page));
        box->SetTitleHighlighted(false);
        // A panel is never squeezed below what its controls need: a narrow pane scrolls it.
        box->setMinimumWidth(0);
        // The Add panel's widening button belongs to the main window's layout.
        if (QWidget* widen = box->findChild<QWidget*>(Id(kIdWidenAddButton)))
            delete widen;
        pageLayout->addWidget(box);
        pageLayout->addStretch(1);
        scroll->setWidget(page);
        dock->setWidget(scroll);
        dock->SetCloseCheck([this](int index) { return CanClose(index); });
        connect(dock, &QDockWidget::dockLocationChanged, this, [this] {
            if (m_layoutReady)
                GrowToFitLayout();
        });

        // The panel's buttons act as the main window's: a reset through the binding, the others
        // as the main window runs them.
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
            bool numbered = false;
            const int id = button->objectName().toInt(&numbered);
            if (!numbered || qobject_cast<QCheckBox*>(button) != nullptr)
                continue;
            connect(button, &QAbstractButton::clicked, this, [this, &binding, id] {
                if (const int panel = CCriteriaBinding::PanelOfResetButton(id); panel != 0)
                    binding.ResetPanel(panel);
                else
                    m_host.RunPanelButton(id);
            });
        }

        // The title the main window's panel has now names the panel in the menu.
        QString title = box->title();
        if (auto* mainBox = m_main.findChild<QGroupBox*>(Id(info.groupId)))
            title = mainBox->title();
        m_titles.push_back(title);
        dock->setWindowTitle(title);
        QAction* item = m_panelsMenu->addAction(title);
        item->setObjectName(Id(kFirstMenuCommand + int(i)));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, i] {
            if (!HasTab(int(i)))
                ShowPanel(int(i));
            else
                Dock(int(i))->close();
        });
        m_docks.push_back(dock);
        m_boxes.push_back(box);
    }
    const int n = int(panels.size());
    m_panelsMenu->addSeparator();
    const std::pair<int, const char*> commands[] = {
        {kFirstMenuCommand + n + 1, "隐藏所有未激活(&I)"},
        {kFirstMenuCommand + n + 2, "垂直排序(&H)"},
        {kFirstMenuCommand + n + 3, "水平排序(&H)"},
    };
    for (const auto& [id, text] : commands) {
        QAction* item = m_panelsMenu->addAction(Tr(text));
        item->setObjectName(Id(id));
        const int k = id - kFirstMenuCommand - n;
        connect(item, &QAction::triggered, this, [this, k] {
            if (k == 1)
                HideInactivePanels();
            else
                ArrangePanels(k == 2);
        });
    }
    connect(m_panelsMenu, &QMenu::aboutToShow, this, [this] {
        const QList<QAction*> items = m_panelsMenu->actions();
        for (size_t i = 0; i < m_docks.size() && int(i) < items.size(); ++i)
            items[int(i)]->setChecked(HasTab(int(i)));
    });
    m_menuButton->setMenu(m_panelsMenu);
    binding.BindAlso(this);
}

// ---- state ----

bool CDetachedDialogMain::IsActive(int index) const
{
    return IsPanelActive(m_session.Criteria(), Panels()[size_t(index)].groupId);
}

bool CDetachedDialogMain::HasTab(int index) const
{
    const CDetachedPanelDock* dock = Dock(index);
    return !dock->isHidden() && dockWidgetArea(const_cast<CDetachedPanelDock*>(dock)) != Qt::NoDockWidgetArea;
}

int CDetachedDialogMain::VisibleTabCount() const
{
    int count = 0;
    for (size_t i = 0; i < m_docks.size(); ++i)
        count += HasTab(int(i)) ? 1 : 0;
    return count;
}

CDetachedPanelDock* CDetachedDialogMain::DockOfTab(int tabId) const
{
    const int index = int(DetachedLayout::PanelTabIds().indexOf(tabId));
    return index < 0 || size_t(index) >= m_docks.size() ? nullptr : m_docks[size_t(index)];
}

int CDetachedDialogMain::Zoom() const
{
    return m_host.FontZoom();
}

QString CDetachedDialogMain::TabTitle(int index) const
{
    return Dock(index)->windowTitle();
}

QSize CDetachedDialogMain::DefaultSize() const
{
    const int zoom = Zoom();
    QSize wanted(zoom * 10 + 50 + kTemplateWidth, zoom * 100 + 900);
    // Wide enough for the widest panel without scrolling.
    for (const CPanelBox* box : m_boxes)
        wanted.setWidth(std::max(wanted.width(), box->parentWidget()->minimumSizeHint().width() + 8));
    wanted = wanted.expandedTo(minimumSizeHint());
    // No higher than the work area below the window's place there, title bar and frame included.
    const QRect area = GetMonitorWorkArea(&m_main);
    const QMargins frame = FrameMargins();
    if (!area.isEmpty())
        wanted.setHeight(std::max(std::min(wanted.height(), area.height() - kTopGap - frame.top() - frame.bottom()),
                                  minimumHeight()));
    return wanted;
}

QMargins CDetachedDialogMain::FrameMargins() const
{
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    if (frame != client)
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    // Not framed by the desktop yet (before its first showing): a title bar as high as the style
    // draws one, and thin borders.
    constexpr int kBorder = 4;
    return {kBorder, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + kBorder, kBorder, kBorder};
}

// ---- what the main window calls ----

void CDetachedDialogMain::RefreshPanels()
{
    ShowActivePanels();
    MarkActiveTabs();
    UpdateHighlights();
}

int CDetachedDialogMain::ShowActivePanels()
{
    int opened = 0;
    for (size_t i = 0; i < m_docks.size(); ++i) {
        if (!HasTab(int(i)) && IsActive(int(i))) {
            ShowPanel(int(i));
            ++opened;
        }
    }
    return opened;
}

void CDetachedDialogMain::MarkActiveTabs()
{
    for (size_t i = 0; i < m_docks.size(); ++i) {
        const QString title = (IsActive(int(i)) ? kActiveMark : QString()) + m_boxes[i]->title();
        if (m_docks[i]->windowTitle() != title)
            m_docks[i]->setWindowTitle(title);
    }
}

void CDetachedDialogMain::UpdatePanelTitles()
{
    for (CPanelBox* box : m_boxes)
        m_host.RenumberCriteriaTitles(box->parentWidget());
    MarkActiveTabs();
}

void CDetachedDialogMain::HideInactivePanels()
{
    for (size_t i = m_docks.size(); i-- > 0;)
        if (HasTab(int(i)) && !IsActive(int(i)))
            m_docks[i]->close();
}

void CDetachedDialogMain::UpdateHighlights()
{
    const QColor active = m_host.ActiveCriteriaColour();
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i]->SetHighlightStyle(m_host.HighlightActiveCriteria(), g_DarkMode);
        m_boxes[i]->SetHighlight(m_host.HighlightActiveCriteria() && IsActive(int(i)), active);
    }
}

void CDetachedDialogMain::UpdateEnabled()
{
    const bool enable =
        CModalDialogGuard::Count() == 0 && !m_session.IsListing() && m_session.Busy() != SessionBusy::Renaming;
    if (enable == isEnabled())
        return;
    if (!enable) {
        QWidget* focus = QApplication::focusWidget();
        m_lastFocus = focus != nullptr && focus->window() == this ? focus : nullptr;
    }
    setEnabled(enable);
    // Typing goes on where it was once the run is over.
    if (enable && m_lastFocus && isActiveWindow())
        m_lastFocus->setFocus();
}

void CDetachedDialogMain::SaveState()
{
    const DetachedPane layout = CurrentLayout();
    if (!DetachedLayout::Tabs(layout).empty()) {
        CSYRegKey key;
        if (key.Create(RegRoot::CurrentUser, GetProfileSectionPath(kSection)) == kRegSuccess)
            key.WriteBinary(QStringLiteral("State"), DetachedLayout::Write(layout));
    }
    SaveWindowPlacement(this, kSection);
}

// ---- closing a tab ----

bool CDetachedDialogMain::CanClose(int index)
{
    // The last tab of the last pane stays; so does the tab of an active criterion.
    if (VisibleTabCount() <= 1)
        return false;
    if (IsActive(index)) {
        m_host.ShowAppMessageBox(Tr("关闭组之前重置重命名标准。"), MessageBoxFlags::kOk);
        return false;
    }
    return true;
}

// ---- the layout ----

DetachedPane CDetachedDialogMain::CurrentLayout() const
{
    if (QLayout* own = layout())
        own->activate();
    std::vector<DetachedLayout::PlacedLeaf> leaves;
    std::vector<bool> placed(m_docks.size(), false);
    // Tabbed panes: the rows of tabs the window keeps for them.
    for (QTabBar* bar : findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
        if (!bar->isVisibleTo(this) || bar->count() == 0)
            continue;
        DetachedLayout::PlacedLeaf leaf;
        leaf.rect = bar->geometry();
        for (int tab = 0; tab < bar->count(); ++tab) {
            const auto pointer = bar->tabData(tab).value<quintptr>();
            for (size_t i = 0; i < m_docks.size(); ++i) {
                CDetachedPanelDock* dock = m_docks[i];
                if (placed[i] || !HasTab(int(i)))
                    continue;
                if (reinterpret_cast<quintptr>(dock) != pointer && dock->windowTitle() != bar->tabText(tab))
                    continue;
                placed[i] = true;
                if (tab == bar->currentIndex()) {
                    leaf.pane.selected = int(leaf.pane.tabs.size());
                    leaf.rect = leaf.rect.united(dock->geometry());
                }
                leaf.pane.tabs.push_back(Panels()[i].tabId);
                break;
            }
        }
        if (leaf.pane.tabs.empty())
            continue;
        if (leaf.pane.selected < 0)
            leaf.pane.selected = 0;
        leaves.push_back(std::move(leaf));
    }
    // Panes of one tab.
    for (size_t i = 0; i < m_docks.size(); ++i) {
        if (placed[i] || !HasTab(int(i)))
            continue;
        DetachedLayout::PlacedLeaf leaf;
        leaf.pane.tabs = {Panels()[i].tabId};
        leaf.pane.selected = 0;
        leaf.rect = m_docks[i]->geometry();
        leaves.push_back(std::move(leaf));
    }
    if (leaves.empty())
        return {};
    return DetachedLayout::TreeOf(std::move(leaves));
}

void CDetachedDialogMain::ApplyLayout(const DetachedPane& wanted)
{
    DetachedPane layout = wanted;
    DetachedLayout::Normalise(layout);
    // Tabs moved while the layout is built do not grow the window.
    m_layoutReady = false;
    for (CDetachedPanelDock* dock : m_docks) {
        removeDockWidget(dock);
        dock->hide();
    }
    if (DetachedLayout::Tabs(layout).empty()) {
        m_layoutReady = true;
        return;
    }
    CDetachedPanelDock* first = DockOfTab(DetachedLayout::FirstTab(layout));
    addDockWidget(Qt::LeftDockWidgetArea, first, layout.horizontal ? Qt::Horizontal : Qt::Vertical);
    first->show();

    // Lines first, outside in: each split divides a pane that still holds its first tab only.
    // Then the further tabs of each leaf.
    const std::function<void(const DetachedPane&)> place = [&](const DetachedPane& pane) {
        if (pane.IsLeaf()) {
            CDetachedPanelDock* leafFirst = DockOfTab(pane.tabs.front());
            for (size_t t = 1; t < pane.tabs.size(); ++t) {
                CDetachedPanelDock* dock = DockOfTab(pane.tabs[t]);
                tabifyDockWidget(leafFirst, dock);
                dock->show();
            }
            return;
        }
        for (size_t c = 1; c < pane.children.size(); ++c) {
            CDetachedPanelDock* dock = DockOfTab(DetachedLayout::FirstTab(pane.children[c]));
            splitDockWidget(DockOfTab(DetachedLayout::FirstTab(pane.children[c - 1])), dock,
                            pane.horizontal ? Qt::Horizontal : Qt::Vertical);
            dock->show();
        }
        for (const DetachedPane& child : pane.children)
            place(child);
    };
    place(layout);
    m_layoutReady = true;
    if (QLayout* own = this->layout())
        own->activate();
    SelectTabs(layout);
    ApplyShares(layout);
    m_pendingShares = layout;
    m_sharesPending = !isVisible();
    GrowToFitLayout();
}

void CDetachedDialogMain::SelectTabs(const DetachedPane& pane)
{
    for (const DetachedPane& child : pane.children)
        SelectTabs(child);
    if (!pane.IsLeaf() || pane.tabs.size() < 2 || pane.selected < 0 || size_t(pane.selected) >= pane.tabs.size())
        return;
    // The row of tabs the window keeps for the pane; its current tab is the one shown.
    const auto wanted = reinterpret_cast<quintptr>(DockOfTab(pane.tabs[size_t(pane.selected)]));
    for (QTabBar* bar : findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
        for (int tab = 0; tab < bar->count(); ++tab)
            if (bar->tabData(tab).value<quintptr>() == wanted) {
                bar->setCurrentIndex(tab);
                return;
            }
    DockOfTab(pane.tabs[size_t(pane.selected)])->raise();
}

void CDetachedDialogMain::ApplyShares(const DetachedPane& pane)
{
    if (pane.IsLeaf())
        return;
    QList<QDockWidget*> docks;
    QList<int> sizes;
    for (size_t c = 0; c < pane.children.size(); ++c) {
        docks << DockOfTab(DetachedLayout::FirstTab(pane.children[c]));
        sizes << std::max(1, int(pane.shares[c] * 10000));
    }
    resizeDocks(docks, sizes, pane.horizontal ? Qt::Horizontal : Qt::Vertical);
    for (const DetachedPane& child : pane.children)
        ApplyShares(child);
}

void CDetachedDialogMain::ShowPanel(int index)
{
    CDetachedPanelDock* dock = Dock(index);
    // A new pane at the end of the outer line; a single pane becomes the first of a stack.
    const DetachedPane layout = CurrentLayout();
    const bool horizontal = !layout.IsLeaf() && layout.horizontal;
    removeDockWidget(dock);
    addDockWidget(Qt::LeftDockWidgetArea, dock, horizontal ? Qt::Horizontal : Qt::Vertical);
    dock->show();
    GrowToFitLayout();
}

void CDetachedDialogMain::OnResetLayout()
{
    setMinimumSize(0, 0);
    const DetachedPane layout = DetachedLayout::DefaultLayout();
    ApplyLayout(layout);
    resize(DefaultSize());
    // The shares are set again in the new size.
    if (QLayout* own = this->layout())
        own->activate();
    ApplyShares(layout);
    MarkActiveTabs();
}

void CDetachedDialogMain::ArrangePanels(bool vertical)
{
    std::vector<int> open;
    for (size_t i = 0; i < m_docks.size(); ++i)
        if (HasTab(int(i)))
            open.push_back(int(i));
    if (open.size() < 2)
        return;

    // The criteria in the order they apply, the Name Segment (12) where the order puts it.
    const KorvaneCriteria& criteria = m_session.Criteria();
    std::vector<quint32> order;
    const bool ownOrder = criteria.changeCriteriaOrder != 0;
    if (!ownOrder || !ParseCriteriaOrder(criteria.criteriaOrderText, order))
        order = g_CriteriaOrder;
    const int p = criteria.nameSegmentOrder;
    if (ownOrder && p != 0) {
        const int last = int(order.size()) - 1;
        const int at = p < 0 ? last : std::min(p, last);
        order.insert(order.begin() + std::max(0, at), 12);
    } else {
        order.push_back(12);
    }

    DetachedPane line;
    line.horizontal = !vertical;
    for (const quint32 number : order) {
        const int index = int(number) - 1;
        if (std::find(open.begin(), open.end(), index) == open.end())
            continue;
        DetachedPane leaf;
        leaf.tabs = {Panels()[size_t(index)].tabId};
        leaf.selected = 0;
        line.children.push_back(leaf);
    }
    line.shares.assign(line.children.size(), 1.0 / double(line.children.size()));
    ApplyLayout(line);
    MarkActiveTabs();
    UpdatePanelTitles();
}

void CDetachedDialogMain::GrowToFitLayout()
{
    // Side-by-side panes need width, stacked ones height; the window never shrinks here.
    const DetachedPane current = CurrentLayout();
    bool horizontalLine = false;
    bool verticalLine = false;
    const std::function<void(const DetachedPane&)> scan = [&](const DetachedPane& pane) {
        if (pane.IsLeaf())
            return;
        (pane.horizontal ? horizontalLine : verticalLine) = true;
        for (const DetachedPane& child : pane.children)
            scan(child);
    };
    scan(current);
    const int zoom = Zoom();
    // The panes' own minimum sizes count too: a window smaller than they need would overlap them.
    QSize minimum(horizontalLine ? zoom * 10 + 440 : zoom * 10 + 220,
                  verticalLine ? zoom * 100 + 360 : zoom * 100 + 200);
    if (QLayout* own = layout()) {
        own->invalidate();
        minimum = minimum.expandedTo(own->minimumSize()).expandedTo(minimumSizeHint());
    }
    setMinimumSize(minimum);
    const QSize size = this->size().expandedTo(minimum);
    if (size != this->size())
        resize(size);
}

// ---- following the main window ----

bool CDetachedDialogMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_main) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            FollowMainWindow();
            break;
        case QEvent::WindowStateChange:
            if (m_main.isMaximized() && m_attachCorner != 0 && isVisible())
                KeepWindowOnScreen(this);
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CDetachedDialogMain::FollowMainWindow()
{
    const QRect old = m_mainGeometry;
    const QRect now = m_main.geometry();
    m_mainGeometry = now;
    if (!isVisible() || old == now || !old.isValid())
        return;
    // Moved: the same offset. Resized: the edge the window is attached to.
    QPoint offset;
    if (old.size() == now.size()) {
        offset = now.topLeft() - old.topLeft();
    } else {
        if (m_attachCorner == 0)
            return;
        if (now.right() != old.right() && m_attachCorner == 2)
            offset.setX(now.right() - old.right());
        else if (now.left() != old.left() && m_attachCorner == 1)
            offset.setX(now.left() - old.left());
        if (now.top() != old.top())
            offset.setY(now.top() - old.top());
    }
    if (!offset.isNull())
        move(pos() + offset);
}

void CDetachedDialogMain::UpdateAttachCorner()
{
    const QRect own = frameGeometry();
    const QRect main = m_main.frameGeometry();
    m_attachCorner = own.left() + own.width() / 2 > main.left() + main.width() / 2 ? 2 : 1;
}

void CDetachedDialogMain::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (isVisible())
        UpdateAttachCorner();
}

void CDetachedDialogMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (isVisible())
        UpdateAttachCorner();
}

void CDetachedDialogMain::PlaceFirstTime()
{
    const QRect area = GetMonitorWorkArea(&m_main);
    if (area.isEmpty())
        return;
    // The frame, not the client area, goes below the work area's top: the title bar stays on the
    // screen, and a window too high for the area is made lower first.
    const QMargins frame = FrameMargins();
    const int most = area.height() - kTopGap - frame.top() - frame.bottom();
    if (height() > most)
        resize(width(), std::max(most, minimumHeight()));
    // A window's position is its frame's.
    move(area.right() + 1 - (width() + frame.left() + frame.right()) - 80, area.top() + kTopGap);
}

void CDetachedDialogMain::showEvent(QShowEvent* event)
{
    if (m_firstShow) {
        m_firstShow = false;
        if (!m_placed)
            PlaceFirstTime();
    }
    QMainWindow::showEvent(event);
    if (m_sharesPending) {
        // The shares need the window's size: they are applied once it is shown.
        m_sharesPending = false;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (QLayout* own = layout())
                    own->activate();
                ApplyShares(m_pendingShares);
            },
            Qt::QueuedConnection);
    }
    m_mainGeometry = m_main.geometry();
    emit VisibilityChanged(true);
}

void CDetachedDialogMain::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    emit VisibilityChanged(false);
}

void CDetachedDialogMain::keyPressEvent(QKeyEvent* event)
{
    // Escape never closes or changes anything here.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
