// The option menus of the main window, its key handling and the commands that go with them.

#include "mainwnd/optioncommands.h"
#include "mainwnd/windowtr.h"

#include "app/filehelpers.h"
#include "app/preferences.h"
#include "app/processglobals.h"
#include "app/syregkey.h"
#include "app/ui/griddialogquestions.h"
#include "controls/htmlescape.h"
#include "controls/htmllinkcommand.h"
#include "controls/programmessagebox.h"
#include "dialogs/aboutdlg.h"
#include "dialogs/customcolumncontentdlg.h"
#include "dialogs/dialoglinkextensions.h"
#include "dialogs/modalguard.h"
#include "dialogs/pictureviewer.h"
#include "dialogs/prevduplformatdlg.h"
#include "engine/activitylog.h"
#include "engine/renamerun.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/shelllistctrl.h"
#include "mainwnd/commandids.h"
#include "mainwnd/controlids.h"
#include "mainwnd/criteriapanels.h"
#include "mainwnd/folderaccess.h"
#include "mainwnd/keyboard.h"
#include "mainwnd/korvanedlg.h"
#include "mainwnd/recomputescheduler.h"
#include "mainwnd/windowlogo.h"
#include "script/ui/scriptuserinterface.h"
#include "theme/wndimage.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QUrl>

#include <tuple>

namespace
{

using MainWindow::Tr;

// What a toggle command does besides flipping its option.
enum ToggleFlag : unsigned
{
    // The values are separate bits tested with &, so a row of the table can carry both; 0 means a
    // plain toggle that is open at all times.
    kRefusedWhileListing = 1,  // "请等待扫描完成。" and nothing changes while a listing runs
    kEnabledWithHighlight = 2, // enabled only while "Highlight Name Changes" is on
};

// One row ties a command to its menu text and to the option it flips. The pointer to member lets
// OnToggleOption and UpdateOptionCommands write and read the options of the table without a case
// for each one.
struct OptionToggle
{
    int command;
    // Source text, passed through Tr when the menu is built. What follows a tab is the key shown
    // at the right of the menu; AddAcceleratorCommands leaves a text that has a tab as it is.
    const char* text;
    // Nonzero counts as on; OnToggleOption writes 0 or 1.
    int MainWindowOptions::*option;
    unsigned flags;
};

using O = MainWindowOptions;

// A row alone keeps the tick of its command up to date, but the command appears in a menu only
// through a toggle() call in BuildOptionMenus. An option that needs more than the flip also gets a
// case in OnToggleOption.
const OptionToggle kToggles[] = {
    {kCmdSaveOnExit, "退出时保存(&X)", &O::autoSaveFavouriteOnExit, 0},
    {kCmdStorePathnames, "存储路径名(&P)", &O::storeFavouritePathnames, 0},
    {kCmdDisplayIcons, "显示图标(&I)", &O::displayIcons, kRefusedWhileListing},
    {kCmdHighlightActiveCriteria, "高亮显示当前标准(&H)", &O::highlightActiveCriteria, 0},
    {kCmdWarnBeforeRename, "重命名之前显示警告信息(&W)", &O::displayWarningMessage, 0},
    {kCmdConfirmAfterRename, "重命名之后显示确认信息(&C)", &O::displayConfirmationMessage, 0},
    {kCmdConfirmEachRename, "分别确认每个重命名操作(&E)", &O::confirmEachOperation, 0},
    {kCmdHighlightNameChanges, "激活\tCtrl+H", &O::highlightNameChanges, 0},
    {kCmdHighlightNameChangesBold, "使用粗体", &O::highlightNameChangesBold, kEnabledWithHighlight},
    {kCmdHighlightNameChangesStrikeOut, "使用删除线", &O::highlightNameChangesStrike, kEnabledWithHighlight},
    {kCmdDisplayGridlines, "显示网格线(&G)", &O::displayGridlines, kRefusedWhileListing},
    {kCmdGroupAffectedFiles, "批量影响文件(&A)", &O::groupAffectedFiles, kRefusedWhileListing},
    {kCmdSortFilesAndFoldersTogether, "排序文件和文件夹在一起(&T)", &O::sortFilesFoldersTogether, kRefusedWhileListing},
    {kCmdLogicalSorting, "逻辑排序(&L)", &O::logicalSorting, kRefusedWhileListing},
    {kCmdOverwriteExistingFiles, "如果需要，允许在重命名期间覆盖/删除现有文件(&W)", &O::overwriteTargetFiles, 0},
    {kCmdSkipIfNameExists, "如果文件名已存在则跳过文件重命名", &O::skipIfExists, 0},
    {kCmdAllowFolderCreation, "允许在创建新文件夹的重命名标准中使用“\\”", &O::allowFolderCreation,
     kRefusedWhileListing},
    {kCmdLogToFile, "启用记录到文件(&E)\tCtrl+L", &O::logActivity, 0},
    {kCmdExtractExifData, "提取 Exif 数据 (图像)(&X)", &O::extractExifData, 0},
    {kCmdExtractId3Data, "提取 ID3 数据 (MP3)(&3)", &O::extractId3Data, 0},
    {kCmdExtractWindowsProperties, "提取 Windows 文件\u200B\u200B属性(&P)", &O::extractWindowsProperties, 0},
    {kCmdIncludeSugarJs, "包含 sugar.js", &O::includeSugarJs, 0},
    {kCmdIncludeDateJs, "包含 date.js", &O::includeDateJs, 0},
    {kCmdPreventDuplicates, "防止重复(&D)...", &O::preventDuplicates, 0},
    {kCmdLinkFilesByExtension, "按扩展名链接文件(&K)...", &O::linkFilesByExtension, 0},
    {kCmdReverseOrder, "反序重命名(&V)", &O::reverseOrder, 0},
    {kCmdRetainAutonumber, "保留自动编号(&N)", &O::retainAutonumber, 0},
    {kCmdAutoSelectAfterListing, "列出文件夹后自动选择所有项目(&C)", &O::autoSelectEntries, 0},
    {kCmdAutoSelectAfterDrop, "拖放后自动选择项目(&L)", &O::autoSelectAfterDrop, 0},
    {kCmdIgnoreFolderExtensions, "重命名文件夹扩展名作为文件夹名称的一部分(&L)", &O::ignoreFolderExtensions, 0},
    {kCmdIgnoreFileExtensions, "重命名文件扩展名作为文件名的一部分(&I)", &O::ignoreFileExtensions, 0},
};

// The command ids are not sorted, so the table is walked from the start. A command without a row
// gives nullptr, which OnToggleOption takes as nothing to do and BuildOptionMenus asserts against.
const OptionToggle* FindToggle(int command)
{
    for (const OptionToggle& toggle : kToggles)
        if (toggle.command == command)
            return &toggle;
    return nullptr;
}

/// The file-size units of the commands 32880 ... 32885 (32884 is not used).
int FileSizeUnitOf(int command)
{
    switch (command) {
    case kCmdSizeInBytes:
        return 1;
    case kCmdSizeInKilobytes:
        return 2;
    case kCmdSizeInMegabytes:
        return 3;
    case kCmdSizeInGigabytes:
        return 4;
    case kCmdSizeMixed:
        return 5;
    default:
        // 0 stands for "no unit command" and is not a unit itself: OnFileSizeUnit leaves on it
        // without touching the options.
        return 0;
    }
}

// The stored colour holds red in its lowest byte, then green, then blue: 0x804020 becomes red 32,
// green 64, blue 128. Bits above the lowest 24 are ignored.
QColor FromColorRef(int colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The reverse of FromColorRef: red 32, green 64, blue 128 gives 0x804020 again. The alpha of the
// colour is dropped, so a stored colour is opaque when it is read back.
int ToColorRef(const QColor& colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

// The host comes from the user's own settings. If the key cannot be had, or the value is missing
// or blank, the text stays empty here and the built-in host takes its place, so the result is
// empty only if the built-in one is.
QString ReadMakerHost()
{
    CSYRegKey key;
    QString host;
    if (key.Create(RegRoot::CurrentUser, GetProfileSectionPath(u"Settings")) == kRegSuccess)
        key.ReadText(QStringLiteral("web_host"), host, 0xFFFFu);
    host = host.trimmed();
    return host.isEmpty() ? QString::fromLatin1(kDefaultMakerHost) : host;
}

} // namespace

// Works only on its arguments and reads no settings, so the same input gives the same address. A
// command that has no page gives an empty text, on which OpenMakerPage opens nothing.
QString BuildMakerPageAddress(const QString& host, int command, const QString& productVersion)
{
    QString base = host.trimmed();
    // The paths below bring their own leading slash. A host ending in two slashes loses both here,
    // so the joined address has exactly one at the seam.
    while (base.endsWith(u'/'))
        base.chop(1);
    switch (command) {
    case kCmdCheckForUpdates: {
        QString version = productVersion;
        // The replacements come before the encoding, which then turns each line feed into %0A. A
        // version "5, 1, 0" first becomes "5.", "1." and "0" parted by line feeds and goes out as
        // 5.%0A1.%0A0; digits and dots pass the encoding unchanged.
        version.replace(u',', u'.');
        version.replace(u' ', u'\n');
        return base + QStringLiteral("/Version.php?Version=") + QString::fromLatin1(QUrl::toPercentEncoding(version));
    }
    case kCmdOnlineForum:
        return base + QStringLiteral("/Forums/");
    case kCmdDonate:
        return base + QStringLiteral("/Donate.php?from=kvn");
    default:
        return {};
    }
}

// ---- the window's side ----

ICancelSource* CKorvaneDlg::EscapeWatch() const
{
    return m_escapeWatch;
}

// The watch is made first because both the script probe and the key handling are given it. The
// commands must exist before this runs: the loop at the end skips a missing one, which would then
// keep a shortcut that it gets later.
void CKorvaneDlg::InstallKeyboard()
{
    m_escapeWatch = new CEscapeWatch(this);
    // One watch for the window's loops and the scripts they run: a key typed while a script
    // computes a name is kept with the rest and arrives in its order.
    InstallScriptEscapeProbe(m_escapeWatch);
    CMainWindowKeys::Actions actions;
    actions.isListing = [this] { return m_session.IsListing(); };
    // Stopping keeps the rows found so far, so the status text tells the user that the list may be
    // partial.
    actions.stopListing = [this] {
        m_session.StopListing();
        SetStatusText(Tr("Scan aborted - list may be incomplete"), false);
    };
    actions.runCommand = [this](int command, bool post) { return RunCommand(command, post); };
    actions.listEnter = [this] { OnListEnterKey(); };
    actions.expandList = [this] { OnExpandList(); };
    actions.maximizeList = [this] { OnMaximizeList(); };
    m_keys = new CMainWindowKeys(this, std::move(actions), m_escapeWatch);
    // These keys act only where the key handling says (the Ctrl letters in the file list), so their
    // commands carry no shortcut of their own; the menus still show the keys in their texts.
    for (const int command :
         {kCmdSelectAll, kCmdSelectNone, kCmdInvertSelection, kCmdUndoRename, kCmdExpandFileList, kCmdMaximizeFileList})
        if (QAction* action = Command(command))
            action->setShortcut(QKeySequence());
}

// The result tells whether the command exists, not whether it ran: triggering a disabled action
// does nothing, and a posted one runs only after this method has returned. With post false the
// handler has finished by the time of the return.
bool CKorvaneDlg::RunCommand(int command, bool post)
{
    QAction* action = Command(command);
    if (action == nullptr)
        return false;
    // As a menu would before it opens, the commands' states are brought up to date first: a key
    // does not run a command that the menu shows disabled.
    UpdateOptionCommands();
    if (post && m_escapeWatch != nullptr)
        // Behind the input the user gave before the key, and never inside a loop that would
        // refuse it because it holds the list.
        m_escapeWatch->PostCommand(action, [action] { action->trigger(); });
    else if (post)
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    else
        action->trigger();
    return true;
}

// Works on the commands that exist when it is called, so the menus have to be built before it. A
// command added later gets neither its key text nor its state from here.
void CKorvaneDlg::AddAcceleratorCommands()
{
    // Commands of the table that the window does not offer otherwise: reachable by their keys.
    const auto addMissing = [this](int command, const char* text, std::function<void()> handler) {
        // A command that a menu already offers keeps its own text and handler. The new ones are
        // given no menu, so RunCommand can find them by id while no menu lists them.
        if (Command(command) == nullptr)
            AddCommand(nullptr, command, Tr(text), {}, std::move(handler));
    };
    addMissing(kCmdUpToParentFolder, "上一级文件夹", [this] { OnGoUp(); });
    addMissing(kCmdToggleDetachedWindow, "分离重命名条件(&D)\tF12", [this] { LaunchSpecial(kIdDetachButton); });
    addMissing(kCmdPreferences, "首选项(&P)...\tCtrl+F12", [this] {
        CGridDialogQuestions dialog(this);
        dialog.LoadValues();
        RunDialog(dialog);
    });
    // A new scan is not started on top of one that is still running; RefuseWhileListing answers
    // the user in that case.
    addMissing(kCmdRefreshFolders, "刷新目录(&T)\tCtrl+F5", [this] {
        if (!RefuseWhileListing())
            StartFolderScan();
    });
    addMissing(kCmdToggleLogo, "徽标", [this] {
        // Each press moves on: hidden -> the built-in banner -> the logo picture -> the picture
        // placed wide -> hidden.
        if (m_logo == nullptr)
            return;
        m_logo->Step();
        UpdateBottomRow();
        m_logo->update();
    });

    // Menus show the keys of the table in their texts.
    for (const AcceleratorEntry& entry : MainAcceleratorTable()) {
        // The tab test also settles a command with two keys in the table: the first entry adds its
        // text, and the second finds the tab and leaves it alone. For the same reason a second run
        // would not append the keys again.
        QAction* action = Command(entry.command);
        if (action != nullptr && !action->text().contains(u'\t'))
            action->setText(action->text() + u'\t' + QKeySequence(entry.key).toString(QKeySequence::NativeText));
    }
    UpdateOptionCommands();
}

// Expects a menu bar that already holds the File and Help menus and their rename and undo
// commands, because the new menus and items are placed relative to them. If the File menu is not
// found, its additions are left out; without Help, the maker's pages are.
void CKorvaneDlg::BuildOptionMenus(QMenuBar* menuBar)
{
    // Menus are found by their translated title, so the titles asked for here must match, mnemonic
    // included, those the menus were created with.
    const auto menuTitled = [menuBar](const char* title) -> QMenu* {
        for (QAction* action : menuBar->actions())
            if (action->menu() != nullptr && action->text() == Tr(title))
                return action->menu();
        return nullptr;
    };
    // The id must have a row in the table, since its text is taken from there. The handler
    // captures the id by value because it runs long after this method has returned.
    const auto toggle = [this](QMenu* menu, int command) {
        const OptionToggle* entry = FindToggle(command);
        Q_ASSERT(entry != nullptr);
        QAction* action = AddCommand(menu, command, Tr(entry->text), {}, [this, command] { OnToggleOption(command); });
        action->setCheckable(true);
    };
    // The action is returned so that a caller can make it checkable or place it in a menu by
    // itself.
    const auto command = [this](QMenu* menu, int id, const char* text, std::function<void()> handler) {
        return AddCommand(menu, id, Tr(text), {}, std::move(handler));
    };

    QMenu* help = menuTitled("帮助(&H)");
    // Both new menus are inserted before this action, so they stand in the order of their creation
    // just left of Help. With a null action, insertMenu appends them at the end of the bar.
    QAction* helpAction = help != nullptr ? help->menuAction() : nullptr;

    // Display options.
    auto* display = new QMenu(Tr("显示选项(&D)"), menuBar);
    menuBar->insertMenu(helpAction, display);
    for (const int id : {kCmdDisplayIcons, kCmdDisplayGridlines, kCmdHighlightActiveCriteria})
        toggle(display, id);
    display->addSeparator();
    QMenu* colours = display->addMenu(Tr("新名称颜色(&N)"));
    command(colours, kCmdColourValidNewNames, "有效新名称(&O)...", [this] { OnColour(kCmdColourValidNewNames); });
    command(colours, kCmdColourInvalidNewNames, "无效新名称(&I)...", [this] { OnColour(kCmdColourInvalidNewNames); });
    command(colours, kCmdColourActiveCriteria, "当前标准(&A)...", [this] { OnColour(kCmdColourActiveCriteria); });
    colours->addSeparator();
    command(colours, kCmdRestoreDefaultColours, "还原为默认值", [this] { OnRestoreDefaultColours(); });
    QMenu* highlight = display->addMenu(Tr("高亮显示名称更改(&C)"));
    for (const int id : {kCmdHighlightNameChanges, kCmdHighlightNameChangesBold, kCmdHighlightNameChangesStrikeOut})
        toggle(highlight, id);
    highlight->addSeparator();
    command(highlight, kCmdRestoreHighlightDefaults, "还原为默认值", [this] { OnRestoreHighlightDefaults(); });
    display->addSeparator();
    for (const int id : {kCmdGroupAffectedFiles, kCmdSortFilesAndFoldersTogether, kCmdLogicalSorting})
        toggle(display, id);
    display->addSeparator();
    for (const int id : {kCmdExtractExifData, kCmdExtractId3Data, kCmdExtractWindowsProperties})
        toggle(display, id);
    display->addSeparator();
    command(display, kCmdSelectColumns, "选择列(&C)...", [this] { OnSelectColumns(); });
    // The tick shows whether the column has content, not an on/off option. Qt flips the tick of a
    // checkable action on each click, so OnCustomColumnContent ends with UpdateOptionCommands even
    // when the user cancels.
    command(display, kCmdCustomColumnContent, "设置自定义列的内容...", [this] {
        OnCustomColumnContent();
    })->setCheckable(true);
    QMenu* sizes = display->addMenu(Tr("文件大小显示为(&S)"));
    const std::pair<int, const char*> units[] = {
        {kCmdSizeInBytes, "字节(&B)"},         {kCmdSizeInKilobytes, "千字节(&K)"}, {kCmdSizeInMegabytes, "兆字节(&M)"},
        {kCmdSizeInGigabytes, "千兆字节(&G)"}, {kCmdSizeMixed, "混合(&X)"},
    };
    // No action group keeps the ticks exclusive; UpdateOptionCommands does it by comparing each
    // unit with the one the model uses. The id is copied in the capture because a structured
    // binding cannot be captured by its plain name in C++17.
    for (const auto& [id, text] : units)
        command(sizes, id, text, [this, id = id] { OnFileSizeUnit(id); })->setCheckable(true);

    // Renaming options.
    auto* renaming = new QMenu(Tr("重命名选项(&R)"), menuBar);
    menuBar->insertMenu(helpAction, renaming);
    for (const int id : {kCmdWarnBeforeRename, kCmdConfirmAfterRename, kCmdConfirmEachRename})
        toggle(renaming, id);
    renaming->addSeparator();
    for (const int id : {kCmdOverwriteExistingFiles, kCmdSkipIfNameExists, kCmdAllowFolderCreation})
        toggle(renaming, id);
    renaming->addSeparator();
    toggle(renaming, kCmdPreventDuplicates);
    toggle(renaming, kCmdLinkFilesByExtension);
    renaming->addSeparator();
    for (const int id : {kCmdReverseOrder, kCmdRetainAutonumber, kCmdAutoSelectAfterListing, kCmdAutoSelectAfterDrop,
                         kCmdIgnoreFolderExtensions, kCmdIgnoreFileExtensions})
        toggle(renaming, id);
    renaming->addSeparator();
    toggle(renaming, kCmdLogToFile);
    command(renaming, kCmdViewLogFile, "查看日志文件(&V)\tCtrl+Alt+L", [this] { OnViewLogFile(); });
    QMenu* libraries = renaming->addMenu(Tr("Javascript 库(&J)"));
    for (const int id : {kCmdIncludeSugarJs, kCmdIncludeDateJs})
        toggle(libraries, id);

    // The favourites options and the undo script in the File menu. Each of its items has a
    // mnemonic of its own, so the pairs commands and the favourites options take free letters.
    if (QMenu* file = menuTitled("文件(&F)")) {
        QAction* renameAction = Command(kCmdRename);
        QMenu* favourites = new QMenu(Tr("收藏夹(&B)"), file);
        file->insertMenu(renameAction, favourites);
        file->insertSeparator(renameAction);
        for (const int id : {kCmdSaveOnExit, kCmdStorePathnames})
            toggle(favourites, id);
        // A copy of the item list from before the insertions, so the position found for the undo
        // command stays valid for the lookup below.
        const QList<QAction*> fileActions = file->actions();
        const qsizetype undo = fileActions.indexOf(Command(kCmdUndoRename));
        QAction* batch = command(nullptr, kCmdCreateUndoBatchFile, "创建撤销批处理文件(&G)\tCtrl+B",
                                 [this] { RunRenameCommand(RenameRunKind::CreateUndoBatchFile); });
        // The item that follows undo, or null if undo is missing or last, which makes the
        // insertions append. With undo at index 3 of 8 items this is item 4. Everything below goes
        // in front of this same item and so keeps its order: batch file, separator, then the four
        // pairs commands.
        QAction* afterUndo = undo >= 0 && undo + 1 < fileActions.size() ? fileActions[undo + 1] : nullptr;
        file->insertAction(afterUndo, batch);
        file->insertSeparator(afterUndo);
        // The handlers are kept as pointers to members so that one loop can create and place these
        // commands.
        const std::tuple<int, const char*, void (CKorvaneDlg::*)()> pairCommands[] = {
            {kCmdImportRenamePairs, "导入重命名对(&I)...\tCtrl+Alt+I", &CKorvaneDlg::ImportRenamePairs},
            {kCmdViewRenamePairs, "查看导入的重命名对(&W)...\tCtrl+Alt+V", &CKorvaneDlg::ViewRenamePairs},
            {kCmdSelectImportedItems, "选择导入的重命名对(&L)\tCtrl+Alt+S", &CKorvaneDlg::SelectImportedItems},
            {kCmdClearRenamePairs, "清除导入重命名对(&C)", &CKorvaneDlg::ClearRenamePairs},
        };
        for (const auto& [id, text, handler] : pairCommands)
            file->insertAction(afterUndo,
                               command(nullptr, id, text, [this, handler = handler] { (this->*handler)(); }));
    }

    // The maker's pages.
    if (help != nullptr) {
        help->addSeparator();
        command(help, kCmdCheckForUpdates, "检查更新", [this] { OpenMakerPage(kCmdCheckForUpdates); });
        command(help, kCmdOnlineForum, "在线论坛(&F)", [this] { OpenMakerPage(kCmdOnlineForum); });
        command(help, kCmdDonate, "捐赠(&D)", [this] { OpenMakerPage(kCmdDonate); });
    }

    // The links of the information boxes.
    command(nullptr, kCmdChangeLogLocation, "ID_CHANGE_LOG_LOCATION",
            [this] { OnLogFileLocation(kCmdChangeLogLocation); });
    command(nullptr, kCmdResetLogLocation, "ID_RESET_LOG_LOCATION",
            [this] { OnLogFileLocation(kCmdResetLogLocation); });
    command(nullptr, kCmdChangeDuplicateFormat, "ID_CHANGE_PREV_DUPL_FORMAT", [this] { OnPreventDuplicatesFormat(); });

    m_optionMenus = {display, colours, highlight, sizes, renaming, libraries};
    for (QMenu* menu : m_optionMenus)
        connect(menu, &QMenu::aboutToShow, this, &CKorvaneDlg::UpdateOptionCommands);
    // The File menu holds the pairs commands, whose enabled state changes with an import. The
    // favourites submenu needs no connection of its own, because it opens from this menu, whose
    // opening has already refreshed its ticks.
    if (QMenu* file = menuTitled("文件(&F)"))
        connect(file, &QMenu::aboutToShow, this, &CKorvaneDlg::UpdateOptionCommands);
}

// State flows one way here: from the options, the model and the engine into the actions. Handlers
// call it after a change or a refusal, since Qt has by then flipped the tick of a clicked action
// whether or not the option followed. Commands that do not exist are skipped.
void CKorvaneDlg::UpdateOptionCommands()
{
    for (const OptionToggle& toggle : kToggles) {
        QAction* action = Command(toggle.command);
        if (action == nullptr)
            continue;
        action->setCheckable(true);
        action->setChecked(m_options.*toggle.option != 0);
        if (toggle.flags & kEnabledWithHighlight)
            action->setEnabled(m_options.highlightNameChanges != 0);
    }
    // These five commands map to 1 to 5, so at most one of them matches the mode and carries the
    // tick.
    for (const int command :
         {kCmdSizeInBytes, kCmdSizeInKilobytes, kCmdSizeInMegabytes, kCmdSizeInGigabytes, kCmdSizeMixed})
        if (QAction* action = Command(command))
            action->setChecked(Model().GetSizeMode() == FileSizeUnitOf(command));
    if (QAction* action = Command(kCmdCustomColumnContent))
        action->setChecked(!Model().GetCustomColumnContent().isEmpty());
    // Importing is not among them: it has to stay available while there are no pairs, as the other
    // three depend on its result.
    for (const int command : {kCmdViewRenamePairs, kCmdSelectImportedItems, kCmdClearRenamePairs})
        if (QAction* action = Command(command))
            action->setEnabled(!m_session.Engine().RenamePairs().IsEmpty());
    if (QAction* action = Command(kCmdShowPictureViewer)) {
        action->setCheckable(true);
        action->setChecked(m_options.displayPictureViewer != 0);
    }
    UpdateRevertCommand();
    UpdateStatusIndicators();
}

// Runs in three steps: refuse or flip the option, do what the single option needs, then hand all
// options to the list and refresh the commands. The cases work on a reference to the option, so a
// declined question can still set it back before the last step.
void CKorvaneDlg::OnToggleOption(int command)
{
    const OptionToggle* toggle = FindToggle(command);
    if (toggle == nullptr)
        return;
    if ((toggle->flags & kRefusedWhileListing) && RefuseWhileListing()) {
        // The click has already flipped the tick in the menu while the option stayed as it was;
        // this puts the tick back.
        UpdateOptionCommands();
        return;
    }
    int& option = m_options.*(toggle->option);
    const int before = option;
    option = option != 0 ? 0 : 1;
    // Holds the state just after the flip and does not follow when confirm sets the option back.
    // Cases that ask a question therefore test the option itself, the others this value.
    const bool on = option != 0;

    // A dangerous option switched on is asked about; any answer but Yes sets it back.
    const auto confirm = [this, &option](const char* question) {
        // The test comes first, so switching an option off brings up no question.
        if (option != 0 && ShowAppMessageBox(Tr(question), kMbIconWarning | kMbYesNo) != kIdYes)
            option = 0;
    };
    const auto information = [this, on](const char* text) {
        if (on)
            ShowAppMessageBox(Tr(text), kMbIconInformation);
    };
    // The listing reads the metadata the options ask for: the folder is read again with its selected
    // rows selected again, so that dates and tags follow the option at once. A list of dropped items
    // cannot be read again; its user is told to list the folder.
    const auto listAgain = [this] {
        // The result is false for an empty folder path or a directly filled list, and the caller
        // then shows its hint. It is true for a listed folder even when CheckFolder turns it down
        // and nothing is read again.
        const QString folder = m_session.CurrentFolder();
        if (folder.isEmpty() || Model().IsFilledDirectly())
            return false;
        if (m_folders->CheckFolder(folder)) {
            // The listing options have to be passed on before the refresh starts, or the scan
            // would still read by the old ones.
            UpdateListingOptions();
            m_session.Refresh();
        }
        return true;
    };
    // The options go to the list first, so that the sort already follows the changed rule.
    const auto sortList = [this] {
        ApplyOptionsToList();
        Model().SortItems();
    };

    switch (command) {
    case kCmdDisplayIcons:
        // Posted rather than run at once, so the options reach the list at the end of this method
        // before the files are read again.
        RunCommand(kCmdRefreshFiles, true);
        break;
    case kCmdHighlightActiveCriteria:
        UpdatePanelHighlights();
        InvalidateCriteriaPanels();
        break;
    case kCmdHighlightNameChangesBold:
    case kCmdHighlightNameChangesStrikeOut:
        // Bold and strike-out show only as part of the highlighting, so switching one of them on
        // switches the highlighting on too. Switching one off leaves it as it is.
        if (on)
            m_options.highlightNameChanges = 1;
        ApplyOptionsToList();
        m_list->viewport()->update();
        break;
    case kCmdHighlightNameChanges:
        ApplyOptionsToList();
        m_list->viewport()->update();
        break;
    case kCmdDisplayGridlines:
        ApplyGridlinesOption();
        break;
    case kCmdGroupAffectedFiles:
    case kCmdSortFilesAndFoldersTogether:
    case kCmdLogicalSorting:
        sortList();
        break;
    case kCmdOverwriteExistingFiles:
        confirm("选项“允许覆盖/删除现有文件”指示Korvane在重命名期间覆盖和/或删除具有相同名称的现有文件（如有必要）。"
                "请谨慎使用。请阅读帮助文件以获取更多信息。\n\n是否要设置此选项？");
        // Overwriting and skipping exclude each other, so the one confirmed last wins. With
        // skipping on, Yes here gives overwrite 1 and skip 0; No gives overwrite 0 and leaves skip
        // at 1. The skip case below mirrors this.
        if (option != 0)
            m_options.skipIfExists = 0;
        break;
    case kCmdSkipIfNameExists:
        confirm("选项‘如果文件名已经存在则跳过文件重命名’指示Korvane在同一文件夹中已经存在同名文件时跳过文件重命名。"
                "\n\n是否要设置此选项？");
        if (option != 0)
            m_options.overwriteTargetFiles = 0;
        break;
    case kCmdAllowFolderCreation:
        confirm("您是否要启用选项‘允许在创建新文件夹的重命名标准中使用‘\\’’？\n\n请阅读帮助文件以获取更多信息。");
        ApplyOptionsToList();
        // A declined question leaves 0 before and 0 after, so the new names are not computed
        // again. Switching off goes from 1 to 0 without a question and does request it.
        if (option != before)
            m_recompute->Request();
        break;
    case kCmdLogToFile:
        if (on)
            ShowLogFileInfo();
        break;
    case kCmdExtractExifData:
        // The column appears and goes with the option, whether or not the list can be read again.
        // The ID3 and Windows property cases follow the same pattern with their own columns.
        m_list->ShowColumn(kColumnTimeTaken, on);
        if (!listAgain())
            information("请不刷新文件列表显示 EXIF 数据 (按 F5)");
        m_recompute->Request();
        break;
    case kCmdExtractId3Data:
        m_list->ShowColumn(kColumnTrack, on);
        if (!listAgain())
            information("请不刷新文件列表显示 ID3 数据 (按 F5)");
        m_recompute->Request();
        break;
    case kCmdExtractWindowsProperties:
        m_list->ShowColumn(kColumnItemDate, on);
        if (!listAgain())
            information("请立即刷新文件列表以显示 Windows 文件属性数据（按 F5）");
        m_recompute->Request();
        break;
    case kCmdPreventDuplicates:
        if (on)
            ShowPreventDuplicatesInfo();
        break;
    case kCmdLinkFilesByExtension:
        // Traced from off: the flip above made it 1, this line makes it 0 again, and the call
        // flips it to 1 and asks for the extensions. Without this line the call would see 1,
        // switch the option off and never show its dialog.
        option = before; // the command flips it itself
        OnLinkFilesByExtension();
        break;
    case kCmdIgnoreFolderExtensions:
    case kCmdIgnoreFileExtensions:
        m_recompute->Request();
        break;
    default:
        break;
    }
    ApplyOptionsToList();
    UpdateOptionCommands();
}

// The panels are looked up by object name, which is the panel id in decimal digits. A panel that
// is not found under this window is skipped.
void CKorvaneDlg::InvalidateCriteriaPanels()
{
    for (const int panel : KorvaneCriteria::kPanelIds)
        if (QWidget* box = findChild<QWidget*>(QString::number(panel)))
            box->update();
}

void CKorvaneDlg::ApplyGridlinesOption()
{
    m_list->setShowGrid(m_options.displayGridlines != 0);
}

void CKorvaneDlg::ApplyFullRowSelectOption()
{
    // The list's selection is always by row (the engine renames selected rows); the option
    // changes only how much of a selected row shows the highlight.
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    ApplyDrawOptions();
}

void CKorvaneDlg::ApplyPictureViewerOption()
{
    m_viewer->ApplyOption(m_options.displayPictureViewer != 0);
}

void CKorvaneDlg::ShowLogFileInfo()
{
    // The path goes into HTML, so it is escaped: a folder name with an ampersand would otherwise
    // be read as markup.
    const QString html = Tr("<b>日志文件</b>将位于：<br><br><i>") + HtmlEscape(GetLogFilePath()) +
                         QStringLiteral("</i><br><br>") +
                         Tr("<a href=\"command://ID_CHANGE_LOG_LOCATION\">更改日志文件名/路径</a><br>"
                            "<a href=\"command://ID_RESET_LOG_LOCATION\">重置日志文件名/路径</a>");
    // When this callback is set, it gets the same text in place of the box, and no dialog opens.
    if (m_messageBox) {
        m_messageBox(html, kMbIconInformation);
        return;
    }
    // Lives to the end of the method and so covers the call that shows the box.
    const CModalDialogGuard guard;
    // Each entry pairs a link name with the window, message and command id it stands for. The
    // names have to match those in the links of the text above.
    ShowInfoMessageBox(html, this,
                       {{this, kWmCommand, kCmdChangeLogLocation, QStringLiteral("ID_CHANGE_LOG_LOCATION")},
                        {this, kWmCommand, kCmdResetLogLocation, QStringLiteral("ID_RESET_LOG_LOCATION")}});
}

void CKorvaneDlg::ShowPreventDuplicatesInfo()
{
    // The same link is used for the format, the start number and the folder scope, because one
    // dialog edits all three.
    const QString link = QStringLiteral("<a href=\"command://ID_CHANGE_PREV_DUPL_FORMAT\">");
    // An empty format is shown as "Default" in the box only; the option itself stays empty.
    const QString format =
        m_options.preventDuplicatesFormat.isEmpty() ? QStringLiteral("Default") : m_options.preventDuplicatesFormat;
    const QString html =
        Tr("“防止重复”已<i>启用</i> <br><br><b>格式：</b> <i>") + HtmlEscape(format) + QStringLiteral("</i> ") + link +
        Tr("更改格式") + QStringLiteral("</a> <br><br><b>") + Tr("从 1 开始：") + QStringLiteral("</b> <i> ") + link +
        (m_options.preventDuplicatesStartFromOne != 0 ? Tr("是") : Tr("否")) + QStringLiteral("</a> </i><br><b>") +
        Tr("跨文件夹：") + QStringLiteral("</b> <i> ") + link +
        (m_options.preventDuplicatesAcrossFolders != 0 ? Tr("是") : Tr("否")) + QStringLiteral("</a> </i>");
    if (m_messageBox) {
        m_messageBox(html, kMbIconInformation);
        return;
    }
    const CModalDialogGuard guard;
    ShowInfoMessageBox(html, this,
                       {{this, kWmCommand, kCmdChangeDuplicateFormat, QStringLiteral("ID_CHANGE_PREV_DUPL_FORMAT")}});
}

namespace
{

/// Closes an information box of `owner` that is open (a link of it ran the command), so that a
/// fresh one can show what changed. True when one was open.
bool CloseOpenInfoBox(QWidget* owner)
{
    QWidget* modal = QApplication::activeModalWidget();
    auto* box = qobject_cast<QDialog*>(modal);
    // The callers' own dialogs have the window as their parent too and would match here, so this
    // is called only after those dialogs have ended. A modal dialog with another parent is left
    // open.
    if (box == nullptr || box->parentWidget() != owner)
        return false;
    // This ends the box's event loop, but the call that opened it returns only once the running
    // handler has come back. The fresh box can therefore be shown while the old call is still on
    // the stack.
    box->accept();
    return true;
}

} // namespace

void CKorvaneDlg::OnLogFileLocation(int command)
{
    QString path;
    // Resetting takes the default path without a question; any other command asks for a file.
    // Cancelling the file dialog leaves both the path and an open box as they are.
    if (command == kCmdResetLogLocation) {
        path = DefaultLogFilePath();
    } else {
        const CModalDialogGuard guard;
        QFileDialog dialog(this, QString(), GetLogFilePath(), Tr("日志文件(*.log);;所有文件(*.*)"));
        // Lets the user name a file that does not exist yet.
        dialog.setFileMode(QFileDialog::AnyFile);
        if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        path = dialog.selectedFiles().first();
    }
    SetLogFilePath(path);
    // The box is shown again only if one was open, so running the command by other means does not
    // bring it up.
    if (CloseOpenInfoBox(this))
        ShowLogFileInfo();
}

// The checks go from the name to the file: extension, existence, executable, and only then the
// repair, which changes the file. A path that fails a check is neither repaired nor opened.
void CKorvaneDlg::OnViewLogFile()
{
    QString path = GetLogFilePath();
    if (path.isEmpty())
        path = DefaultLogFilePath();
    // Only the part after the last dot counts, in lower case: "a.LOG" passes, while "a.log.exe"
    // gives "exe" and is turned down.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("log") && suffix != QLatin1String("txt")) {
        ShowAppMessageBox(Tr("当前日志文件没有 .log 或 .txt 扩展名：") + path, kMbOk);
        return;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        ShowAppMessageBox(Tr("未找到文件：") + path, kMbOk);
        return;
    }
    // A program under a log's name is never started.
    if (info.isExecutable())
        return;
    // A log whose writer was killed ends in zero bytes that a viewer would show.
    RepairKilledLog(path);
    const QUrl address = QUrl::fromLocalFile(info.absoluteFilePath());
    const bool opened = m_openUrl ? m_openUrl(address) : OpenCheckedUrl(address.toString());
    if (!opened)
        ShowAppMessageBox(Tr("没有与文件扩展名关联的编辑器:") + path, kMbOk);
}

void CKorvaneDlg::OnPreventDuplicatesFormat()
{
    CPrevDuplFormatDlg dialog(this);
    dialog.SetValues(m_options.preventDuplicatesFormat, m_options.preventDuplicatesStartFromOne,
                     m_options.preventDuplicatesAcrossFolders);
    if (RunDialog(dialog) != QDialog::Accepted)
        return;
    // Pressing OK without a change ends here, so an open information box is not closed and built
    // anew for nothing.
    if (dialog.Format() == m_options.preventDuplicatesFormat &&
        dialog.StartFromOne() == m_options.preventDuplicatesStartFromOne &&
        dialog.AcrossFolders() == m_options.preventDuplicatesAcrossFolders)
        return;
    m_options.preventDuplicatesFormat = dialog.Format();
    m_options.preventDuplicatesStartFromOne = dialog.StartFromOne();
    m_options.preventDuplicatesAcrossFolders = dialog.AcrossFolders();
    if (CloseOpenInfoBox(this))
        ShowPreventDuplicatesInfo();
}

// Flips the option itself, so a caller must not have flipped it before. Switching off asks
// nothing; switching on holds only if the dialog is accepted with a pair that can be parsed.
void CKorvaneDlg::OnLinkFilesByExtension()
{
    m_options.linkFilesByExtension = m_options.linkFilesByExtension != 0 ? 0 : 1;
    if (m_options.linkFilesByExtension != 0) {
        CDialogLinkExtensions dialog(this);
        dialog.SetPair(m_options.linkedExtensions);
        if (RunDialog(dialog) != QDialog::Accepted) {
            // Cancelling switches the option off again but keeps the stored pair, which the dialog
            // offers the next time.
            m_options.linkFilesByExtension = 0;
        } else if (ParseLinkedExtensionPair(dialog.Pair())) {
            m_options.linkedExtensions = dialog.Pair();
        } else {
            // A pair that cannot be parsed is not kept, and the previous one is cleared with it,
            // so the next dialog starts empty.
            m_options.linkFilesByExtension = 0;
            m_options.linkedExtensions.clear();
        }
    }
    ApplyOptionsToList();
    UpdateStatusIndicators();
    m_recompute->Request();
}

// Stores the content in the options and in the model, and the two have to stay equal: the dialog
// and the menu tick read the model's copy. It does not read the folder again;
// OnCustomColumnContent starts the scan afterwards.
void CKorvaneDlg::SetCustomColumnContent(const QString& text)
{
    // Content of nothing but blanks becomes empty here, which hides the column and clears the
    // tick.
    const QString content = text.trimmed();
    m_options.customColumnContent = content;
    Model().SetCustomColumnContent(content);
    if (!content.isEmpty()) {
        // Content switches both extractions on, so that the next listing reads this data. Emptying
        // the content later does not switch them off again.
        m_options.extractExifData = 1;
        m_options.extractWindowsProperties = 1;
    }
    m_list->ShowColumn(kColumnCustom, !content.isEmpty());
    ApplyOptionsToList();
}

void CKorvaneDlg::OnCustomColumnContent()
{
    if (RefuseWhileListing()) {
        UpdateOptionCommands();
        return;
    }
    CCustomColumnContentDlg dialog(this);
    dialog.SetExpression(Model().GetCustomColumnContent());
    // The folder is scanned again only if the accepted expression differs from the one in use,
    // since a scan of a large folder takes time.
    if (RunDialog(dialog) == QDialog::Accepted && dialog.Expression() != Model().GetCustomColumnContent()) {
        SetCustomColumnContent(dialog.Expression());
        StartFolderScan();
    }
    UpdateOptionCommands();
}

void CKorvaneDlg::OnFileSizeUnit(int command)
{
    const int unit = FileSizeUnitOf(command);
    if (unit == 0)
        return;
    // The unit is kept in the options and given to the model, whose copy decides which menu item
    // is ticked.
    m_options.displayFileSizesAs = unit;
    Model().SetSizeMode(unit);
    m_recompute->Request();
    UpdateOptionCommands();
}

void CKorvaneDlg::OnSelectColumns()
{
    // The list's own column menu; its commands go to the list.
    QMenu menu(m_list);
    menu.setObjectName(QStringLiteral("32901"));
    m_list->BuildHeaderMenu(menu);
    // A menu without entries is not opened. The position is counted from the list's top left
    // corner, 50 to the right and 10 down, and then turned into screen coordinates.
    if (!menu.isEmpty())
        menu.exec(m_list->mapToGlobal(QPoint(50, 10)));
}

bool CKorvaneDlg::OptionsDarkTheme() const
{
    return g_DarkMode;
}

void CKorvaneDlg::OnColour(int command)
{
    const bool dark = OptionsDarkTheme();
    // Points at the option to edit. The switch either sets it or leaves the method, so it is not
    // null when the dialog reads the colour through it.
    int* option = nullptr;
    switch (command) {
    case kCmdColourValidNewNames:
        // The dark theme has colours of its own, so a choice changes only the set of the theme in
        // use and leaves the other as it was.
        option = dark ? &m_options.colourNewNameOkDark : &m_options.colourNewNameOk;
        break;
    case kCmdColourInvalidNewNames:
        option = dark ? &m_options.colourNewNameInvalidDark : &m_options.colourNewNameInvalid;
        break;
    case kCmdColourActiveCriteria:
        option = dark ? &m_options.colourActiveCriteriaDark : &m_options.colourActiveCriteria;
        break;
    default:
        return;
    }
    QColorDialog dialog(FromColorRef(*option), this);
    if (RunDialog(dialog) != QDialog::Accepted)
        return;
    *option = ToColorRef(dialog.selectedColor());
    ApplyOptionsToList();
    // The panels take their highlight from the criteria colour alone; the two name colours concern
    // the list, which is repainted below.
    if (command == kCmdColourActiveCriteria)
        UpdatePanelHighlights();
    m_list->viewport()->update();
    update();
}

void CKorvaneDlg::OnRestoreDefaultColours()
{
    // A freshly made options object supplies the values, so the defaults are written down only
    // where the structure is defined. The colours of both themes are restored, not just those in
    // use.
    const MainWindowOptions defaults;
    m_options.colourNewNameOk = defaults.colourNewNameOk;
    m_options.colourNewNameInvalid = defaults.colourNewNameInvalid;
    m_options.colourActiveCriteria = defaults.colourActiveCriteria;
    m_options.colourNewNameOkDark = defaults.colourNewNameOkDark;
    m_options.colourNewNameInvalidDark = defaults.colourNewNameInvalidDark;
    m_options.colourActiveCriteriaDark = defaults.colourActiveCriteriaDark;
    // The highlighting of active criteria is switched on as well, so that its restored colour can
    // be seen.
    m_options.highlightActiveCriteria = 1;
    ApplyOptionsToList();
    m_list->viewport()->update();
    UpdatePanelHighlights();
    InvalidateCriteriaPanels();
    UpdateOptionCommands();
}

void CKorvaneDlg::OnRestoreHighlightDefaults()
{
    // The defaults are highlighting on, without bold and without strike-out. The refresh at the
    // end enables the two style commands again if they were disabled.
    m_options.highlightNameChanges = 1;
    m_options.highlightNameChangesBold = 0;
    m_options.highlightNameChangesStrike = 0;
    ApplyOptionsToList();
    m_list->viewport()->update();
    UpdateOptionCommands();
}

QString CKorvaneDlg::MakerPageAddress(int command) const
{
    return BuildMakerPageAddress(ReadMakerHost(), command, ProgramVersionInfo::OfProgram().productVersion);
}

void CKorvaneDlg::OpenMakerPage(int command)
{
    const QString address = MakerPageAddress(command);
    if (address.isEmpty())
        return;
    // Strict parsing corrects nothing: an address with characters that a URL may not hold gives an
    // invalid URL instead of a silently altered one.
    const QUrl url(address, QUrl::StrictMode);
    if (m_openUrl)
        m_openUrl(url);
    else if (!OpenCheckedUrl(address))
        SetStatusText(Tr("无法打开 %1").arg(address), true);
}

void CKorvaneDlg::OnListEnterKey()
{
    // A nonzero preference makes Enter rename instead of open. The command is posted, so it runs
    // behind input that came before the key.
    if (ReadPreference(QStringLiteral("kvn.filelist_enter")) != 0) {
        RunCommand(kCmdManualRename, true);
        return;
    }
    // Up to nine rows are opened as a double click opens them; a folder ends the run, because
    // showing it replaces the list.
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.size() >= 10)
        return;
    for (const QModelIndex& index : rows) {
        // Read before the item is opened: showing a folder replaces the rows, and the index might
        // no longer name the same item. With a file, a folder and a file selected, the first two
        // are opened and the third is not reached.
        const bool folder = Model().IsItemFolder(index.row());
        OnListDblClk(index.row());
        if (folder)
            break;
    }
}
