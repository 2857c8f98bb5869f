/*
 * Joins the folder tree, the file list and the criteria panels of the main window to one rename
 * session, which holds the criteria and does the listing, computing and renaming. Edits come in
 * through the criteria binding and end in a request to the recompute scheduler; a change of folder
 * or filters ends in StartFolderScan, whose start and end ask for a recompute in turn. The session
 * answers with signals that update counts, status panes and highlights. Menu actions, buttons and
 * labels are tied together by numeric ids. Until m_ready is set near the end of Start, changes
 * update the controls without listing or recomputing.
 */
#include "mainwnd/korvanedlg.h"

#include "app/filehelpers.h"
#include "app/inifile.h"
#include "app/syrecentfilelist.h"
#include "app/syregkey.h"
#include "app/ui/processingstatus.h"
#include "controls/fileeditctrl.h"
#include "controls/programmessagebox.h"
#include "dialogs/aboutdlg.h"
#include "dialogs/changeattributes.h"
#include "dialogs/changetimestamp.h"
#include "dialogs/charactertranslations.h"
#include "dialogs/dialoglist.h"
#include "dialogs/dialogstatus.h"
#include "dialogs/modalguard.h"
#include "dialogs/pictureviewer.h"
#include "dialogs/renamerundialogs.h"
#include "dialogs/zoom.h"
#include "engine/criteriaorder.h"
#include "engine/engineutil.h"
#include "engine/renamerun.h"
#include "filelist/filelistmodel.h"
#include "filelist/newnameconflicts.h"
#include "filelist/ui/foldertreemodel.h"
#include "filelist/ui/shelllistctrl.h"
#include "filelist/ui/shelltreectrl.h"
#include "mainwnd/commandids.h"
#include "mainwnd/controlids.h"
#include "mainwnd/criteriabinding.h"
#include "mainwnd/detachedcriteriawnd.h"
#include "mainwnd/folderaccess.h"
#include "mainwnd/keyboard.h"
#include "mainwnd/kvnstatusbar.h"
#include "mainwnd/listlayout.h"
#include "mainwnd/recentmenus.h"
#include "mainwnd/recomputescheduler.h"
#include "mainwnd/selectionburst.h"
#include "mainwnd/treelistpane.h"
#include "mainwnd/windowhints.h"
#include "mainwnd/windowtr.h"
#include "platform/appfolders.h"
#include "platform/settingsstore.h"
#include "script/scriptengine.h"
#include "script/ui/javascriptdialog.h"
#include "session/recententrycommands.h"
#include "session/renamecommands.h"
#include "theme/buttonst.h"
#include "theme/themecolours.h"
#include "theme/xsplitterwnd.h"
#include "toolkit/pathfunctions.h"
#include "toolkit/textpositions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

namespace
{

using MainWindow::Tr;

// The object name of a control or action is its id in decimal, so id 1001 is found under "1001".
// Code such as UpdatePanelHighlights and ZoomEdit turns the name back into the id with toInt(), so
// a name that is not a plain number would read as 0 there.
QString Id(int id)
{
    return QString::number(id);
}

// The buttons of the criteria panels.
constexpr int kPanelButtons[] = {
    kIdRegexReset,           kIdNameReset,         kIdReplaceReset,     kIdCaseReset,         kIdRemoveReset,
    kIdMoveCopyReset,        kIdAddReset,          kIdAutoDateReset,    kIdFolderNameReset,   kIdNumberingReset,
    kIdExtensionReset,       kIdNewLocationReset,  kIdNameSegmentReset, kIdFiltersReset,      kIdFilterMaskApply,
    kIdFilterConditionApply, kIdNewLocationBrowse, kIdRegexMatchEditor, kIdReplaceTextEditor, kIdCaseExceptionsEditor,
    kIdFilterMaskEditor,
};

// Profile sections of the window's own values.
QString ProfileSection(const char* section)
{
    // Section names are read as Latin-1 and must stay plain ASCII. The value names in the helpers
    // below go through fromUtf8 instead, because one of them, "展开添加 (7)", is not ASCII.
    return GetProfileSectionPath(QString::fromLatin1(section));
}

// The result starts out as the default, so a settings key that cannot be opened gives the caller
// its default and no error. RestoreLayout uses this with a default of -1 to tell a value that was
// never stored from a stored 0.
int ReadProfileInt(const char* section, const char* name, int defaultValue)
{
    CSYRegKey key;
    int value = defaultValue;
    if (key.Create(RegRoot::CurrentUser, ProfileSection(section)) == kRegSuccess)
        key.ReadDword(QString::fromUtf8(name), value);
    return value;
}

// A key that cannot be opened drops the write silently; the callers store conveniences such as
// layout and button states and go on without them.
void WriteProfileInt(const char* section, const char* name, int value)
{
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, ProfileSection(section)) == kRegSuccess)
        key.WriteDword(QString::fromUtf8(name), value);
}

// Gives an empty string when the key cannot be opened. Callers treat empty as "nothing stored": no
// geometry means a first start, no last path means the home folder, no sample means the built-in
// sample path.
QString ReadProfileString(const char* section, const char* name)
{
    CSYRegKey key;
    QString value;
    if (key.Create(RegRoot::CurrentUser, ProfileSection(section)) == kRegSuccess)
        key.ReadText(QString::fromUtf8(name), value, 0xFFFFu);
    return value;
}

// Storing an empty string is how a caller forgets a value, since ReadProfileString's callers take
// empty as absent; Start does this with the last selected folder.
void WriteProfileString(const char* section, const char* name, const QString& value)
{
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, ProfileSection(section)) == kRegSuccess)
        key.WriteString(QString::fromUtf8(name), value);
}

} // namespace

// Passing null does not leave the session without a source: it goes back to the window's own
// Escape watch, the same one the constructor sets when the start gave none.
void CKorvaneDlg::SetEscapeSource(ICancelSource* source)
{
    m_session.SetCancelSource(source ? source : m_escapeWatch);
}

/// The window's side of a recompute, for the engine.
class CKorvaneDlg::Hooks final : public IRecomputeHooks
{
public:
    // Keeps a plain reference, so the object must not outlive the window; the window owns it
    // through m_hooks and hands the session a bare pointer.
    explicit Hooks(CKorvaneDlg& dlg)
        : m_dlg(dlg)
    {}
    int ShowAppMessageBox(const QString& text, unsigned flags) override { return m_dlg.ShowAppMessageBox(text, flags); }
    void SetStatusText(const QString& text, bool flash) override { m_dlg.SetStatusText(text, flash); }
    void SetStatusBusy(bool busy) override { m_dlg.m_statusBar->SetBusy(busy); }
    // Qt keeps override cursors on a stack, so each call with true needs exactly one call with
    // false. A missing one would leave the wait cursor on for the whole application.
    void SetWaitCursor(bool on) override
    {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }

private:
    CKorvaneDlg& m_dlg;
};

/// The window's side of a rename run: the run's dialogs, with its message boxes through the
/// window's own, and the status bar and the progress popup. The window stays responsive by letting
/// its waiting events through whenever the run reports its progress.
class CKorvaneDlg::RenameUi final : public CRenameRunDialogs
{
public:
    explicit RenameUi(CKorvaneDlg& dlg)
        : CRenameRunDialogs(&dlg)
        , m_dlg(dlg)
    {}
    void SetStatusText(const QString& text, bool flash) override { m_dlg.SetStatusText(text, flash); }
    // The figures are not used here; the call is only the moment at which waiting events get
    // through. User commands can therefore arrive in the middle of a run, which is why the
    // commands that touch the rows or the layout ask RefuseWhileListing first.
    void ReportProgress(const RenameProgress& progress) override
    {
        Q_UNUSED(progress);
        PumpWaitingMessages();
    }
    // Pairs push and pop on the application's cursor stack, as in Hooks: every switch on must be
    // matched by a switch off, also when the run ends early.
    void SetWaitCursor(bool on) override
    {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    void ShowProgressPopup(const QString& text) override { m_dlg.ShowRunPopup(text); }
    void CloseProgressPopup() override { m_dlg.CloseRunPopup(); }

protected:
    int ShowMessage(const QString& text, unsigned flags, bool autoHeight) override
    {
        // Lives until the function returns, so it covers whichever of the two boxes below is
        // shown.
        const CModalDialogGuard guard;
        // The run's popup would stand in front of the question's text; the run's next progress
        // shows it again.
        if (CStatusPopup* popup = m_dlg.RunPopup())
            popup->hide();
        // The per-item questions (confirm each, a failed item) are HTML and need Yes to All and
        // Ignore All: only the program's own box shows both, in either theme.
        if (autoHeight && !m_dlg.m_messageBox)
            return ::ShowAutoHeightMessageBox(text, flags) & 0xFFFF;
        // Reached for plain messages, and for the per-item questions too when a replacement
        // message box is installed, so that the replacement gets to answer every question of the
        // run. On the other path the answer is cut to its low 16 bits: 0x10006 would come back as
        // 6.
        return m_dlg.ShowAppMessageBox(text, flags);
    }

private:
    CKorvaneDlg& m_dlg;
};

// The order of the steps matters. The recent menus must exist before BuildWindow, because
// BuildMenu adds to them; the controls must exist before ConnectPanels, which finds them by id;
// and the stored font size is read after the menu was built, so the font commands get their
// enabled state a second time. Nothing is listed here: that waits for Start.
CKorvaneDlg::CKorvaneDlg(SessionServices services, QWidget* parent)
    : QDialog(parent)
    , m_session(std::move(services))
    , m_binding(std::make_unique<CCriteriaBinding>(m_session))
    , m_recompute(std::make_unique<CRecomputeScheduler>([this] { ComputeAllNewNames(); }))
    , m_hooks(std::make_unique<Hooks>(*this))
    , m_settingsPath(Platform::SettingsIniPath())
{
    setObjectName(Id(kIdMainDialog));
    setWindowTitle(QStringLiteral("Korvane"));
    setSizeGripEnabled(false);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    // A folder handed back through the first callback takes the same way as a typed one: it is put
    // in the path box and OnPathEntered checks it, adds it to the recent folders and selects it in
    // the tree. Messages from the second callback flash in the status bar.
    m_folders = new CFolderAccess(
        *this,
        [this](const QString& folder) {
            m_pathBox->setText(folder);
            OnPathEntered();
        },
        [this](const QString& text) { SetStatusText(text, true); });
    // Created before BuildWindow because BuildMenu calls AddRecentFilesMenu on it; ConnectPanels
    // uses it again for the quick access and recent folders menus. Its dialogs go through
    // RunDialog, so an installed dialog runner sees them too.
    m_recentMenus = new CRecentMenus(
        *this, m_session,
        [this](const QString& folder) {
            m_pathBox->setText(folder);
            OnPathEntered();
        },
        [this](QDialog& dialog) { return RunDialog(dialog); });
    BuildWindow();
    InstallKeyboard();
    m_renameUi = std::make_unique<RenameUi>(*this);
    // The session receives bare pointers while the window keeps ownership through m_hooks and
    // m_renameUi, so both must exist before this call. The two calls after it give the run's
    // dialogs the session's own rows and run to work on.
    m_session.SetScreen(m_hooks.get(), m_renameUi.get());
    m_renameUi->SetRows(&m_session.RunRows());
    m_renameUi->SetRun(&m_session.Run());
    // Escape reaches the session's loops through the window's watch unless the start gave one.
    if (m_session.CancelSource() == nullptr)
        m_session.SetCancelSource(m_escapeWatch);

    m_session.SetRecentEntryView(*m_recentMenus);
    m_session.SetFavouriteView(*this, &m_session.RecentEntries()->QuickAccessList());
    connect(&m_session, &CRenameSession::NamesRecomputed, this, &CKorvaneDlg::ShowRecomputeOutcome);
    // Only brings the controls in line with criteria that the session itself has changed; no
    // recompute is requested from here.
    connect(&m_session, &CRenameSession::CriteriaUpdated, this, [this] { m_binding->ShowValue(); });
    connect(&m_session, &CRenameSession::ListAgainWanted, this, [this] { StartFolderScan(); });
    // Goes through the menu action instead of calling OnRename or OnPreview, because
    // QAction::trigger does nothing on a disabled action. A follow-up rename is therefore dropped
    // when UpdateItemCounts has disabled the command for lack of a selection.
    connect(&m_session, &CRenameSession::FollowUpWanted, this, [this](RenameRunKind command) {
        if (QAction* action = Command(command == RenameRunKind::Rename ? kCmdRename : kCmdPreview))
            action->trigger();
    });
    // A recompute refused while a run or a list-wide operation went on is made up for at its end.
    connect(&m_session, &CRenameSession::RecomputeWanted, this, [this] { m_recompute->Request(); });
    ConnectPanels();
    // A click on the pairs indicator opens the pairs, or the help while there are none.
    if (auto* pairs = findChild<QWidget*>(Id(kIdRenamePairsIndicator))) {
        // The window's eventFilter reads this property on a mouse release and passes the number to
        // LaunchSpecial, which has a case for this control id. A label needs both the property and
        // the filter to be clickable.
        pairs->setProperty("command", kIdRenamePairsIndicator);
        pairs->installEventFilter(this);
    }
    // The detached window is looked up through a function at each use, not stored, because
    // m_detached may be empty now and be set or replaced later.
    m_hints = std::make_unique<CWindowHints>(*this, m_session, [this] { return m_detached.get(); });
    // With a null menu the action belongs to the window alone: no menu of this window shows it,
    // but it is registered under its id like the others.
    AddCommand(nullptr, kCmdHelpWindowsProperties, QString(), {}, [this] { OnHelpWindowsProperties(); });
    AddCommand(nullptr, kCmdHelpExifProperties, QString(), {}, [this] { OnHelpExifProperties(); });

    connect(&Model(), &CFileListModel::ScanProgress, this, &CKorvaneDlg::OnScanProgress);
    // A listing stopped for another folder ends too: the tree may look into its folder again.
    connect(&Model(), &CFileListModel::ScanFinished, this, [this] { m_tree->FolderModel()->HoldSubFolderCheck({}); });
    connect(&m_session, &CRenameSession::FolderListingStarted, this, &CKorvaneDlg::OnListingStarted);
    connect(&m_session, &CRenameSession::FolderListingEnded, this, &CKorvaneDlg::OnScanFinished);
    connect(&m_session, &CRenameSession::ItemsDropped, this, &CKorvaneDlg::OnItemsDropped);
    connect(&Model(), &CFileListModel::ListingError, this,
            [this](const QString& message) { SetStatusText(message, true); });
    connect(&Model(), &CFileListModel::MaskError, this,
            [this](const QString& message) { ShowAppMessageBox(message, MessageBoxFlags::kIconError); });
    connect(&Model(), &CFileListModel::ConditionError, this,
            [this](const QString& message) { SetStatusText(message, true); });
    // The connection is to the selection model the list has now. QTableView makes a new selection
    // model whenever setModel is called, so replacing the list's model later would lose this
    // connection without any error.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CKorvaneDlg::OnSelectionChanged);
    connect(m_tree, &CShellTreeCtrl::FolderSelected, this, &CKorvaneDlg::OnTreeFolderSelected);
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { OnListDblClk(index.row()); });
    ConnectItemCommands();

    // A stored size outside -3 to 5 is pulled to the nearest end, so 9 becomes 5. The range is
    // wider than what the menu can reach: Larger is offered up to 2 and so stores at most 3,
    // Smaller is offered down to -1 and so stores at least -2.
    m_fontZoom = std::clamp(ReadProfileInt("Settings", "font_z", 0), -3, 5);
    for (const int id : {kCmdLargerFont, kCmdSmallerFont, kCmdResetFontSize})
        if (QAction* action = Command(id))
            action->setEnabled(id == kCmdLargerFont    ? m_fontZoom < 3
                               : id == kCmdSmallerFont ? m_fontZoom >= -1
                                                       : m_fontZoom != 0);
    m_viewer = new CPictureViewer(this);
    // Closing the viewer by its own means must clear the option as well, or the next Ctrl+W would
    // only switch the option off instead of opening the viewer.
    connect(m_viewer, &CPictureViewer::Closed, this, [this] { m_options.displayPictureViewer = 0; });
    AddCommand(m_viewMenu, kCmdShowPictureViewer, Tr("显示图片查看器(&V)\tCtrl+W"), QKeySequence(Qt::CTRL | Qt::Key_W),
               [this] {
                   // Flips the option first and then makes the viewer follow it, so option and
                   // viewer agree. The Closed handler above covers the other direction.
                   m_options.displayPictureViewer = m_options.displayPictureViewer != 0 ? 0 : 1;
                   m_viewer->ApplyOption(m_options.displayPictureViewer != 0);
               });
    // Gathers the work that follows a change of selection. OnSelectionChanged only notes the
    // change, and the second callback then updates the counts, the picture viewer and the session
    // in one go.
    m_selectionBurst =
        new CSelectionBurst([this](const QString& text) { SetStatusText(text, false); },
                            [this] {
                                UpdateItemCounts();
                                // The viewer shows the one selected item; with none
                                // or several it shows nothing.
                                const QItemSelection selection = m_list->selectionModel()->selection();
                                // One selected row is one range of height 1. Two separate rows
                                // make two ranges and a block of three rows makes one range of
                                // height 3, so both give false and the viewer is handed an empty
                                // path.
                                const bool one = selection.size() == 1 && selection.first().height() == 1;
                                m_viewer->ShowPicture(one ? Model().GetItemPath(selection.first().top()) : QString());
                                m_session.CriterionEdited();
                            },
                            this);
    UpdateSpecialStatus();
    UpdateItemCounts();
    AddAcceleratorCommands();
    BuildDetachedCommand();
    SetUpWindowControls();
}

CKorvaneDlg::~CKorvaneDlg()
{
    // Ends a running listing while the members its signals reach, such as the tree, the list and
    // the status bar, still exist.
    m_session.StopListing();
}

const KorvaneCriteria& CKorvaneDlg::Criteria() const
{
    return m_session.Criteria();
}

// ---- building ----

void CKorvaneDlg::BuildWindow()
{
    // Stacks the window from top to bottom: menu, caption, path bar, tree and list, criteria band,
    // about line, status bar. Only the tree and list have a stretch factor, so they take the
    // height that the other parts leave over.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* menuBar = new QMenuBar(this);
    BuildMenu(menuBar);
    outer->setMenuBar(menuBar);

    // Caption strip and path bar.
    auto* caption = new QLabel(QStringLiteral("Korvane"), this);
    caption->setObjectName(Id(kIdCaption));
    QFont captionFont = caption->font();
    captionFont.setBold(true);
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.4);
    caption->setFont(captionFont);
    caption->setContentsMargins(8, 4, 8, 4);
    outer->addWidget(caption);

    auto* pathBar = new QWidget(this);
    auto* pathLayout = new QHBoxLayout(pathBar);
    pathLayout->setContentsMargins(4, 2, 4, 2);
    pathLayout->setSpacing(3);
    auto* up = new QToolButton(pathBar);
    up->setObjectName(Id(kIdUpButton));
    up->setArrowType(Qt::UpArrow);
    pathLayout->addWidget(up);
    m_pathBox = new CFileEditCtrl(pathBar);
    m_pathBox->setObjectName(Id(kIdPathBox));
    pathLayout->addWidget(m_pathBox, 1);
    auto* recent = new CButtonST(QStringLiteral("▾"), pathBar);
    recent->setObjectName(Id(kIdRecentFoldersButton));
    // Without focus of its own the button leaves the keyboard where it was when it is clicked.
    recent->setFocusPolicy(Qt::NoFocus);
    pathLayout->addWidget(recent);
    for (const int id : {kIdSelectAllButton, kIdClearListButton}) {
        auto* button = new QToolButton(pathBar);
        button->setObjectName(Id(id));
        button->setText(id == kIdSelectAllButton ? QStringLiteral("✓") : QStringLiteral("✕"));
        button->setToolTip(id == kIdSelectAllButton ? Tr("全选") : Tr("清除"));
        pathLayout->addWidget(button);
    }
    outer->addWidget(pathBar);

    // Tree and list with the splitter bar between them.
    outer->addWidget(BuildTreeAndList(), 1);

    // Has to come after BuildTreeAndList, since the layout object below takes references to the
    // tree pane and the tree along with this band, the caption and the path bar, which it can then
    // show, hide or resize together.
    const CriteriaBand band = BuildCriteriaBand(this);
    outer->addWidget(band.frame);
    m_layout = std::make_unique<CListLayout>(*this, band, caption, pathBar, *m_treeListPane, *m_tree);
    PlaceVersionLabel();

    auto* bottom = new QLabel(Tr("<a href=\"about\">Korvane</a> — 批量重命名文件和文件夹"), this);
    bottom->setObjectName(Id(kIdAboutLine));
    bottom->setContentsMargins(6, 1, 6, 1);
    outer->addWidget(bottom);

    m_statusBar = new CKvnStatusBar(this);
    outer->addWidget(m_statusBar);

    connect(up, &QToolButton::clicked, this, &CKorvaneDlg::OnGoUp);
    connect(m_pathBox, &QLineEdit::returnPressed, this, &CKorvaneDlg::OnPathEntered);
    connect(findChild<QToolButton*>(Id(kIdSelectAllButton)), &QToolButton::clicked, this, [this] {
        SelectAll();
        m_list->setFocus();
    });
    connect(findChild<QToolButton*>(Id(kIdClearListButton)), &QToolButton::clicked, this, &CKorvaneDlg::OnClearList);
    // There is nothing to go back to at the start; EnableRevertButton switches the button on
    // later. This line and the next use the found button without a null check, so the criteria
    // band must already be built with both buttons in it.
    findChild<QPushButton*>(Id(kIdRevertButton))->setEnabled(false);
    findChild<QPushButton*>(Id(kIdRenameButton))->setDefault(false);
    // Push buttons in a QDialog are auto-default by nature, so Enter in a line edit would click
    // one of them. Turning it off for every button keeps Enter in the path box or a criteria field
    // from starting a rename. It must come after all buttons have been created.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

// The one place where a command becomes an action: it is named by its id, gets its shortcut, is
// attached to the window and is entered in m_commands, where UpdateItemCounts and SetUndoEnabled
// find it. An id used twice would replace the earlier entry there, so each command is added once.
// An empty key sets no shortcut, even if the text after the tab names one.
QAction* CKorvaneDlg::AddCommand(QMenu* menu, int id, const QString& text, const QKeySequence& key,
                                 std::function<void()> handler)
{
    QAction* action = menu != nullptr ? menu->addAction(text) : new QAction(text, this);
    action->setObjectName(Id(id));
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // The extra lambda swallows the checked flag that triggered sends, so handlers take no
    // argument.
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    // Adding the action to the window as well makes its shortcut work in the whole window, also
    // for an action that is in no menu.
    addAction(action);
    m_commands.insert(id, action);
    return action;
}

void CKorvaneDlg::BuildMenu(QMenuBar* menuBar)
{
    // Runs before the status bar, the list and the panels are built, so the handlers must only
    // touch them when triggered, not while the menu is being put together. Labels carry their
    // shortcut after a tab; the key itself is the separate sequence argument.
    QMenu* file = menuBar->addMenu(Tr("文件(&F)"));
    AddCommand(file, kCmdFileNew, Tr("新建(&N)\tCtrl+N"), QKeySequence(Qt::CTRL | Qt::Key_N),
               [this] { m_session.Favourites()->OnFileNew(); });
    AddCommand(file, kCmdFileOpen, Tr("打开(&O)...\tCtrl+O"), QKeySequence(Qt::CTRL | Qt::Key_O),
               [this] { m_session.Favourites()->OnFileOpen(); });
    AddCommand(file, kCmdFileSave, Tr("保存(&S)\tCtrl+S"), QKeySequence(Qt::CTRL | Qt::Key_S),
               [this] { m_session.Favourites()->OnFileSave(); });
    AddCommand(file, kCmdFileSaveAs, Tr("另存为(&A)..."), {}, [this] { m_session.Favourites()->OnFileSaveAs(); });
    m_recentMenus->AddRecentFilesMenu(file);
    file->addSeparator();
    AddCommand(file, kCmdRename, Tr("重命名(&F)\tCtrl+R"), QKeySequence(Qt::CTRL | Qt::Key_R), [this] { OnRename(); });
    AddCommand(file, kCmdPreview, Tr("预览(&P)"), {}, [this] { OnPreview(); });
    AddCommand(file, kCmdUndoRename, Tr("撤消重命名(&U)\tCtrl+Z"), QKeySequence(Qt::CTRL | Qt::Key_Z),
               [this] { OnUndo(); });
    file->addSeparator();
    AddCommand(file, kCmdExit, Tr("退出(&X)"), {}, [this] { close(); });

    QMenu* edit = menuBar->addMenu(Tr("编辑(&E)"));
    AddCommand(edit, kCmdSelectAll, Tr("全选(&A)\tCtrl+A"), QKeySequence(Qt::CTRL | Qt::Key_A),
               [this] { SelectAll(); });
    AddCommand(edit, kCmdSelectNone, Tr("取消全选(&D)\tCtrl+D"), QKeySequence(Qt::CTRL | Qt::Key_D),
               [this] { SelectNone(); });
    AddCommand(edit, kCmdInvertSelection, Tr("反选(&C)\tCtrl+I"), QKeySequence(Qt::CTRL | Qt::Key_I),
               [this] { OnInvertSelection(); });
    AddCommand(edit, kCmdClearList, Tr("清除当前列表中的所有项目(&C)\tF7"), QKeySequence(Qt::Key_F7),
               [this] { OnClearList(); });
    AddCommand(edit, kCmdClearUnselectedItems, Tr("清除当前列表中所有未选定的项目\tCtrl+0"),
               QKeySequence(Qt::CTRL | Qt::Key_0), [this] { OnClearUnselected(); });
    AddCommand(edit, kCmdShowAffectedItemsOnly, Tr("仅显示受重命名条件影响的项目(&A)\tCtrl+9"),
               QKeySequence(Qt::CTRL | Qt::Key_9), [this] { OnShowOnlyAffected(); });
    AddCommand(edit, kCmdRandomSort, Tr("对当前列表应用随机排序(&O)\tCtrl+8"), QKeySequence(Qt::CTRL | Qt::Key_8),
               [this] { OnRandomOrder(); });
    edit->addSeparator();
    AddCommand(edit, kCmdResetAllCriteria, Tr("重置所有重命名条件(&E)\tCtrl+T"), QKeySequence(Qt::CTRL | Qt::Key_T),
               [this] { OnResetAllCriteria(); });

    AddCommand(edit, kCmdSelectFromClipboard, Tr("从剪贴板选择(&B)"), {}, [this] { OnSelectFromClipboard(); });
    AddItemCommands(edit);

    QMenu* actions = menuBar->addMenu(Tr("操作(&A)"));
    // No key sequence is given although the label shows Ctrl+E: the accelerator table in
    // keyboard.cpp has that key for this command.
    AddCommand(actions, kCmdRevertToSaved, Tr("恢复所有条件到最后一次保存(&V)\tCtrl+E"), {},
               [this] { m_session.Favourites()->RevertFavourite(); });
    // Refreshed each time the menu opens, so the revert entry is right at the moment the user sees
    // it.
    connect(actions, &QMenu::aboutToShow, this, [this] { UpdateRevertCommand(); });

    QMenu* view = menuBar->addMenu(Tr("查看(&V)"));
    // Kept because the constructor adds the picture viewer's command to this menu later, once the
    // viewer exists.
    m_viewMenu = view;
    AddCommand(view, kCmdRefreshFiles, Tr("刷新文件(&R)\tF5"), QKeySequence(Qt::Key_F5), [this] { OnRefreshFiles(); });
    AddCommand(view, kCmdRefreshFolders, Tr("刷新目录(&T)\tCtrl+F5"), QKeySequence(Qt::CTRL | Qt::Key_F5),
               [this] { OnRefreshTree(); });
    AddCommand(view, kCmdToggleFolderTree, Tr("显示/隐藏目录\tF11"), QKeySequence(Qt::Key_F11),
               [this] { OnToggleFolderTree(); });
    AddCommand(view, kCmdExpandFileList, Tr("展开文件列表(&E)\tCtrl+F9"), QKeySequence(Qt::CTRL | Qt::Key_F9),
               [this] { OnExpandList(); });
    AddCommand(view, kCmdMaximizeFileList, Tr("最大化文件列表(&M)\tF9"), QKeySequence(Qt::Key_F9),
               [this] { OnMaximizeList(); });

    // The keypad modifier is part of the sequence, so only the plus of the numeric keypad matches;
    // Ctrl with the plus of the main keys is a different combination.
    AddCommand(view, kCmdAutoSizeColumns, Tr("自动调整列宽(&F)\tCtrl+Num +"),
               QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus),
               [this] { m_list->AutoFitColumns(); });
    AddCommand(view, kCmdFitColumnsToWindow, Tr("列宽适合窗口(&W)\tCtrl+Shift+Num +"),
               QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier | Qt::Key_Plus),
               [this] { SizeColumnsToWidth(); });
    AddCommand(view, kCmdJumpToPath, Tr("跳转到路径(&J)...\tCtrl+J"), QKeySequence(Qt::CTRL | Qt::Key_J),
               [this] { LaunchSpecial(kCmdJumpToPath); });
    AddCommand(view, kCmdZoom, Tr("缩放(&Z)...\tF8"), QKeySequence(Qt::Key_F8), [this] { LaunchSpecial(kCmdZoom); });
    // The new state comes from the window's flags, not from the action's tick, and the tick is
    // then set to match. Changing a window flag makes Qt hide the window, so show() has to follow
    // or the window would vanish.
    QAction* onTop = AddCommand(view, kCmdAlwaysOnTop, Tr("总在最前面(&T)"), {}, [this] {
        const bool top = !windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        setWindowFlag(Qt::WindowStaysOnTopHint, top);
        Command(kCmdAlwaysOnTop)->setChecked(top);
        show();
    });
    onTop->setCheckable(true);
    QMenu* fonts = view->addMenu(Tr("字体(&O)"));
    // The font commands only store the choice; it takes effect at the next start.
    const auto zoomCommand = [this](int id, const char* text, int (*next)(int), bool (*enabled)(int)) {
        QAction* action = AddCommand(nullptr, id, Tr(text), {}, [this, next] {
            // The next size is worked out from m_fontZoom, which keeps the size loaded at the
            // start. Choosing Larger twice before a restart with size 1 therefore stores 2 both
            // times, not 3.
            WriteProfileInt("Settings", "font_z", next(m_fontZoom));
            ShowAppMessageBox(Tr("请重新启动 Korvane 以应用新的字体大小。"), MessageBoxFlags::kOk);
        });
        // At this point the stored size has not been read yet; the constructor sets the enabled
        // state again after reading it.
        action->setEnabled(enabled(m_fontZoom));
        return action;
    };
    fonts->addAction(zoomCommand(
        kCmdLargerFont, "使用大字体(&L)", [](int z) { return z + 1; }, [](int z) { return z < 3; }));
    fonts->addAction(zoomCommand(
        kCmdSmallerFont, "使用小字体(&S)", [](int z) { return z - 1; }, [](int z) { return z >= -1; }));
    fonts->addAction(zoomCommand(
        kCmdResetFontSize, "重置(&R)", [](int) { return 0; }, [](int z) { return z != 0; }));
    AddFontDefaultCommand(fonts);

    QMenu* special = menuBar->addMenu(Tr("特殊(&S)"));
    AddCommand(special, kCmdChangeCriteriaOrder, Tr("更改重命名标准(&O)...\tCtrl+F8"),
               QKeySequence(Qt::CTRL | Qt::Key_F8), [this] { LaunchSpecial(kCmdChangeCriteriaOrder); });
    AddCommand(special, kCmdChangeAttributes, Tr("更改文件属性(&A)...\tCtrl+F3"), QKeySequence(Qt::CTRL | Qt::Key_F3),
               [this] { LaunchSpecial(kCmdChangeAttributes); });
    AddCommand(special, kCmdChangeTimestamps, Tr("更改文件时间戳(&T)...\tCtrl+F4"), QKeySequence(Qt::CTRL | Qt::Key_F4),
               [this] { LaunchSpecial(kCmdChangeTimestamps); });
    AddCommand(special, kCmdCharacterTranslations, Tr("字符转换(&C)...\tCtrl+F6"), QKeySequence(Qt::CTRL | Qt::Key_F6),
               [this] { LaunchSpecial(kCmdCharacterTranslations); });
    AddCommand(special, kCmdJavascriptRenaming, Tr("Javascript 重命名(&B)...\tCtrl+F7"),
               QKeySequence(Qt::CTRL | Qt::Key_F7), [this] { LaunchSpecial(kCmdJavascriptRenaming); });
    special->addSeparator();
    AddCommand(special, kCmdPreferences, Tr("首选项(&P)...\tCtrl+F12"), QKeySequence(Qt::CTRL | Qt::Key_F12),
               [this] { OnPreferences(); });

    QMenu* help = menuBar->addMenu(Tr("帮助(&H)"));
    AddCommand(help, kCmdHelpContents, Tr("目录(&C)"), {}, [this] { LaunchSpecial(kCmdHelpContents); });
    AddCommand(help, kCmdAbout, Tr("关于(&A)"), {}, [this] { LaunchSpecial(kCmdAbout); });
    AddListCommands(help);
    BuildOptionMenus(menuBar);
}

// Finds push buttons and tool buttons alike. An id without a control is skipped silently, so one
// list of ids can be wired without checking each of them.
void CKorvaneDlg::ConnectButton(int id, std::function<void()> handler)
{
    if (auto* button = findChild<QAbstractButton*>(Id(id)))
        connect(button, &QAbstractButton::clicked, this, [handler = std::move(handler)] { handler(); });
}

void CKorvaneDlg::ConnectPanels()
{
    // Binding comes first; the signals connected next report what the user does in the bound
    // controls. They differ in what they cost: CriteriaChanged leads to a recompute,
    // FiltersChanged to a new listing, and SpecialBoxClicked may open a dialog.
    m_binding->Bind(this);
    connect(m_binding.get(), &CCriteriaBinding::CriteriaChanged, this, &CKorvaneDlg::OnCriteriaChanged);
    connect(m_binding.get(), &CCriteriaBinding::ItemChosen, this, [this](int controlId) {
        // Waiting for m_ready keeps the reminder box away while stored criteria are put into the
        // controls at the start.
        if (controlId == kIdAutoDateType && m_ready)
            CheckAutoDateSource();
    });
    connect(m_binding.get(), &CCriteriaBinding::FiltersChanged, this, &CKorvaneDlg::OnFiltersChanged);
    connect(m_binding.get(), &CCriteriaBinding::SpecialBoxClicked, this, &CKorvaneDlg::OnSpecialBoxClicked);

    // The panels' buttons: the 'R' buttons reset their panel, the others run their command (the
    // detached window's copies of the panels do the same).
    for (const int id : kPanelButtons) {
        ConnectButton(id, [this, id] {
            // Zero means that the button resets no panel; such a button is handed to
            // RunPanelButton, which ignores ids it does not know.
            if (const int panel = CCriteriaBinding::PanelOfResetButton(id); panel != 0)
                m_binding->ResetPanel(panel);
            else
                RunPanelButton(id);
        });
    }
    ConnectButton(kIdResetButton, [this] { OnResetAllCriteria(); });
    ConnectButton(kIdRenameButton, [this] { OnRename(); });
    ConnectButton(kIdPreviewButton, [this] { OnPreview(); });
    ConnectButton(kIdRevertButton, [this] { m_session.Favourites()->OnRevertButton(); });
    ConnectButton(kIdAutoRefreshButton, [this] { OnAutoRefreshButton(); });
    ConnectButton(kIdExpandListButton, [this] { ToggleMaximisedList(); });
    ConnectButton(kIdWidenAddButton, [this] { OnExpandAddButton(); });
    ConnectButton(kIdDetachButton, [this] { LaunchSpecial(kIdDetachButton); });
    ConnectButton(kIdRenamingHelpButton, [this] { LaunchSpecial(kIdRenamingHelpButton); });
    m_recentMenus->BuildQuickAccessMenu();
    m_recentMenus->BuildRecentFoldersMenu();

    // Clicks on a Special feature's title, icon, "状态:" caption or status open its dialog.
    const std::pair<int, int> featureLabels[] = {
        {kIdChangeCriteriaOrderTitle, kCmdChangeCriteriaOrder},
        {kIdChangeCriteriaOrderStatus, kCmdChangeCriteriaOrder},
        {kIdChangeAttributesTitle, kCmdChangeAttributes},
        {kIdChangeAttributesIcon, kCmdChangeAttributes},
        {kIdChangeAttributesStatusLabel, kCmdChangeAttributes},
        {kIdChangeAttributesStatus, kCmdChangeAttributes},
        {kIdChangeTimestampsTitle, kCmdChangeTimestamps},
        {kIdChangeTimestampsIcon, kCmdChangeTimestamps},
        {kIdChangeTimestampsStatusLabel, kCmdChangeTimestamps},
        {kIdChangeTimestampsStatus, kCmdChangeTimestamps},
        {kIdCharacterTranslationTitle, kCmdCharacterTranslations},
        {kIdCharacterTranslationIcon, kCmdCharacterTranslations},
        {kIdCharacterTranslationStatusLabel, kCmdCharacterTranslations},
        {kIdCharacterTranslationStatus, kCmdCharacterTranslations},
        {kIdJavascriptRenamingTitle, kCmdJavascriptRenaming},
        {kIdJavascriptRenamingIcon, kCmdJavascriptRenaming},
        {kIdJavascriptRenamingStatusLabel, kCmdJavascriptRenaming},
        {kIdJavascriptRenamingStatus, kCmdJavascriptRenaming},
    };
    // The command number travels on the label itself, so eventFilter needs no table of its own.
    // Several labels may share one command, and a label missing from the window is skipped.
    for (const auto& [label, command] : featureLabels) {
        if (auto* widget = findChild<QLabel*>(Id(label))) {
            widget->installEventFilter(this);
            widget->setProperty("command", command);
        }
    }
}

void CKorvaneDlg::RunPanelButton(int buttonId)
{
    switch (buttonId) {
    case kIdFiltersReset: {
        // Filters list the folder again, and only when they had been changed.
        const bool changed = CCriteriaBinding::AreFiltersChanged(m_session.Criteria());
        // The question whether the filters were changed has to be asked before this line, because
        // after the reset they are back at their defaults and the answer would be no.
        m_binding->ResetPanel(PanelId::Filters);
        if (changed && m_ready)
            StartFolderScan();
        break;
    }
    case kIdFilterMaskApply:
    case kIdFilterConditionApply:
        OnRefreshFiles();
        break;
    case kIdNewLocationBrowse: {
        // Cancelling the folder dialog gives an empty string, and the present new location is then
        // left as it is.
        const QString folder = QFileDialog::getExistingDirectory(this, Tr("选择重命名的文件新位置"));
        if (!folder.isEmpty())
            SetNewLocationFolder(folder);
        break;
    }
    case kIdRegexMatchEditor:
    case kIdReplaceTextEditor:
    case kIdCaseExceptionsEditor:
    case kIdFilterMaskEditor:
        // The multi-entry editors open windows of their own.
        LaunchSpecial(buttonId);
        break;
    default:
        break;
    }
}

// ---- start ----

void CKorvaneDlg::Start(const QStringList& startArguments)
{
    // Everything up to m_ready loads state: options, favourite, sort order and layout. Changes to
    // the controls during that time neither list nor recompute, so the start ends in one listing
    // at the bottom rather than one for each step.
    QStringList arguments = startArguments;
    // "/RESET" (any case) asks, then forgets the user's stored window and program settings; the
    // settings INI file keeps its options. Answered No, it is an ordinary (missing) path.
    if (arguments.size() == 1 &&
        arguments.first().trimmed().compare(QLatin1String("/RESET"), Qt::CaseInsensitive) == 0 &&
        ShowAppMessageBox(Tr("重置 Korvane 当前用户应用注册表?"), 0x24) == MessageBoxFlags::kIdYes) {
        // Runs before any of the settings below are read, so the rest of the start already works
        // with the defaults. The arguments are cleared so that "/RESET" is not taken for a path
        // afterwards.
        Platform::CSettingsKey::RemoveKeyTree(Platform::SettingsScope::User, GetSettingsKeyPath());
        arguments.clear();
    }

    CINIFile ini;
    ini.SetPath(m_settingsPath);
    m_options = ReadMainWindowOptions(ini);
    // An unreadable settings file does not stop the start; its message flashes in the status bar
    // and the options go on as they were returned.
    if (!ini.LastError().isEmpty())
        SetStatusText(ini.LastError(), true);
    m_session.SetAutoRefresh(ReadProfileInt("Settings", "AutoRefresh", 1) != 0);
    m_layout->SetAddWidened(ReadProfileInt("Main Window", "展开添加 (7)", 0) != 0);
    ApplyOptionsToList();
    m_session.Favourites()->SetCurrentPath(m_options.favouritePath);

    // The command line: a folder, a favourites file, "/f file" or "/here:" paths.
    bool favouriteLoaded = false;
    QString folder;
    // May fill in the folder from the arguments and remember items to select; OnScanFinished picks
    // those items once their folder has been listed. The code below looks at the arguments itself
    // only if no folder came out of it.
    m_handOver.Parse(arguments, folder);
    if (folder.isEmpty() && !arguments.isEmpty()) {
        // The arguments are joined with spaces again, so a path that was split on its way in is
        // whole: "/data/My" and "Files" become "/data/My Files".
        const QString argument = ParseFileArgument(arguments.join(u' '));
        const QFileInfo info(argument);
        if (IsFolder(argument)) {
            folder = info.absoluteFilePath();
        } else if (!argument.isEmpty() && info.isFile() &&
                   info.suffix().compare(QLatin1String("kvn"), Qt::CaseInsensitive) == 0) {
            if (const Result<> loaded = m_session.Favourites()->LoadFavourite(info.absoluteFilePath(), true); !loaded)
                SetStatusText(loaded.Message(), true);
            // Set even when loading failed: a favourite named on the command line is not replaced
            // by the stored one, and its error message stays visible.
            favouriteLoaded = true;
        }
    }
    if (!favouriteLoaded && !m_options.favouritePath.isEmpty()) {
        // Only runs when no favourite came from the command line. The second argument is true only
        // if the start has no folder of its own, unlike the call above, which always passes true.
        if (const Result<> loaded = m_session.Favourites()->LoadFavourite(m_options.favouritePath, folder.isEmpty());
            !loaded)
            SetStatusText(loaded.Message(), true);
    }
    if (!folder.isEmpty()) {
        KorvaneCriteria criteria = m_session.Criteria();
        // A folder is known at this point only if the command line named one. It is listed without
        // its sub-folders, whatever the favourite just loaded says, so opening a folder high up in
        // a large tree does not walk all of it.
        criteria.filterSubfolders = 0;
        m_binding->SetValue(criteria);
    }
    if (folder.isEmpty() && m_tree->SelectedFolder().isEmpty()) {
        // Used only when neither the command line nor a favourite has chosen a folder. The stored
        // value is cleared right after it is read and SaveLayout writes it again, so a start that
        // ends before the layout is saved does not return to the same folder but begins in the
        // home folder.
        folder = ReadProfileString("Settings", "last_path_selected");
        WriteProfileString("Settings", "last_path_selected", QString());
        // A network folder is gone to later, when it answers; the home folder is listed meanwhile.
        if (CFolderAccess::IsNetworkPath(folder))
            SelectTreePath(folder, false);
        if (CFolderAccess::IsNetworkPath(folder) || !QFileInfo(folder).isDir())
            folder = QDir::homePath();
    }
    // Set before the first listing, so that the rows arrive under the stored sort order.
    Model().SetSortColumn(m_options.sortColumn, m_options.sortDir != 0, false, false);
    UpdateStatusIndicators();
    UpdateSpecialStatus();
    RenumberCriteriaTitles();
    UpdatePanelHighlights();
    // Must stay ahead of the listing at the end: restoring a hidden tree goes through
    // OnToggleFolderTree, which refuses with a message box while the session is busy.
    RestoreLayout();
    ApplyLogoSettings();
    findChild<QPushButton*>(Id(kIdAutoRefreshButton))
        ->setText(m_session.IsAutoRefresh() ? Tr("自动刷新：开") : Tr("自动刷新：关"));

    if (ReadProfileInt("Settings", "firstrun", 1) != 0) {
        if (auto* hint = findChild<QLabel*>(Id(kIdRenamePairsIndicator))) {
            hint->setText(Tr("<b>单击 '?' 获取帮助 -></b>"));
            ApplyPairsLabelColours(hint);
            hint->show();
        }
        // Written right after the hint was shown, so the hint appears on one start only.
        WriteProfileInt("Settings", "firstrun", 0);
    }

    // From here on changes take effect. It has to be set before the folder is selected below,
    // because OnTreeFolderSelected starts a listing only when it is set.
    m_ready = true;
    // The update question and the windows beside this one come once the window shows, after
    // the start has returned: never as a lone box before the window is there.
    if (isVisible())
        QTimer::singleShot(0, this, [this] { OnPostInit(); });
    else
        m_postInitWaits = true;
    if (!folder.isEmpty()) {
        // Listed through the tree's selection; a folder the tree cannot reach (below a folder that
        // may not be read, or hidden) is listed itself, not the folder above it.
        const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        // When the tree reaches the folder, its FolderSelected signal starts the listing. A
        // different return value means it stopped somewhere else, so the wanted folder is listed
        // directly.
        if (SelectTreeFolder(clean) != clean)
            StartFolderScan(clean);
    } else {
        // No folder is left to open only when the tree already has one selected; StartFolderScan
        // then takes that one.
        StartFolderScan();
    }
    if (m_options.autoSelectEntries)
        m_list->setFocus();
    else
        m_tree->setFocus();
}

// Spreads m_options over the list, the model and the engine. It can be run again after the options
// have changed, since it sets each value outright, but it does not list the folder again.
void CKorvaneDlg::ApplyOptionsToList()
{
    m_list->setShowGrid(m_options.displayGridlines != 0);
    // The list's selection is always by row (the engine renames selected rows); the option
    // changes only how much of a selected row shows the highlight.
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    Model().SetLogicalSort(m_options.logicalSorting != 0);
    Model().SetSizeMode(m_options.displayFileSizesAs);
    Model().SetChangedFirst(m_options.groupAffectedFiles != 0);
    Model().SetFilesFoldersTogether(m_options.sortFilesFoldersTogether != 0);
    Model().SetAllowFolderCreation(m_options.allowFolderCreation != 0);
    Model().SetHighlightNameChanges(m_options.highlightNameChanges != 0);
    ApplyDrawOptions();
    // A custom column can draw on Exif data and Windows properties, so having content for it turns
    // both kinds of extraction on. The change is made in m_options itself, so UpdateListingOptions
    // sees it for the next listing and SaveSettings stores it.
    const QString custom = m_options.customColumnContent.trimmed();
    if (!custom.isEmpty()) {
        Model().SetCustomColumnContent(custom);
        m_options.extractExifData = 1;
        m_options.extractWindowsProperties = 1;
        m_list->ShowColumn(kColumnCustom, true);
    }

    // Filled after the custom column has been handled, because that step may have switched on two
    // of the extraction options copied here.
    EngineOptions engine;
    engine.ignoreFolderExtensions = m_options.ignoreFolderExtensions;
    engine.ignoreFileExtensions = m_options.ignoreFileExtensions;
    engine.extractExifData = m_options.extractExifData;
    engine.extractId3Data = m_options.extractId3Data;
    engine.extractWindowsProperties = m_options.extractWindowsProperties;
    engine.includeSugarJs = m_options.includeSugarJs;
    engine.includeDateJs = m_options.includeDateJs;
    engine.linkFilesByExtension = m_options.linkFilesByExtension;
    engine.linkedExtensions = m_options.linkedExtensions;
    m_session.SetEngineOptions(engine);
}

// ---- settings and exit ----

bool CKorvaneDlg::SaveSettings()
{
    // Gathers the values that live elsewhere while the program runs back into m_options before
    // writing them: the favourite's path from the session, the column content, sorting and size
    // mode from the model.
    m_options.favouritePath = m_session.Favourites()->CurrentPath();
    m_options.customColumnContent = Model().GetCustomColumnContent();
    // An unsorted model may report a negative column; it is stored as 0, because the column is
    // handed straight to SetSortColumn at the next start.
    m_options.sortColumn = std::max(0, Model().GetSortColumn());
    m_options.sortDir = Model().IsSortAscending() ? 1 : 0;
    m_options.displayFileSizesAs = Model().GetSizeMode();
    // The settings folder may not exist yet on a first run; without it the file could not be
    // created.
    QDir().mkpath(QFileInfo(m_settingsPath).absolutePath());
    CINIFile ini;
    ini.SetPath(m_settingsPath);
    const Result<> written = WriteMainWindowOptions(ini, m_options);
    if (!written && !m_settingsWriteReported) {
        // One report per window: later failures still return false to the caller but do not bring
        // up the same box again.
        m_settingsWriteReported = true;
        ShowAppMessageBox(Tr("无法保存设置：%1").arg(written.Message()), MessageBoxFlags::kIconError);
    }
    return written.Ok();
}

void CKorvaneDlg::SaveLayout()
{
    WriteProfileInt("Main Window", "Expand List Top", m_layout->IsExpanded() ? 1 : 0);
    WriteProfileInt("Main Window", "Maximize List", m_layout->IsMaximised() ? 1 : 0);
    const CxSplitterWnd* bar = m_treeListPane->Bar();
    // The splitter's position is stored only while the bar is visible and not at the left edge.
    // Hiding the tree collapses the bar, so saving its place then would overwrite the width the
    // user wants back.
    WriteProfileInt("Main Window", "Splitter Hidden", bar->isHidden() ? 1 : 0);
    if (!bar->isHidden() && bar->Position() > 0)
        WriteProfileInt("Main Window", "Splitter Left", bar->Position());
    WriteProfileInt("Settings", "AutoRefresh", m_session.IsAutoRefresh() ? 1 : 0);
    // The geometry is binary data and the profile holds text, so it is stored as Base64;
    // RestoreLayout reverses this.
    WriteProfileString("Main Window", "Geometry", QString::fromLatin1(saveGeometry().toBase64()));
    const QString folder = m_tree->SelectedFolder();
    // With nothing selected in the tree the value stored before is left alone instead of being
    // replaced by an empty one.
    if (!folder.isEmpty())
        WriteProfileString("Settings", "last_path_selected", folder);
}

void CKorvaneDlg::RestoreLayout()
{
    // Missing, damaged or rejected geometry all lead to the first-start size below.
    const QByteArray geometry = QByteArray::fromBase64(ReadProfileString("Main Window", "Geometry").toLatin1());
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        // A first start: three quarters of the screen's height, centred.
        m_fitOnFirstShow = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // A work area 1920 wide and 1080 high gives 1360 by 810, since 1080 / 4 = 270 is taken
            // off the height. On a screen narrower than 1360 the width is that of the work area.
            resize(std::min(1360, area.width()), area.height() - area.height() / 4);
            move(area.center() - rect().center());
        } else {
            resize(1360, 900);
        }
    }
    // The bar stays inside the window: a position saved on a wider window is clamped.
    layout()->activate();
    // The pane must have its real size before the bar is put back, as the stored position is
    // limited by the width that is available; hence the layout is activated and the pane arranged
    // first.
    m_treeListPane->Arrange();
    m_treeListPane->Bar()->RestorePosition();
    // The third argument tells whether a list size was ever stored. With a default of -1, a
    // missing value gives -1 and so false, while a stored 0 or 1 gives true.
    m_layout->Restore(ReadProfileInt("Main Window", "Expand List Top", 0) != 0,
                      ReadProfileInt("Main Window", "Maximize List", 0) != 0,
                      ReadProfileInt("Main Window", "Expand List Top", -1) != -1);
    // The bar is still visible here, so one toggle hides the tree. It comes after RestorePosition,
    // so the bar has its place to return to when the tree is shown again.
    if (ReadProfileInt("Main Window", "Splitter Hidden", 0) == 1)
        OnToggleFolderTree();
}

// Does the work that needs a visible window, each part once: both flags are cleared before their
// step runs, so hiding and showing the window again does not repeat it.
void CKorvaneDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_postInitWaits) {
        m_postInitWaits = false;
        QTimer::singleShot(0, this, [this] { OnPostInit(); });
    }
    // Comes before the first-start fit, because the list size chosen here changes how much room
    // the window needs.
    m_layout->ChooseSizeOnFirstShow(*m_list);
    if (m_fitOnFirstShow) {
        m_fitOnFirstShow = false;
        FitFirstStartToScreen();
    }
}

void CKorvaneDlg::FitFirstStartToScreen()
{
    // The first start's size was chosen before the window was polished: the font it then took
    // (smaller on a low screen) and the list size above change what the window needs. It keeps
    // inside the work area, centred, unless its minimum size is larger.
    const QScreen* own = screen();
    if (own == nullptr)
        return;
    layout()->activate();
    const QRect area = own->availableGeometry();
    // The window's borders and title bar, that is, what the frame adds to the inner size. The work
    // area has to hold both.
    const QSize frame = frameGeometry().size() - size();
    // The upper limit is applied first and the minimum size last, so the minimum wins. In a work
    // area of 1366 by 728 with a frame of 16 by 39, the limit is 1350 by 689: a window of 1360 by
    // 700 shrinks to that unless its minimum is larger.
    const QSize fitted = size().boundedTo(area.size() - frame).expandedTo(minimumSize());
    if (fitted == size())
        return;
    resize(fitted);
    // move() places the outer frame, so the centring uses the fitted size plus the frame; with the
    // inner size alone the window would sit too low and too far right.
    move(area.center() - QRect(QPoint(), fitted + frame).center());
}

// QDialog sends closing, accepting and rejecting through here, which makes it the one place for
// the exit steps. The flag is set before they run, so a second call that comes in while they are
// busy does not start them again. They run before the base class hides the window.
void CKorvaneDlg::done(int result)
{
    if (!m_closing) {
        m_closing = true;
        RunExitSteps();
    }
    QDialog::done(result);
}

// Sees only the keys that the focused control did not use. Both keys are accepted here because
// QDialog would otherwise act on them itself: Escape would reject and so close the window, Enter
// would press a default button.
void CKorvaneDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter never closes the main window; Escape stops a running script instead of closing it.
    if (event->key() == Qt::Key_Escape) {
        InterruptRunningScripts();
        if (m_session.IsListing())
            m_session.StopListing();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CKorvaneDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A click on a Special feature's title or status opens its dialog.
    if (event->type() == QEvent::MouseButtonRelease) {
        // Only widgets that were given the property react: the Special feature labels and the
        // pairs indicator. For anything else the variant is invalid and the event goes on.
        const QVariant command = watched->property("command");
        if (command.isValid()) {
            LaunchSpecial(command.toInt());
            // The release is consumed, so the label does not handle the same click once more after
            // the dialog has closed.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- messages and status ----

int CKorvaneDlg::ShowAppMessageBox(const QString& text, unsigned flags)
{
    // An installed replacement takes over all message boxes that go through here, including those
    // of the session's hooks and of a rename run.
    if (m_messageBox)
        return m_messageBox(text, flags);
    return ::ShowAppMessageBox(text, flags);
}

bool CKorvaneDlg::RefuseWhileListing()
{
    // A recompute or a list-wide operation that lets events through holds the list too: its rows
    // must not change under it.
    if (!m_session.IsBusy())
        return false;
    // The caller must stop when true comes back. The user is told why, so code that runs on its
    // own should not call this while the session may be busy, or a box would appear unasked.
    ShowAppMessageBox(CRenameSession::BusyText(), MessageBoxFlags::kOk);
    return true;
}

QString CKorvaneDlg::StatusText(int pane) const
{
    return m_statusBar->PaneText(pane);
}

void CKorvaneDlg::SetStatusText(const QString& text, bool flash)
{
    // Pane 2 is the message pane. Pane 0 holds the item counts, pane 1 the favourite's text and
    // pane 3 the option indicators.
    m_statusBar->SetPaneText(2, text, flash);
}

// Besides showing the counts it decides whether a rename can be started, so it is called after
// each event that changes the rows, the selection or the computed names.
void CKorvaneDlg::UpdateItemCounts()
{
    const int count = Model().rowCount();
    // Counted from the selection's ranges: a list of a million selected indexes is not built.
    qsizetype selected = 0;
    for (const QItemSelectionRange& range : m_list->selectionModel()->selection())
        if (range.left() == 0)
            selected += range.height();
    m_statusBar->SetPaneText(0, Tr("%1 个对象 (%2 个选择)").arg(count).arg(selected));
    // The button asks for more than the menu command does: there must be a selection and at least
    // one name that would change. The command needs the selection only.
    if (auto* rename = findChild<QPushButton*>(Id(kIdRenameButton)))
        rename->setEnabled(selected > 0 && m_session.ComputedNames().anyItemChanged);
    if (QAction* command = m_commands.value(kCmdRename))
        command->setEnabled(selected > 0);
}

void CKorvaneDlg::UpdateStatusIndicators()
{
    // With linked extensions "jpg" and duplicate prevention on, the pane reads "[LE: jpg][PD]";
    // with neither it is emptied.
    QString text;
    if (m_options.linkFilesByExtension != 0 && !m_options.linkedExtensions.isEmpty())
        text += QStringLiteral("[LE: ") + m_options.linkedExtensions + u']';
    if (m_options.preventDuplicates != 0)
        text += QStringLiteral("[PD]");
    m_statusBar->SetPaneText(3, text);
}

void CKorvaneDlg::UpdateSpecialStatus()
{
    const KorvaneCriteria& c = m_session.Criteria();
    // These tests match those in IsSpecialFeatureSet and must be changed together with them;
    // otherwise a feature could read as ready while its box refuses to stay ticked, or the
    // reverse.
    const bool timestampsSet = c.timestamps.created.mode != TimestampMode::NoChange ||
                               c.timestamps.modified.mode != TimestampMode::NoChange ||
                               c.timestamps.accessed.mode != TimestampMode::NoChange ||
                               c.timestamps.dateTakenChangeTo != DateTakenChange::Unchanged;
    const std::pair<int, bool> features[] = {
        {kIdJavascriptRenamingStatus, !c.script.isEmpty()},
        {kIdCharacterTranslationStatus, !c.translations.isEmpty()},
        {kIdChangeTimestampsStatus, timestampsSet},
        {kIdChangeAttributesStatus, c.attributeChangeFlags != 0},
        {kIdChangeCriteriaOrderStatus, !c.criteriaOrderText.isEmpty() || c.nameSegmentOrder > 0},
    };
    for (const auto& [status, set] : features) {
        auto* label = findChild<QLabel*>(Id(status));
        if (label == nullptr)
            continue;
        // Shows whether a feature has settings, not whether its box is ticked: unticking the box
        // keeps the settings and the label stays bold.
        label->setText(set ? Tr("就绪") : Tr("未设置"));
        QFont font = label->font();
        font.setBold(set);
        label->setFont(font);
    }
}

// ---- criteria ----

void CKorvaneDlg::RenumberCriteriaTitles(QWidget* window)
{
    // Each reorderable panel's caption shows its place in the order: the Special panel's order when
    // its box is ticked and the order is valid, else the program's.
    std::vector<quint32> order = g_CriteriaOrder;
    const KorvaneCriteria& c = m_session.Criteria();
    std::vector<quint32> own;
    // An order that cannot be parsed, or one whose box is not ticked, leaves the program's order
    // in place.
    if (c.changeCriteriaOrder != 0 && ParseCriteriaOrder(c.criteriaOrderText, own))
        order = own;
    // Found by criterion number minus one, so the entries must stay in the order of the criterion
    // numbers, whatever the ids of the panels are. Two panels can have a slightly different
    // caption in the detached window, which is why window is looked at here.
    const std::pair<int, const char*> captions[] = {
        {PanelId::RegEx, "正则表达式 (%1)"},
        {PanelId::Name, "名称 (%1)"},
        {PanelId::Replace, "替换 (%1)"},
        {PanelId::Case, "大小写 (%1)"},
        {PanelId::Remove, "删除 (%1)"},
        {PanelId::MoveCopy, "移动/复制部分 (%1)"},
        {PanelId::Add, "添加 (%1)"},
        {PanelId::AutoDate, "自动日期 (%1)"},
        {PanelId::FolderName, window == nullptr ? "附加文件夹名称 (%1)" : "追加文件夹 (%1)"},
        {PanelId::Numbering, "编号 (%1)"},
        {PanelId::Extension, "扩展名 (%1)"},
    };
    // The number shown is the place in the order, counted from 1. If the order begins 3, 1, then
    // criterion 3 takes the third caption and becomes "替换 (1)", and criterion 1 becomes "正则表达式
    // (2)". Numbers outside the table are passed over.
    for (size_t position = 0; position < order.size(); ++position) {
        const quint32 criterion = order[position];
        if (criterion < 1 || criterion > std::size(captions))
            continue;
        const auto& [group, format] = captions[criterion - 1];
        if (auto* box = (window != nullptr ? window : this)->findChild<QGroupBox*>(Id(group))) {
            const QString caption = Tr(format).arg(position + 1);
            // An unchanged caption is not set again, which spares the panel a needless repaint.
            if (box->title() != caption)
                box->setTitle(caption);
        }
    }
    // Only the call for the main window passes the change on; a call that names a window updates
    // just that one.
    if (window == nullptr && m_detached)
        m_detached->UpdatePanelTitles();
}

QColor CKorvaneDlg::ActiveCriteriaColour() const
{
    return ColorFromRef(ColorRef(g_DarkMode ? m_options.colourActiveCriteriaDark : m_options.colourActiveCriteria));
}

void CKorvaneDlg::UpdatePanelHighlights()
{
    // The filters are tested apart from the other panels because they choose which items are
    // listed and do not take part in building a name. With the highlight option off no panel is
    // marked, but the style is still set, so switching it off clears old marks.
    const QColor active = ActiveCriteriaColour();
    for (CPanelBox* box : findChildren<CPanelBox*>()) {
        box->SetHighlightStyle(m_options.highlightActiveCriteria != 0, g_DarkMode);
        const int id = box->objectName().toInt();
        const bool on = m_options.highlightActiveCriteria != 0 &&
                        (IsPanelActive(m_session.Criteria(), id) ||
                         (id == PanelId::Filters && CCriteriaBinding::AreFiltersChanged(m_session.Criteria())));
        box->SetHighlight(on, active);
    }
    // What is active, or how it shows, may have changed: the other views follow.
    m_session.NoteCriteriaChanged();
}

// Common end of an edit in a panel. The highlight is kept right even before the window is ready;
// the session's note and the recompute wait until it is. Requests are only queued, so typing
// several characters does not need a computation for each.
void CKorvaneDlg::OnCriteriaChanged(int groupId)
{
    UpdatePanelHighlights();
    if (!m_ready)
        return;
    if (QWidget* box = findChild<QWidget*>(Id(groupId)))
        box->update();
    m_session.CriterionEdited();
    m_recompute->Request();
}

void CKorvaneDlg::CheckAutoDateSource()
{
    // A date the listing does not read is reminded of whenever such a type is chosen, again too.
    const AutoDateType type = m_session.Criteria().autoDateType;
    // The comparison of numbers relies on the Exif date types standing next to each other in the
    // enum, from TakenOriginal to TakenLatest. A type placed between them would bring up the Exif
    // reminder as well.
    const int index = static_cast<int>(type);
    if (index >= static_cast<int>(AutoDateType::TakenOriginal) &&
        index <= static_cast<int>(AutoDateType::TakenLatest) && m_options.extractExifData == 0)
        ShowAppMessageBox(Tr("要使用文件“拍摄”日期，请从菜单中启用选项“提取 Exif 数据”。"), MessageBoxFlags::kOk);
    else if (type == AutoDateType::ItemDate && m_options.extractWindowsProperties == 0)
        ShowAppMessageBox(Tr("要使用文件“项目日期”，请从菜单中启用选项“提取 Windows 文件属性”。"),
                          MessageBoxFlags::kOk);
}

void CKorvaneDlg::OnFiltersChanged()
{
    // A filter changes which rows exist, so the folder is listed again instead of only recomputing
    // names; the start and the end of the listing request the recompute.
    UpdatePanelHighlights();
    if (auto* box = findChild<QWidget*>(Id(PanelId::Filters)))
        box->update();
    if (m_ready)
        StartFolderScan();
}

void CKorvaneDlg::OnSpecialBoxClicked(int boxId, bool checked)
{
    // A box can only stay ticked while its feature has settings; ticking an unset one opens its
    // dialog, and the box follows what the dialog left.
    static const QHash<int, int> commands = {{kIdChangeAttributes, kCmdChangeAttributes},
                                             {kIdChangeTimestamps, kCmdChangeTimestamps},
                                             {kIdCharacterTranslation, kCmdCharacterTranslations},
                                             {kIdJavascriptRenaming, kCmdJavascriptRenaming},
                                             {kIdChangeCriteriaOrder, kCmdChangeCriteriaOrder}};
    // For attributes and timestamps the dialog also opens when an unset box is unticked; for the
    // other features only when it is ticked.
    if (!IsSpecialFeatureSet(m_session.Criteria(), boxId)) {
        if (checked || boxId == kIdChangeAttributes || boxId == kIdChangeTimestamps)
            LaunchSpecial(commands.value(boxId));
        // Reads the criteria again, because the dialog may have stored new ones. If it was
        // cancelled the feature is still unset and StoreSpecial clears the box that the click had
        // ticked.
        StoreSpecial(boxId, m_session.Criteria(), QString());
        return;
    }
    UpdateSpecialStatus();
    RenumberCriteriaTitles();
    OnCriteriaChanged(PanelId::Special);
}

int CKorvaneDlg::RunDialog(QDialog& dialog)
{
    // An installed runner takes the place of the modal loop and returns the dialog's result
    // itself, so dialogs can be answered without being shown.
    if (m_dialogRunner)
        return m_dialogRunner(dialog);
    return RunGuardedModal(dialog);
}

void CKorvaneDlg::StoreSpecial(int boxId, const KorvaneCriteria& criteria, const QString& status)
{
    // The box of a feature that has settings after its dialog is ticked; one without is cleared.
    KorvaneCriteria value = criteria;
    // The tick follows from the settings and is never taken from the caller: empty settings clear
    // it even if it was set in the criteria passed in.
    const bool set = IsSpecialFeatureSet(value, boxId);
    switch (boxId) {
    case kIdChangeAttributes:
        value.changeAttributes = set ? 1 : 0;
        break;
    case kIdChangeTimestamps:
        value.changeTimestamps = set ? 1 : 0;
        break;
    case kIdCharacterTranslation:
        value.characterTranslation = set ? 1 : 0;
        break;
    case kIdJavascriptRenaming:
        value.javascriptRenaming = set ? 1 : 0;
        break;
    case kIdChangeCriteriaOrder:
        value.changeCriteriaOrder = set ? 1 : 0;
        break;
    default:
        break;
    }
    // The criteria go into the controls and the session first; the status labels, titles and
    // highlights that follow read them back from the session. A status text is shown only when the
    // feature ended up set.
    m_binding->SetValue(value);
    if (set && !status.isEmpty())
        SetStatusText(status, false);
    UpdateSpecialStatus();
    RenumberCriteriaTitles();
    OnCriteriaChanged(PanelId::Special);
}

// Decides by the stored settings alone and does not look at the box's tick. An unknown box id
// counts as unset.
bool CKorvaneDlg::IsSpecialFeatureSet(const KorvaneCriteria& c, int boxId)
{
    switch (boxId) {
    case kIdChangeAttributes:
        return c.attributeChangeFlags != 0;
    case kIdChangeTimestamps:
        return c.timestamps.created.mode != TimestampMode::NoChange ||
               c.timestamps.modified.mode != TimestampMode::NoChange ||
               c.timestamps.accessed.mode != TimestampMode::NoChange ||
               c.timestamps.dateTakenChangeTo != DateTakenChange::Unchanged;
    case kIdCharacterTranslation:
        return !c.translations.isEmpty();
    case kIdJavascriptRenaming:
        return !c.script.isEmpty();
    case kIdChangeCriteriaOrder:
        return !c.criteriaOrderText.isEmpty() || c.nameSegmentOrder > 0;
    default:
        return false;
    }
}

void CKorvaneDlg::LaunchSpecial(int command)
{
    // Each dialog edits this copy. A cancelled dialog leaves by break before StoreSpecial, so the
    // session's criteria stay untouched. Menu commands and control ids share the switch, so their
    // numbers must differ from one another.
    KorvaneCriteria criteria = m_session.Criteria();
    switch (command) {
    case kCmdChangeAttributes: {
        CChangeAttributes dialog(this);
        dialog.SetFolderPath(m_tree->SelectedFolder());
        dialog.SetFlags(criteria.attributeChangeFlags);
        if (RunDialog(dialog) != QDialog::Accepted)
            break;
        criteria.attributeChangeFlags = dialog.Flags();
        StoreSpecial(kIdChangeAttributes, criteria, Tr("Attributes Stored"));
        break;
    }
    case kCmdChangeTimestamps: {
        CChangeTimestamp dialog(this);
        dialog.SetSettings(criteria.timestamps);
        if (RunDialog(dialog) != QDialog::Accepted)
            break;
        criteria.timestamps = dialog.Settings();
        StoreSpecial(kIdChangeTimestamps, criteria, Tr("Timestamp settings stored"));
        break;
    }
    case kCmdCharacterTranslations: {
        CCharacterTranslations dialog(this);
        dialog.SetText(TranslationsToText(criteria.translations));
        if (RunDialog(dialog) != QDialog::Accepted)
            break;
        criteria.translations = TranslationsFromText(dialog.Text());
        // The parsed list has to be prepared before it is stored, as the stored form is what the
        // recompute uses.
        PrepareCharacterTranslations(criteria.translations);
        StoreSpecial(kIdCharacterTranslation, criteria, Tr("Character Translations settings stored"));
        break;
    }
    case kCmdChangeCriteriaOrder: {
        CDialogList dialog(this);
        dialog.title = Tr("重命名标准顺序");
        dialog.label = Tr("顺序：");
        dialog.resetText = Tr("重置");
        dialog.description = Tr("更改并重新排列重命名标准的顺序。");
        dialog.helpTopic = QStringLiteral("::/changerenamingorder.htm");
        // The rows can be moved but not edited, because their text is read back afterwards to find
        // out which criterion each row stands for.
        dialog.editingAllowed = false;
        std::vector<quint32> order;
        if (!ParseCriteriaOrder(criteria.criteriaOrderText, order))
            order = g_CriteriaOrder;
        // The name segment (0) stands before the criterion at its position, at most before the last.
        const int segment = std::clamp(criteria.nameSegmentOrder, 0, int(order.size()) - 1);
        // With the order 1, 2, 3 and so on and a segment position of 2, the rows become 1, 2, 0, 3
        // and so on. With eleven criteria the position is limited to 10, which puts the segment
        // just before the last one.
        order.insert(order.begin() + segment, 0);
        DescribeCriteria(dialog.rows, order);
        std::vector<quint32> defaults = g_CriteriaOrder;
        // The reset list puts the name segment first, which matches a stored position of 0.
        defaults.insert(defaults.begin(), 0);
        DescribeCriteria(dialog.resetRows, defaults);
        if (RunDialog(dialog) != QDialog::Accepted)
            break;
        std::vector<quint32> chosen;
        int segmentIndex = -1;
        ExtractParenthesisedParts(dialog.rows, chosen, segmentIndex);
        // A segment that was not found leaves the index at -1 and becomes position 0. The inner
        // max keeps the upper limit from falling below 0 when the list came back empty, which
        // std::clamp does not allow.
        criteria.nameSegmentOrder = std::clamp(segmentIndex, 0, std::max(0, int(chosen.size()) - 1));
        criteria.criteriaOrderText.clear();
        QString text;
        JoinNumberList(chosen, QStringLiteral(","), text);
        std::vector<quint32> check;
        // Text is kept only if it parses and differs from the standard order; the standard order
        // is stored as empty text. With the segment at position 0 as well, the feature then counts
        // as unset and StoreSpecial clears its box.
        if (ParseCriteriaOrder(text, check) && text != QLatin1String("1,2,3,4,5,6,7,8,9,10,11"))
            criteria.criteriaOrderText = text;
        StoreSpecial(kIdChangeCriteriaOrder, criteria, QString());
        break;
    }
    case kCmdJavascriptRenaming: {
        CJavaScriptDialog dialog(this);
        dialog.SetScriptText(criteria.script);
        QString sample = ReadProfileString("Settings", "javadlgtestfromfile");
        dialog.SetSampleText(sample.isEmpty() ? QStringLiteral("/testfolder/test_file_name.ext") : sample);
        dialog.SetNewLocation(criteria.newLocationPath);
        dialog.SetIncludeSugar(m_options.includeSugarJs != 0);
        dialog.SetIncludeDate(m_options.includeDateJs != 0);
        const bool accepted = RunDialog(dialog) == QDialog::Accepted;
        // The sample is remembered before the result is looked at, so it survives a cancelled
        // dialog; the script does not.
        WriteProfileString("Settings", "javadlgtestfromfile", dialog.SampleText());
        if (!accepted)
            break;
        // Trimming turns a script of nothing but blanks into an empty one, which counts as unset
        // and clears the box.
        criteria.script = dialog.ScriptText().trimmed();
        StoreSpecial(kIdJavascriptRenaming, criteria, Tr("Javascript stored"));
        break;
    }
    case kCmdAbout: {
        CAboutDlg dialog(this);
        RunDialog(dialog);
        break;
    }
    case kCmdJumpToPath:
        OnJumpToPath();
        break;
    case kCmdZoom:
        OnZoom();
        break;
    case kIdRegexMatchEditor:
        OnRegExMatchesButton();
        break;
    case kIdReplaceTextEditor:
        OnReplacementsButton();
        break;
    case kIdCaseExceptionsEditor:
        OnCaseExceptionsButton();
        break;
    case kIdFilterMaskEditor:
        OnMasksButton();
        break;
    case kIdRenamingHelpButton:
        OnHelpRenamingOptions();
        break;
    case kIdRenamePairsIndicator:
        // The pairs indicator: the imported pairs, or before any are, the help it points to.
        if (m_session.Engine().RenamePairs().IsEmpty())
            OnHelpRenamingOptions();
        else
            ViewRenamePairs();
        break;
    case kCmdHelpContents:
        OnHelpContents();
        break;
    case kIdDetachButton:
        ToggleDetachedWindow();
        break;
    default:
        NotAvailableYet(command);
        break;
    }
}

void CKorvaneDlg::OnZoom()
{
    // The edit with the focus, here or in the detached criteria window.
    ZoomEdit(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
}

void CKorvaneDlg::ZoomEdit(QLineEdit* edit)
{
    // Only these edits may be zoomed. Other line edits, such as the path box, have a name that is
    // not in the set and are ignored, and so is a focus that is not on a line edit at all, which
    // arrives here as null.
    static const QSet<int> textEdits = {kIdRegexMatch,        kIdRegexReplace,    kIdNameFixed,      kIdExtensionFixed,
                                        kIdReplaceText,       kIdReplaceWith,     kIdAddPrefix,      kIdAddSuffix,
                                        kIdFilterMask,        kIdNewLocationPath, kIdRemoveChars,    kIdAddInsert,
                                        kIdRemoveWords,       kIdAutoDateCustom,  kIdRemoveCropText, kIdCaseExceptions,
                                        kIdMoveCopySeparator, kIdFilterCondition};
    if (edit == nullptr || !textEdits.contains(edit->objectName().toInt()))
        return;
    const int id = edit->objectName().toInt();
    CZoom dialog(this);
    dialog.SetText(edit->text());
    // Prefix, suffix and insert share one list of recent texts, kept under the prefix's id; every
    // other edit uses its own.
    dialog.SetRecentId(unsigned(id == kIdAddInsert || id == kIdAddSuffix ? kIdAddPrefix : id));
    AddTagHelpLinks(dialog, id);
    if (RunDialog(dialog) == QDialog::Accepted)
        edit->setText(dialog.Text()); // the edit's change reaches the criteria as typing does
}

void CKorvaneDlg::NotAvailableYet(int command)
{
    // The windows behind these commands come with their own work; until then the command says so.
    const QString name = QString::number(command);
    // Held until the box has been answered, as with the other modal windows opened here.
    const CModalDialogGuard guard;
    ShowAppMessageBox(Tr("“%1”对话框尚不可用。").arg(name), MessageBoxFlags::kIconInformation);
}

void CKorvaneDlg::SetCriteria(const KorvaneCriteria& criteria)
{
    // Replaces the whole set of criteria, so everything derived from them is renewed after the
    // controls: highlights, numbers in the titles and the Special labels. Unlike a single edit it
    // is reported to the session as CriteriaReplaced.
    m_binding->SetValue(criteria);
    UpdatePanelHighlights();
    RenumberCriteriaTitles();
    UpdateSpecialStatus();
    for (const int panel : KorvaneCriteria::kPanelIds)
        if (QWidget* box = findChild<QWidget*>(Id(panel)))
            box->update();
    // Before the window is ready the values are shown but nothing is computed; the first listing
    // requests the recompute.
    if (m_ready) {
        m_session.CriteriaReplaced();
        m_recompute->Request();
    }
}

void CKorvaneDlg::OnResetAllCriteria()
{
    // Asked before the loop, which puts the filters back to their defaults. The folder is listed
    // again only if the filters had really been changed, since a reset of the other panels does
    // not alter the rows.
    const bool filtersChanged = CCriteriaBinding::AreFiltersChanged(m_session.Criteria());
    for (const int panel : KorvaneCriteria::kPanelIds)
        m_binding->ResetPanel(panel);
    UpdateSpecialStatus();
    if (filtersChanged && m_ready)
        StartFolderScan();
    if (!m_session.IsAutoRefresh()) {
        // Reset computes at once even with Auto Refresh off, and leaves it off.
        m_session.WithForcedRecompute([this] { m_recompute->RunNow(); });
    }
}

// ---- recompute ----

void CKorvaneDlg::ComputeAllNewNames()
{
    // Run by the recompute scheduler. ComputeNames delivers its result through
    // ShowRecomputeOutcome, and the conflict check then works on the names that are in the model.
    // Callers should ask the scheduler for a recompute instead of calling this directly, so that
    // requests are gathered.
    if (!m_session.IsListing())
        UpdateItemCounts();
    // What the computation found shows through the session's NamesRecomputed.
    m_session.ComputeNames();
    // What the run would refuse shows before Rename: two rows that end at one path (unless the run
    // numbers duplicates itself) and names longer than the file system takes.
    const NewNameConflicts conflicts = FindNewNameConflicts(Model(), m_options.preventDuplicates == 0);
    // Passed on after each computation, also when nothing collides, so the marks in the list
    // belong to the current names.
    Model().SetDuplicateNewNames(conflicts.duplicate);
    if (conflicts.duplicates > 0 || conflicts.tooLong > 0) {
        QStringList notes;
        if (conflicts.duplicates > 0)
            notes << Tr("%1 个项目的新名称与列表中另一项目的名称相同").arg(conflicts.duplicates);
        if (conflicts.tooLong > 0)
            notes << Tr("%1 个项目的新名称超过 255 字节").arg(conflicts.tooLong);
        // ShowRecomputeOutcome has already put the computation's own text in this pane, so the
        // warning is added behind it instead of replacing it.
        const QString shown = StatusText(2);
        const QString note = notes.join(Tr("，")) + Tr("：重命名时这些项目会失败。");
        SetStatusText(shown.isEmpty() ? note : shown + QStringLiteral("  ") + note, true);
    }
    UpdateItemCounts();
    emit NamesComputed();
}

void CKorvaneDlg::ShowRecomputeOutcome(const RecomputeOutcome& outcome)
{
    // The requests queued before the computation are answered by it. A computation run by the
    // scheduler keeps the requests made while it ran: they give one more.
    m_recompute->DropQueued();
    // With auto refresh off there are no new names to show. The tip points to the button that
    // turns it on, and only the counts are brought up to date.
    if (outcome.status == RecomputeStatus::AutoRefreshOff) {
        if (!outcome.autoRefreshWarning.isEmpty())
            m_hints->ShowInfoTip(outcome.autoRefreshWarning, findChild<QWidget*>(Id(kIdAutoRefreshButton)), 100, false);
        UpdateItemCounts();
        return;
    }
    // Done before the status is tested, so a column asked for by the criteria is shown or hidden
    // even when the computation did not finish.
    for (const ColumnVisibility& column : outcome.columns)
        m_list->ShowColumn(column.column, column.show);
    if (outcome.status != RecomputeStatus::Computed) {
        UpdateItemCounts();
        return;
    }
    if (outcome.cancelled) {
        // Escape stopped the computation: the half-computed selection is given up.
        QTimer::singleShot(200, this, [this] {
            // Forgets the pending selection work before the box opens, so it does not run behind
            // it. The short delay lets the present handler return first, and SelectNone then
            // clears the selection.
            m_selectionBurst->Forget();
            ShowAppMessageBox(Tr("选择已取消。"), MessageBoxFlags::kOk);
            SelectNone();
        });
    }
    UpdateItemCounts();
    SetStatusText(outcome.statusText, false);
}

void CKorvaneDlg::ResetRowChanges(int row)
{
    // Only the reset flag is set; the other fields of the update keep their defaults.
    ItemUpdate update;
    update.resetChanges = true;
    Model().UpdateItem(row, std::move(update));
}

void CKorvaneDlg::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    Q_UNUSED(selected);
    // A row that is no longer selected never shows a pending change.
    for (const QItemSelectionRange& range : deselected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (Model().HasItemChanges(row) && !m_list->selectionModel()->isRowSelected(row, {}))
                ResetRowChanges(row);
    // Both calls merely queue work. Dragging over many rows sends many selection changes, and the
    // computation and the viewer follow them together rather than one by one.
    m_recompute->Request();
    m_selectionBurst->Note();
}

// ---- listing ----

void CKorvaneDlg::StartFolderScan(const QString& folder)
{
    // The folder is taken from the argument, else from the tree's selection, else from the path
    // box. Callers that only want to list again pass nothing.
    QString path = folder;
    if (path.isEmpty())
        path = m_tree->SelectedFolder();
    if (path.isEmpty())
        path = m_pathBox->text().trimmed();
    if (!m_folders->CheckFolder(path))
        return;
    // Reached only when the folder passed the check, so a refused folder leaves the path box and
    // the current list as they were.
    m_pathBox->setText(path);
    // Options may have been changed in the menus since the last listing, so they are handed over
    // anew before each one starts.
    UpdateListingOptions();
    m_session.List(path);
}

void CKorvaneDlg::UpdateListingOptions()
{
    ListingOptions listing;
    listing.showIcons = m_options.displayIcons != 0;
    listing.readExif = m_options.extractExifData != 0;
    listing.readId3 = m_options.extractId3Data != 0;
    listing.readWindowsProperties = m_options.extractWindowsProperties != 0;
    listing.includeSugarJs = m_options.includeSugarJs != 0;
    listing.includeDateJs = m_options.includeDateJs != 0;
    m_session.SetListingOptions(listing);
}

void CKorvaneDlg::OnListingStarted(const QString& folder)
{
    // The handed-over items belong to one folder, so the hand-over is told which folder is being
    // listed before any rows arrive.
    m_handOver.OnListingStarts(folder);
    m_pathBox->setText(folder);
    // Measures this listing for OnScanProgress, which turns the status bar busy only after a
    // while. The busy look of a listing before it is cleared in the next line.
    m_listingClock.start();
    m_statusBar->SetBusy(false);
    // The tree looks inside the folder for sub-folders once the list has read it, not meanwhile.
    m_tree->FolderModel()->HoldSubFolderCheck(folder);
    UpdateItemCounts();
    m_recompute->Request();
}

void CKorvaneDlg::OnScanProgress()
{
    // A listing that takes longer than two seconds turns the status bar to its busy colours.
    if (!m_statusBar->IsBusy() && m_listingClock.isValid() && m_listingClock.elapsed() >= 2001)
        m_statusBar->SetBusy(true);
    SetStatusText(Tr("按 ESC 键取消。扫描文件夹") + Model().CurrentFolder() + QStringLiteral("..."), false);
}

void CKorvaneDlg::OnScanFinished(bool stopped)
{
    // The order decides which text remains in the message pane: first the folder or the abort
    // notice, then possibly SelectAll, which empties the pane, and last a reading error, which
    // must not be wiped by it.
    m_statusBar->SetBusy(false);
    UpdateItemCounts();
    SetStatusText(stopped ? Tr("Scan aborted - list may be incomplete") : m_session.CurrentFolder(), false);
    if (m_handOver.SelectItems(m_session.CurrentFolder(), Model(), *m_list->selectionModel()))
        m_list->setFocus();
    if (m_options.autoSelectEntries != 0)
        SelectAll();
    // A folder that could not be read is said so, not shown as an empty folder.
    if (!m_session.ListingError().isEmpty())
        SetStatusText(m_session.ListingError(), true);
    // The rows are complete only now, so the names are computed for the full list; ListingFinished
    // is sent after the request has been queued.
    m_recompute->Request();
    emit ListingFinished();
}

void CKorvaneDlg::OnTreeFolderSelected(const QString& folder)
{
    // The path box follows the tree even during the start, but the listing waits for m_ready, so
    // restoring a folder in the tree does not list it too early.
    m_pathBox->setText(folder);
    if (m_ready)
        StartFolderScan(folder);
}

void CKorvaneDlg::OnPathEntered()
{
    const QString path = m_pathBox->text().trimmed();
    if (!m_folders->CheckFolder(path)) {
        SetStatusText(Tr("找不到文件夹：%1").arg(path), true);
        return;
    }
    // Only a folder that passed the check enters the recent list, so mistyped paths are not
    // remembered.
    m_session.RecentEntries()->RecentFolderList().Add(path);
    // The tree reads a folder again when it was read before the typed folder was made; a folder it
    // still cannot reach (a hidden one) is listed as typed, never the folder above it instead.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (SelectTreeFolder(clean) != clean)
        StartFolderScan(clean);
}

void CKorvaneDlg::OnGoUp()
{
    // Cleaning the path removes a trailing slash, without which "/data/a/" would give "/data/a" as
    // its own parent. "/data/a" leads to "/data"; at the root the parent equals the path and
    // nothing happens.
    const QString path = QDir::cleanPath(m_pathBox->text().trimmed());
    const QString parent = QFileInfo(path).path();
    if (!parent.isEmpty() && parent != path) {
        m_pathBox->setText(parent);
        OnPathEntered();
    }
}

// ---- list and selection commands ----

void CKorvaneDlg::SelectAll()
{
    // Selecting changes which rows will be renamed, so it is refused while the session works on
    // them. OnScanFinished calls this too and relies on the session being idle again by then.
    if (RefuseWhileListing())
        return;
    m_list->selectAll();
    UpdateItemCounts();
    SetStatusText(QString(), false);
}

void CKorvaneDlg::SelectNone()
{
    if (RefuseWhileListing())
        return;
    m_list->clearSelection();
    UpdateItemCounts();
    SetStatusText(QString(), false);
}

void CKorvaneDlg::OnInvertSelection()
{
    if (RefuseWhileListing() || Model().rowCount() == 0)
        return;
    // One range over all rows and columns is toggled in a single step, so the selection changes
    // once. The test for an empty list above is needed because the last row would otherwise be -1.
    const QItemSelection all(Model().index(0, 0), Model().index(Model().rowCount() - 1, Model().columnCount() - 1));
    m_list->selectionModel()->select(all, QItemSelectionModel::Toggle);
}

void CKorvaneDlg::OnListDblClk(int row)
{
    if (m_session.IsListing() || row < 0)
        return;
    // A folder is opened through the tree if the tree can reach it, else it is listed directly; a
    // file is handed to the desktop's default program.
    const QString path = Model().GetItemPath(row);
    if (Model().IsItemFolder(row)) {
        if (SelectTreeFolder(path) != QDir::cleanPath(path))
            StartFolderScan(path);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void CKorvaneDlg::SizeColumnsToWidth()
{
    m_list->SizeColumnsToWidth();
}

void CKorvaneDlg::OnRefreshFiles()
{
    StartFolderScan();
}

// ---- rename ----

void CKorvaneDlg::RunEnded()
{
    // However the run ended, its popup goes (the session's busy change gave the detached window its
    // input back).
    CloseRunPopup();
    UpdateItemCounts();
}

void CKorvaneDlg::SetUndoEnabled(bool enabled)
{
    if (QAction* undo = m_commands.value(kCmdUndoRename))
        undo->setEnabled(enabled);
}

std::optional<RenameRunResult> CKorvaneDlg::RunRenameCommand(RenameRunKind command)
{
    // Rename, preview and undo all come through here. The window is passed twice because it serves
    // the command object in two roles. The object is a temporary that lives for this one run,
    // while waiting events can still reach the window before the call returns.
    return CRenameCommands(m_session, *this, *this, m_options).Run(command);
}

void CKorvaneDlg::OnRename()
{
    RunRenameCommand(RenameRunKind::Rename);
}

void CKorvaneDlg::OnPreview()
{
    RunRenameCommand(RenameRunKind::Preview);
}

void CKorvaneDlg::OnUndo()
{
    RunRenameCommand(RenameRunKind::Undo);
}

// ---- layout ----

void CKorvaneDlg::OnToggleFolderTree()
{
    if (RefuseWhileListing())
        return;
    // Hiding: the bar remembers where it was and goes to the left edge, the list taking the tree's
    // room; showing: the bar comes back to that place.
    CxSplitterWnd* bar = m_treeListPane->Bar();
    // The bar's own state decides the direction. While hidden it is also how SaveLayout knows not
    // to store a position.
    const bool hide = !bar->isHidden();
    if (hide) {
        bar->hide();
        bar->Collapse();
        m_tree->hide();
    } else {
        m_tree->show();
        bar->show();
        bar->RestorePosition();
    }
    m_layout->FollowTree(hide);
    // Stored at once, so the choice also holds if the layout is never saved at exit.
    WriteProfileInt("Main Window", "Splitter Hidden", hide ? 1 : 0);
}

int CKorvaneDlg::ListSizeState() const
{
    return m_layout->SizeState();
}

void CKorvaneDlg::OnExpandList()
{
    if (RefuseWhileListing())
        return;
    m_layout->ToggleExpanded();
}

void CKorvaneDlg::OnMaximizeList()
{
    if (RefuseWhileListing())
        return;
    m_layout->ToggleMaximised();
}

void CKorvaneDlg::ToggleMaximisedList()
{
    if (RefuseWhileListing())
        return;
    // The detached window is brought up only when the step reports true; the separate expand and
    // maximise commands do not do this.
    if (m_layout->StepSize())
        OpenDetachedOnFirstMaximise();
}

void CKorvaneDlg::OnExpandAddButton()
{
    m_layout->SetAddWidened(!m_layout->IsAddWidened());
    WriteProfileInt("Main Window", "展开添加 (7)", m_layout->IsAddWidened() ? 1 : 0);
}

void CKorvaneDlg::OnAutoRefreshButton()
{
    m_session.SetAutoRefresh(!m_session.IsAutoRefresh());
    // Turning auto refresh on makes up for the edits made while it was off and removes the tip
    // that asked for it. Turning it off requests nothing, so the names shown stay as they are.
    if (m_session.IsAutoRefresh()) {
        m_hints->HideInfoTip();
        m_recompute->Request();
    }
    m_session.CriterionEdited();
    WriteProfileInt("Settings", "AutoRefresh", m_session.IsAutoRefresh() ? 1 : 0);
    if (auto* button = findChild<QPushButton*>(Id(kIdAutoRefreshButton)))
        button->setText(m_session.IsAutoRefresh() ? Tr("自动刷新：开") : Tr("自动刷新：关"));
}

// ---- the favourites commands' view ----

void CKorvaneDlg::ShowCriteria(const KorvaneCriteria& criteria, bool fromFile)
{
    // The main window's controls are filled first; the detached window hides its inactive panels
    // afterwards, when it can see which of them the loaded file uses.
    SetCriteria(criteria);
    if (fromFile && m_detached)
        m_detached->HideInactivePanels();
}

QString CKorvaneDlg::SelectedFolder() const
{
    return m_tree->SelectedFolder();
}

void CKorvaneDlg::SelectStoredFolder(const QString& folder)
{
    m_tree->SelectPath(folder);
}

void CKorvaneDlg::SetFavouriteStatusText(const QString& text)
{
    m_statusBar->SetPaneText(1, text);
    // The indicators are renewed along with the favourite's text, so panes 1 and 3 stay in step.
    UpdateStatusIndicators();
}

void CKorvaneDlg::SetWindowTitle(const QString& title)
{
    setWindowTitle(title);
    // The title changes with the favourite, so this is also the moment to check whether reverting
    // to it is possible.
    UpdateRevertCommand();
}

void CKorvaneDlg::EnableRevertButton()
{
    if (auto* button = findChild<QPushButton*>(Id(kIdRevertButton)))
        button->setEnabled(true);
}

QString CKorvaneDlg::AskOpenFavourite(const QString& initialPath)
{
    const CModalDialogGuard guard;
    // Cancelling gives an empty path, which the caller has to take as "do nothing".
    return QFileDialog::getOpenFileName(this, QString(), initialPath,
                                        QString::fromUtf8(CFavouriteCommands::kFileFilter));
}

QString CKorvaneDlg::AskSaveFavourite(const QString& initialPath)
{
    const CModalDialogGuard guard;
    // A dialog object is used instead of the static helper because a default suffix can be set on
    // it: a name typed without an extension gets the favourites' own. Cancelling returns an empty
    // path.
    QFileDialog dialog(this, QString(), initialPath, QString::fromUtf8(CFavouriteCommands::kFileFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromUtf8(CFavouriteCommands::kExtension));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

void CKorvaneDlg::ShowError(const QString& message)
{
    ShowAppMessageBox(message, MessageBoxFlags::kIconError);
}

void CKorvaneDlg::OnLoadFavourite(const QString& path)
{
    m_session.Favourites()->OnLoadFavourite(path);
}
