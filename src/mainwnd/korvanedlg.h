#pragma once

#include "engine/favouritecommands.h"
#include "engine/nameengine.h"
#include "filelist/ui/shelllistctrl.h"
#include "mainwnd/criteriapanels.h"
#include "mainwnd/detachedhost.h"
#include "mainwnd/handoverselection.h"
#include "mainwnd/mainwindowoptions.h"
#include "session/helpcommands.h"
#include "session/renamecommands.h"
#include "session/renamepaircommands.h"
#include "session/renamesession.h"
#include "session/sessionscreen.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class CCriteriaBinding;
class CDetachedDialogMain;
class CDialogStatus;
class CStatusPopup;
class CFileListModel;
class CEscapeWatch;
class CFolderAccess;
class CMainWindowKeys;
class ICancelSource;
class CKvnStatusBar;
class CListLayout;
class CPictureViewer;
class CRecomputeScheduler;
class CSelectionBurst;
class CShellTreeCtrl;
class CSlowClickRename;
class CHelpCommands;
class CRecentMenus;
class IDesktopLauncher;
class CTreeListPane;
class CVolumeWatch;
class CWindowHints;
class CWindowLogo;
class CXHTMLStaticKVN;
class CZoom;
class CxSplitterWnd;
class ICancelSource;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QModelIndex;
class QItemSelection;
class QPushButton;
class QUrl;

/// The program's one main window, run modally by the application object for the whole life of the
/// program; when it closes, the program ends. It is a view on its rename session (the criteria, the
/// engine, the rename run and the busy state): it binds the panels to the session's criteria value,
/// keeps the options, the folder tree, the file list and the status bar, and turns every change of
/// a criterion or of the selection into one scheduled recompute of the new names. Parts of the
/// window that keep state of their own are classes of their own beside it: the list's layout, its
/// row drag and slow-click rename, the hints, the logo, the recent menus, the folder checks, the
/// volume watch, the selection burst and the hand-over. UI thread only.
///
/// Every numbered control keeps its id as objectName ("1060"), every menu command its id as its
/// QAction's objectName ("32772").
class CKorvaneDlg : public QDialog,
                    private IDetachedHost,
                    private ISessionScreen,
                    private IRenamePairsView,
                    private IRenameCommandsView,
                    private IHelpView,
                    private IFavouriteWindow
{
    Q_OBJECT

public:
    /// Shows a message box: (text, MessageBoxFlags) -> the button pressed (MessageBoxFlags::kId...).
    using MessageBoxHook = std::function<int(const QString& text, unsigned flags)>;

    /// `services` are the outside services the window's session works with (the program's start
    /// builds them); a null cancel source is replaced by the window's Escape watch.
    explicit CKorvaneDlg(SessionServices services, QWidget* parent = nullptr);
    ~CKorvaneDlg() override;

    /// Replaces the message box (tests, and the program's own box once it is wired).
    void SetMessageBoxHook(MessageBoxHook hook) { m_messageBox = std::move(hook); }
    /// Runs the window's modal dialogs (tests answer them); default: modally under the modal guard.
    void SetDialogRunner(std::function<int(QDialog&)> runner) { m_dialogRunner = std::move(runner); }
    /// Where the options are read from and written to (default: the settings INI file).
    void SetSettingsPath(const QString& path) { m_settingsPath = path; }

    /// The start: reads the options and the last favourite, acts on the program's arguments (a
    /// folder, a favourites file ending in ".kvn" in any case, "/f file", "/here:" paths), restores
    /// the layout, and lists the start folder. Called once, before the window is shown.
    void Start(const QStringList& arguments);
    /// A later start handed over its arguments: "/here:" paths are listed and selected as at start
    /// (Subfolders off, Files on). Anything else is ignored; a folder that cannot be listed is
    /// reported in pane 2 and its names are dropped.
    void OnHandOver(const QStringList& arguments);

    // ---- state the commands and the tests read ----
    const KorvaneCriteria& Criteria() const;
    const MainWindowOptions& Options() const { return m_options; }
    MainWindowOptions& Options() { return m_options; }
    CFileListModel& Model() const { return m_session.Rows(); }
    CShellListCtrl* List() const { return m_list; }
    CCriteriaBinding& Binding() const { return *m_binding; }
    CRecomputeScheduler& Recompute() const { return *m_recompute; }
    /// True from the start of a listing until its rows are all in (commands that change the list refuse).
    bool IsListing() const { return m_session.IsListing(); }
    /// The renaming state under the window, shared with the detached criteria window.
    CRenameSession& Session() { return m_session; }
    bool IsReady() const { return m_ready; }
    bool IsAutoRefresh() const { return m_session.IsAutoRefresh(); }
    /// The text of a status pane (0 counts, 1 favourite, 2 progress, 3 indicators).
    QString StatusText(int pane) const;
    /// The list's size state: 0 normal, 1 expanded, 2 maximised.
    int ListSizeState() const;
    /// A menu command by id (null when there is none).
    QAction* Command(int id) const { return m_commands.value(id); }

    // ---- services ----
    /// Lists `folder`, or the folder selected in the tree (else the path box) when empty.
    void StartFolderScan(const QString& folder = QString());
    /// Status pane 2; `flash` shows it in the alert colour until the pane is written again.
    void SetStatusText(const QString& text, bool flash) override;
    /// Pane 0: "n 个对象 (m 个选择)"; enables Rename while rows are selected and a new name differs.
    void UpdateItemCounts();
    /// Pane 3: "[LE: ...]" and "[PD]".
    void UpdateStatusIndicators();
    /// The Special panel's status texts from its settings (boxes of unset features are cleared).
    void UpdateSpecialStatus();
    /// Puts a whole criteria value into the panels (File New, a favourite) and recomputes.
    void SetCriteria(const KorvaneCriteria& criteria);
    /// Writes the options back to the settings file; a failure is reported once per run.
    bool SaveSettings();

    // ---- commands ----
    void SelectAll();
    void SelectNone();
    void OnInvertSelection();
    void OnClearList();
    void OnRefreshFiles();
    /// Removes every row that is not selected.
    void OnClearUnselected();
    /// Keeps only the rows the criteria change (with nothing selected, everything is selected and
    /// computed first).
    void OnShowOnlyAffected();
    void OnRandomOrder();
    /// Spreads the shown columns over the list's width.
    void SizeColumnsToWidth();
    /// Selects every row whose name starts with one of the clipboard's lines (any case).
    void OnSelectFromClipboard();
    /// A double click on a row: a folder is listed, a file opened with the desktop's program.
    void OnListDblClk(int row);
    void OnResetAllCriteria();
    void OnToggleFolderTree();
    void OnExpandList();
    void OnMaximizeList();
    void ToggleMaximisedList();
    void OnExpandAddButton();
    void OnAutoRefreshButton();
    void OnRename();
    void OnPreview();
    void OnUndo();

signals:
    /// The listing started by StartFolderScan has ended and its rows are in.
    void ListingFinished();
    /// A recompute of the new names has ended.
    void NamesComputed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Hooks;
    class RenameUi;

    void BuildWindow();
    void BuildMenu(QMenuBar* menuBar);
    QAction* AddCommand(QMenu* menu, int id, const QString& text, const QKeySequence& key,
                        std::function<void()> handler);
    void ConnectPanels();
    void ConnectButton(int id, std::function<void()> handler);
    void ApplyOptionsToList();

    int ShowAppMessageBox(const QString& text, unsigned flags) override;
    // ISessionScreen: what the session's command handlers ask of this window.
    int ShowMessage(const QString& text, unsigned flags) override;
    void SetWaitCursor(bool on) override;
    void ShowRow(int row) override;
    void RowCountChanged() override;
    void RecomputeNow() override;
    QString ClipboardText() const override;
    bool SetClipboardText(const QString& text) override;
    QString AskExistingFile(const QString& initialPath, const QString& filters) override;
    // IRenamePairsView: the rename-pairs commands' own needs of this window.
    void ShowPairs(const CRenamePairs& pairs) override;
    void PairsChanged() override;
    void ShowOnlyAffectedRows() override;
    // IRenameCommandsView: what this window shows after a run.
    void RunEnded() override;
    void SetUndoEnabled(bool enabled) override;
    // IHelpView: the help pages, the preferences and the theme as this window reaches them.
    Result<> OpenHelpPage(const QString& topic) override;
    quint32 ReadPreference(const QString& name) const override;
    bool RunPreferencesDialog() override;
    ThemeState Theme() const override;
    bool DesktopPrefersDark() const override;
    void SwitchTheme(bool followDesktop, bool dark) override;
    /// Shows the logo the preferences ask for.
    void ApplyLogoSettings() override;
    // IFavouriteWindow: the panels' criteria, the folder tree, pane 1, the title, the Revert button
    // and the file dialogs as the favourites commands reach them.
    KorvaneCriteria CurrentCriteria() override { return m_session.Criteria(); }
    void ShowCriteria(const KorvaneCriteria& criteria, bool fromFile) override;
    bool StoreFavouritePathnames() const override { return m_options.storeFavouritePathnames != 0; }
    QString SelectedFolder() const override;
    void SelectStoredFolder(const QString& folder) override;
    void SetFavouriteStatusText(const QString& text) override;
    void SetWindowTitle(const QString& title) override;
    void EnableRevertButton() override;
    QString AskOpenFavourite(const QString& initialPath) override;
    QString AskSaveFavourite(const QString& initialPath) override;
    void ShowError(const QString& message) override;
    /// True (after telling the user) while the session is busy: a listing, a recompute or a list-wide
    /// operation that lets events through, or a rename run.
    bool RefuseWhileListing();
    void OnCriteriaChanged(int groupId);
    void OnFiltersChanged();
    void CheckAutoDateSource();
    void UpdatePanelHighlights();
    /// "Colour Active Criteria" of the theme in use (the dark theme has its own).
    QColor ActiveCriteriaColour() const override;
    /// Numbers the reorderable panels' titles in `window` (null: this window) by the criteria order.
    void RenumberCriteriaTitles(QWidget* window = nullptr) override;
    // IDetachedHost
    int FontZoom() const override { return m_fontZoom; }
    bool HighlightActiveCriteria() const override { return m_options.highlightActiveCriteria != 0; }
    void RunPanelButton(int buttonId) override;
    void OnSpecialBoxClicked(int boxId, bool checked);
    /// Opens the dialog of a command (Special panel, About, Jump to Path, Zoom); a window that is not
    /// built yet says so.
    void LaunchSpecial(int command);
    void NotAvailableYet(int command);
    int RunDialog(QDialog& dialog);
    /// Stores what a Special dialog left and ticks or clears its box by whether the feature is set.
    void StoreSpecial(int boxId, const KorvaneCriteria& criteria, const QString& status);
    static bool IsSpecialFeatureSet(const KorvaneCriteria& criteria, int boxId);
    void OnZoom();
    /// The Zoom editor of a criteria text edit (here or in the detached window); other edits: nothing.
    void ZoomEdit(QLineEdit* edit);
    void ComputeAllNewNames();
    /// Shows what a recompute found (columns, status, the Auto Refresh warning, Escape's
    /// deselection); the session has kept what it keeps of it.
    void ShowRecomputeOutcome(const RecomputeOutcome& outcome);
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    /// The options the listings read, from the window's options, for the session.
    void UpdateListingOptions();
    void OnListingStarted(const QString& folder);
    void OnScanProgress();
    /// The session's listing has ended (`stopped`: by Escape or at exit).
    void OnScanFinished(bool stopped);
    void OnTreeFolderSelected(const QString& folder);
    void OnPathEntered();
    void OnGoUp();
    void ResetRowChanges(int row);
    /// Runs one rename-run command through the session with the options copied in and back; refused
    /// (with a message) while the session is busy.
    std::optional<RenameRunResult> RunRenameCommand(RenameRunKind command);
    void RestoreLayout();
    void SaveLayout();

    MainWindowOptions m_options;
    CRenameSession m_session;
    std::unique_ptr<CCriteriaBinding> m_binding;
    std::unique_ptr<CRecomputeScheduler> m_recompute;
    std::unique_ptr<Hooks> m_hooks;
    std::unique_ptr<RenameUi> m_renameUi;
    /// Goes with the window's members, before its widgets (it follows the application's focus).
    std::unique_ptr<CWindowHints> m_hints;

    CShellListCtrl* m_list = nullptr;
    CShellTreeCtrl* m_tree = nullptr;
    QLineEdit* m_pathBox = nullptr;
    CKvnStatusBar* m_statusBar = nullptr;
    std::unique_ptr<CListLayout> m_layout;
    CSelectionBurst* m_selectionBurst = nullptr;
    CPictureViewer* m_viewer = nullptr;
    QMenu* m_viewMenu = nullptr;
    QHash<int, QAction*> m_commands;

    MessageBoxHook m_messageBox;
    std::function<int(QDialog&)> m_dialogRunner;
    QString m_settingsPath;
    bool m_ready = false;
    /// Start's deferred work (update question, picture viewer, detached window, list-size hint)
    /// waits for the window's first showing.
    bool m_postInitWaits = false;
    /// A first start (no stored placement): the first showing keeps the window on the screen.
    bool m_fitOnFirstShow = false;
    bool m_settingsWriteReported = false;
    bool m_closing = false;
    QElapsedTimer m_listingClock;
    /// The font zoom step of this run (the commands write the next run's).
    int m_fontZoom = 0;

    // Each area below opens with its own access specifier.

    // ---- list and tree widgets, list context menu, clipboard and drops ----
public:
    CShellTreeCtrl* Tree() const { return m_tree; }
    CxSplitterWnd* Splitter() const;
    /// The text one format of the list's copy menu gives for the selected rows
    /// (CListClipboardCommands::CopyText).
    QString ListClipboardText(int format);
    /// Puts ListClipboardText(format) on the clipboard; with no row selected the clipboard keeps
    /// what it holds and the result is false.
    bool CopyListToClipboard(int format);
    /// The menu of right-clicked rows: the copy menu and the item commands first, then the
    /// desktop's entries for `paths` (the selected items that exist); only the copy menu when none
    /// exists. Nothing while the session is busy (a listing, a run, a list-wide operation) or with
    /// no row selected.
    void OnListContextMenu(const QStringList& paths, const QPoint& globalPos);
    /// The watch of the mounted volumes (tests give it their mount table).
    CVolumeWatch& Volumes() const { return *m_volumes; }
    /// Reads the folder tree anew and lists the selected folder (command 32792).
    void OnRefreshTree();
    /// Selects `path` in the tree (which lists it); a folder made after its parent was read is found
    /// by reading the parent again. Returns the folder selected: `path`, a folder above it when the
    /// tree could not reach it, or "" when none.
    QString SelectTreeFolder(const QString& path);
    /// The folder the licence text and the custom logo files are looked for in (tests); default the
    /// program's folder.
    void SetProgramFolder(const QString& folder);
    /// The logo of the bottom row; null when the row has no place for it.
    CWindowLogo* Logo() const { return m_logo; }
    /// Where the recompute and the rename run read Escape from (tests); null: the keyboard.
    void SetEscapeSource(ICancelSource* source);

private:
    class TreeListEvents;

    /// The tree, the bar and the list, wired to the window.
    QWidget* BuildTreeAndList();
    /// The list's copy commands and the Help menu's tip and index entries.
    void AddListCommands(QMenu* help);
    void ApplyDrawOptions();
    /// Whether items dropped on the list may join it now: not while a rename run or a list-wide
    /// operation works on the rows (the user is told, once per drop). A listing is no reason:
    /// the drop is queued until its end.
    bool AcceptListDrop();
    /// The version line 1333 and the logo 1267 in the bottom row.
    void PlaceVersionLabel();
    /// The version line's text and colours for the current theme.
    void UpdateVersionLabel(CXHTMLStaticKVN* version);
    /// Shows the version line and the logo only while the window is wide enough for them.
    void UpdateBottomRow();

    CTreeListPane* m_treeListPane = nullptr;
    CVolumeWatch* m_volumes = nullptr;
    QString m_programFolder;
    QString m_treeMenuFolder;
    QMenu* m_copyMenu = nullptr;
    CWindowLogo* m_logo = nullptr;

    // ---- hand-over, exit, favourites and recent lists ----
public:
    /// Loads the favourites file `path` (the application's recent-file menu), going to its stored
    /// folder, and reports it in pane 2: "Favourite <path> opened", or "... not found" in the alert
    /// colour; a file that is missing or unusable leaves the criteria as they are.
    void OnLoadFavourite(const QString& path);
    /// The menus of recent entries (the quick-access favourites, the recent folders and files).
    CRecentMenus& RecentMenus() const { return *m_recentMenus; }
    /// Records the name of every exit step from now on (null: no record).
    void SetExitTrace(QStringList* trace) { m_exitTrace = trace; }
    /// The names a hand-over waits to select, and the folder whose listing selects them.
    const QStringList& HandOverNames() const { return m_handOver.Names(); }
    const QString& HandOverFolder() const { return m_handOver.Folder(); }

private:
    void RunExitSteps();
    void ExitStep(const char* name);

    CHandOverSelection m_handOver;
    CRecentMenus* m_recentMenus = nullptr;
    QStringList* m_exitTrace = nullptr;

    // ---- keyboard, Escape and option commands ----
public:
    /// Opens an address in the desktop's browser; tests record it instead.
    using UrlOpener = std::function<bool(const QUrl& address)>;
    void SetUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    /// Escape as the window's long loops watch it (the recompute's and the rename run's too).
    ICancelSource* EscapeWatch() const;
    /// The key handling the window runs before a key reaches its focused control.
    CMainWindowKeys* Keys() const { return m_keys; }
    /// Flips the option of a toggle command of the option menus and does what goes with it; the
    /// command's check mark follows the option. Ids without a toggle do nothing.
    void OnToggleOption(int command);
    /// Brings the check marks and enable states of the option commands in line with the options.
    void UpdateOptionCommands();
    /// Repaints the group boxes of the criteria panels (their titles show whether they are active).
    void InvalidateCriteriaPanels();
    void ApplyGridlinesOption();
    void ApplyFullRowSelectOption();
    void ApplyPictureViewerOption();
    /// The information box of the activity log: where it is written, with links to change it.
    void ShowLogFileInfo();
    /// The information box of duplicate prevention: its format, with links to change it.
    void ShowPreventDuplicatesInfo();
    /// Sets the custom column's expression (trimmed); a non-empty one switches the reading of EXIF
    /// data and file properties on and shows column 14, an empty one hides it.
    void SetCustomColumnContent(const QString& text);
    /// The address of one of the maker's pages (32823 update, 32838 forum, 32888 donation) on the
    /// host kept in the settings ("Settings"/"web_host"); every query value is percent-encoded.
    QString MakerPageAddress(int command) const;
    /// Opens the page of 32823, 32838 or 32888 in the desktop's browser.
    void OpenMakerPage(int command);
    void OnViewLogFile();
    /// The log's two links: 32944 back to the default path, 32951 a path chosen in a file dialog.
    void OnLogFileLocation(int command);
    void OnPreventDuplicatesFormat();
    void OnLinkFilesByExtension();
    void OnCustomColumnContent();
    void OnFileSizeUnit(int command);
    /// A menu of the list's columns at the list's top-left corner: a ticked entry is shown.
    void OnSelectColumns();
    /// 32811, 32812, 32813: a colour dialog for the option of the current theme.
    void OnColour(int command);
    void OnRestoreDefaultColours();
    void OnRestoreHighlightDefaults();
    /// The rename-pairs commands: 32839 import a pairs file, 32941 view the pairs, 32989 select the
    /// rows the pairs name (Escape stops it), 32840 forget the pairs.
    void ImportRenamePairs();
    void ViewRenamePairs();
    void SelectImportedItems();
    void ClearRenamePairs();
    /// Label 1332 says that pairs are held, and is hidden without them.
    void UpdatePairsIndicator();
    /// The pairs indicator 1332 on the theme's active criteria colour.
    void ApplyPairsLabelColours(QLabel* label);
    /// Enter in the file list: renames the one selected row in place when the preference
    /// "kvn.filelist_enter" says so, else opens 1 to 9 selected rows as a double click would.
    void OnListEnterKey();

private:
    void BuildOptionMenus(QMenuBar* menuBar);
    /// Builds the Escape watch and the key handling; runs once the window's widgets exist.
    void InstallKeyboard();
    /// Gives every key of the accelerator table a command: one the window lacks gets a stand-in.
    void AddAcceleratorCommands();
    /// Runs a command by id, now or queued (`post`); false when the window has none.
    bool RunCommand(int command, bool post);
    bool OptionsDarkTheme() const;

    CEscapeWatch* m_escapeWatch = nullptr;
    CMainWindowKeys* m_keys = nullptr;
    UrlOpener m_openUrl;
    QList<QMenu*> m_optionMenus;

    // ---- detached criteria window ----
public:
    /// Shows or hides the detached criteria window, creating it the first time (command 33004,
    /// button 1331).
    void ToggleDetachedWindow();
    /// The detached criteria window; null until it is first opened.
    CDetachedDialogMain* DetachedWindow() const { return m_detached.get(); }

private:
    void BuildDetachedCommand();
    /// Opens the window again when it was open at the last exit.
    void RestoreDetachedWindow();
    /// At exit: writes whether the window is open (nothing when it was never opened), saves its
    /// layout and closes it with the main window.
    void CloseDetachedAtExit();
    /// The list maximised for the first time ever opens the window, where the panels stay at hand.
    void OpenDetachedOnFirstMaximise();
    std::unique_ptr<CDetachedDialogMain> m_detached;

    // ---- folder, path, help, preview and item commands ----
public:
    /// The folder checks with their time-out and the deferred go-to of a network folder.
    CFolderAccess& Folders() const { return *m_folders; }
    /// Replaces how folders are opened on the desktop (tests record instead).
    void SetDesktopLauncher(std::shared_ptr<IDesktopLauncher> launcher);
    /// The tree's folder menu for `folder`: the copy popup (32852, 32853), then the desktop's entries.
    void OnTreeContextMenu(const QString& folder, const QPoint& globalPos);
    /// The folder the tree's menu was last opened for.
    QString RightClickedFolder() const { return m_treeMenuFolder; }
    void SetRightClickedFolder(const QString& folder) { m_treeMenuFolder = folder; }
    void OnCopyTreePath();
    void OnPasteTreePathToNewLocation();
    /// Selects the parent of the tree's folder (Ctrl+U).
    void OnUpToParent();
    /// Jump to Path: selects the chosen folder; a folder the tree cannot select is reported.
    void OnJumpToPath();
    /// Selects `path` in the tree: a local path at once (`select`: or the nearest folder above it),
    /// a network path later, off the UI thread (CFolderAccess::DeferGoTo), so that a dead server cannot hold
    /// the start. False when nothing was selected now.
    bool SelectTreePath(const QString& path, bool select);
    /// Items dropped on the list (its drop callback): a file adds that one item, a folder its
    /// items; with Ctrl they replace the list. During a listing they join its rows at its end.
    void OnListDrop(const QStringList& paths, const QList<int>& kinds, bool ctrlHeld);

    /// F2: opens the name editor of the one selected row.
    void OnManualRename();
    /// The name typed into a row's editor: a name other than the current one renames that row alone
    /// (a name holding "/", or "." or "..", is refused with a message).
    void OnListEndLabelEdit(int row, const QString& text);
    /// Traces the new name of the first selected row at the next recompute.
    void OnDebugNewName();
    /// Swaps rows `from` and `to` and shows `to`; 0 when nothing moved.
    int MoveItem(int from, int to);
    void OnMoveItemUp();
    void OnMoveItemDown();
    void OnMoveItemTop();
    void OnMoveItemBottom();
    /// Swaps the two selected rows (nothing with another number selected).
    void SwapSelectedItems();
    /// Removes the selected rows from the list after asking once per run (Cancel removes nothing);
    /// `alsoFromDisk` moves their files to the trash first, removes only the rows whose files went
    /// there and reports the rest. Returns the number of rows removed.
    int RemoveSelectedItems(bool alsoFromDisk);
    /// The two removal questions are asked again (each is asked once per run).
    static void ResetRemovalQuestions();
    /// The commands on the first selected row: its folder on the desktop, its properties, its EXIF.
    void OnOpenContainingFolder();
    void OnShowFileProperties();
    void OnShowExifInfo();

private:
    /// New Location (13) := `folder`, as typed into its edit.
    void SetNewLocationFolder(const QString& folder);
    /// Adds the commands of this area to the Edit menu and the window; run by BuildMenu.
    void AddItemCommands(QMenu* edit);
    /// Connects the tree's and the list's signals to the commands; run once the widgets exist.
    void ConnectItemCommands();
    /// The selected rows, ascending.
    QList<int> SelectedRowList() const;
    /// The one selected row; -1 with none or several.
    int SingleSelectedRow() const;
    void SelectOnlyRow(int row);
    /// A drop's items are in the list: with Auto Select Entries After Drag and Drop, the dropped
    /// files join the selection (and everything is selected when folders were dropped).
    void OnItemsDropped(const QStringList& files, bool folders);
    std::shared_ptr<IDesktopLauncher> m_launcher;
    CFolderAccess* m_folders = nullptr;

    // ---- hints, multi-entry editors and help ----
public:
    /// The balloon hint and the help tool-tips of the window's controls.
    CWindowHints& Hints() const { return *m_hints; }

    /// The multi-entry editors: one value (or pair) per row of the field's several values.
    void OnRegExMatchesButton();
    void OnReplacementsButton();
    void OnCaseExceptionsButton();
    void OnMasksButton();
    /// Runs the preferences dialog and says when a new theme needs a restart.
    void OnPreferences();

    /// Help: the contents, the renaming options (button 1316, the pairs indicator), the file-property
    /// and EXIF tags. A page that cannot be opened is reported in the window's message box.
    void OnHelpContents();
    void OnHelpRenamingOptions();
    void OnHelpWindowsProperties();
    void OnHelpExifProperties();
    bool OpenHelp(const QString& topic);
    /// For the Add panel's texts: the zoom editor's line with the links to the tag help.
    void AddTagHelpLinks(CZoom& dialog, int editId);

private:
    /// Runs the multi-entry editor over one or two fields; true on OK, with the fields replaced.
    bool RunMultiEntryEditor(int buttonId, const QString& caption, const QString& firstHeader,
                             const QString& secondHeader, QString& first, QString* second, const QString& separator,
                             bool tokenised, const QString& quote, int* count);

    // ---- browse buttons, help popup, the run's popup and the remaining window commands ----
public:
    /// The path box's browse button chose `folder` (empty: the typed text stays): the path box
    /// shows it, and the folder is selected in the tree and listed, as Enter in the box does.
    void OnPathBoxPostBrowse(const QString& folder);
    /// F1 (command 32801): the help text of the focused control in a pale popup at the mouse.
    void OnHelpInfo();
    /// Command 32889: the licence text beside the program, else the maker's licence page.
    void OnViewLicenceText();
    /// Command 32975: the next start uses the desktop's default font, or not.
    void OnFontDefault();
    /// The start's update question, asked when the last one is more than 30 days old.
    void AskUpdateCheck();
    /// Start's deferred work, once the window shows: the update question, the picture viewer, the
    /// detached window when it was open at the last exit, and the list-size hint, in this order.
    void OnPostInit();
    /// At a first start's first showing: the window made to fit the work area, centred.
    void FitFirstStartToScreen();
    /// The status popup of the rename run now going on; null when none shows.
    CStatusPopup* RunPopup() const;
    /// Whether a slow second click waits to open the name editor.
    bool IsSlowClickPending() const;

private:
    /// Wires the controls of this area; run once by the constructor.
    void SetUpWindowControls();
    /// The recent-entries buttons of the edits under `root` open the Zoom editor of their edit.
    void WireRecentEntryEdits(QWidget* root);
    /// The detached window's edits and help tips; run when it is made.
    void SetUpDetachedControls();
    void ApplyThemeToWindowControls();
    /// The tree's item of `folder`: the one at `globalPos`, else one of the items shown.
    QModelIndex TreeIndexOf(const QString& folder, const QPoint& globalPos) const;
    void AddFontDefaultCommand(QMenu* fonts);
    /// Revert 32843 is enabled exactly while there is a current favourite.
    void UpdateRevertCommand();
    void ShowRunPopup(const QString& text);
    void CloseRunPopup();

    std::unique_ptr<CDialogStatus> m_runPopup;
    CSlowClickRename* m_slowClick = nullptr;
    bool m_fontDefault = true;
};
