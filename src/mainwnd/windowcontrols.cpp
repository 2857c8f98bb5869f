// The main window's controls beyond the panels' plain ones: the browse buttons of the edits and
// the path box, the in-place name editor, the help popup, the status
// popup of a rename run, the skinned drop-down buttons, the menu images, and the commands of the
// licence, the default font, the update question and Exit.

#include "app/counters.h"
#include "app/preferences.h"
#include "app/syrecentfilelist.h"
#include "app/syregkey.h"
#include "app/ui/deferredicon.h"
#include "controls/fileeditctrl.h"
#include "controls/helptooltip.h"
#include "controls/htmllinkcommand.h"
#include "controls/programmessagebox.h"
#include "dialogs/controlhelp.h"
#include "dialogs/dialogstatus.h"
#include "dialogs/pictureviewer.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/shelllistctrl.h"
#include "filelist/ui/shelltreectrl.h"
#include "mainwnd/commandids.h"
#include "mainwnd/controlids.h"
#include "mainwnd/criteriapanels.h"
#include "mainwnd/detachedcriteriawnd.h"
#include "mainwnd/korvanedlg.h"
#include "mainwnd/optioncommands.h"
#include "mainwnd/slowclickrename.h"
#include "mainwnd/windowhints.h"
#include "mainwnd/windowlogo.h"
#include "mainwnd/windowtr.h"
#include "platform/appfolders.h"
#include "theme/buttonst.h"
#include "theme/darkmode.h"
#include "theme/themecolours.h"
#include "theme/themedcontrols.h"
#include "theme/thememanager.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace
{

using MainWindow::Tr;

/// The commands that show an image in the light theme's menus, with the icon-theme name of each
/// and the style's picture used where the desktop has no icon theme.
struct MenuImage
{
    int command;
    const char* themeName;
    QStyle::StandardPixmap fallback;
};
constexpr MenuImage kMenuImages[] = {
    {kCmdFileNew, "document-new", QStyle::SP_FileIcon},
    {kCmdFileSave, "document-save", QStyle::SP_DialogSaveButton},
    {kCmdFileOpen, "document-open", QStyle::SP_DialogOpenButton},
    {kCmdChangeTimestamps, "appointment-new", QStyle::SP_FileDialogInfoView},
    {kCmdChangeAttributes, "document-properties", QStyle::SP_FileDialogDetailedView},
    {kCmdCharacterTranslations, "accessories-character-map", QStyle::SP_FileDialogListView},
    {kCmdJavascriptRenaming, "text-x-script", QStyle::SP_FileDialogContentsView},
    {kCmdPreferences, "preferences-system", QStyle::SP_ComputerIcon},
    {kCmdHelpContents, "help-contents", QStyle::SP_DialogHelpButton},
    {kCmdOnlineForum, "internet-web-browser", QStyle::SP_DriveNetIcon},
    {kCmdRefreshFiles, "view-refresh", QStyle::SP_BrowserReload},
    {kCmdToggleFolderTree, "view-list-tree", QStyle::SP_DirOpenIcon},
};

/// Days since 1970-01-01 (UTC) of the clock's current time, as the update counter keeps them.
qint64 TodayNumber()
{
    return QDateTime::currentSecsSinceEpoch() / 86400;
}

/// The maker's page of the licence, beside the other pages on the maker's host.
constexpr char kLicencePage[] = "/License.php";

} // namespace

void CKorvaneDlg::SetUpWindowControls()
{
    // The criteria texts' recent-entries buttons open the Zoom editor of the edit.
    WireRecentEntryEdits(this);

    // The path box browses for a folder; the chosen folder is shown and listed.
    if (auto* pathBox = qobject_cast<CFileEditCtrl*>(m_pathBox)) {
        pathBox->SetFlags(CFileEditCtrl::kFolder);
        pathBox->SetButtonWidth(DpiScaleSize(24));
        pathBox->SetButtonImage(style()->standardIcon(QStyle::SP_DirOpenIcon));
        pathBox->SetNotifyHandler([this](int code, CFileEditCtrl*, QString& text) {
            if (code == CFileEditCtrl::kPreBrowse) {
                // The folder dialog runs as the window's other dialogs do, under the modal guard.
                QFileDialog dialog(this, QString(), m_pathBox->text().trimmed());
                dialog.setFileMode(QFileDialog::Directory);
                dialog.setOption(QFileDialog::ShowDirsOnly);
                if (RunDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                    OnPathBoxPostBrowse(dialog.selectedFiles().first());
                return 1;
            }
            if (code == CFileEditCtrl::kPostBrowse) {
                OnPathBoxPostBrowse(text);
                return 1;
            }
            return 0;
        });
    }

    // The in-place name editor: the program's own edit, whose Tab and Escape end the edit without
    // taking the text.
    m_list->SetLabelEditorFactory([](QWidget* parent) -> QLineEdit* {
        auto* editor = new CEditDark(parent);
        if (g_DarkMode) {
            QPalette colours = editor->palette();
            colours.setColor(QPalette::Base, GetDarkColorSet().Color(DarkColour::PureBackground));
            colours.setColor(QPalette::Text, GetDarkColorSet().Color(DarkColour::Text));
            editor->setPalette(colours);
        }
        return editor;
    });
    connect(m_list, &CShellListCtrl::LabelEditorOpened, this, [this](QLineEdit* editor) {
        if (auto* dark = qobject_cast<CEditDark*>(editor)) {
            dark->BeginEdit();
            connect(dark, &CEditDark::CancelEdit, m_list, &CShellListCtrl::CancelLabelEdit);
        }
    });

    m_slowClick = new CSlowClickRename(*this, *m_list, m_session, [this] { OnManualRename(); });

    if (auto* recent = findChild<CButtonST*>(QStringLiteral("1413")))
        recent->setFixedWidth(DpiScaleSize(24));

    // F1: the help text of the focused control.
    AddCommand(nullptr, kCmdContextHelp, Tr("帮助"), {}, [this] { OnHelpInfo(); });
    AddCommand(nullptr, kCmdViewLicence, Tr("最终用户许可协议(&L)"), {}, [this] { OnViewLicenceText(); });

    // The skinned drop-down buttons and the menu images follow the theme.
    ApplyThemeToWindowControls();
    connect(&CThemeManager::Instance(), &CThemeManager::ThemeChanged, this, [this] {
        ApplyThemeToWindowControls();
        // The panels and the pairs label take the active colour of the new theme.
        UpdatePanelHighlights();
        if (auto* pairs = findChild<QLabel*>(QStringLiteral("1332")))
            ApplyPairsLabelColours(pairs);
    });
}

void CKorvaneDlg::WireRecentEntryEdits(QWidget* root)
{
    for (CSelectEditCtrl* edit : root->findChildren<CSelectEditCtrl*>()) {
        edit->SetNotifyHandler([this](int code, CFileEditCtrl* control, QString&) {
            if (code != CFileEditCtrl::kPreBrowse)
                return 0;
            // The button does what F8 does in the edit: the Zoom editor of its text.
            control->setFocus(Qt::OtherFocusReason);
            ZoomEdit(control);
            return 1;
        });
    }
}

void CKorvaneDlg::SetUpDetachedControls()
{
    if (!m_detached)
        return;
    WireRecentEntryEdits(m_detached.get());
    m_hints->AddDetachedHelpTips(*m_detached);
}

void CKorvaneDlg::ApplyThemeToWindowControls()
{
    for (const int id : {kIdOpenFavouriteButton, kIdRecentFoldersButton})
        if (auto* button = findChild<CButtonST*>(QString::number(id)))
            button->SetSkinSection(g_DarkMode ? QString() : QStringLiteral("defaultbutton_maindlg"));
    // The light theme's menus show images beside these commands; the dark theme's show none.
    for (const MenuImage& image : kMenuImages) {
        QAction* action = Command(image.command);
        if (action == nullptr)
            continue;
        if (g_DarkMode)
            action->setIcon(QIcon());
        else
            // Looked up when a menu first draws it: no menu is open before the window shows.
            action->setIcon(DeferredIcon([themeName = image.themeName, fallback = image.fallback] {
                return QIcon::fromTheme(QString::fromLatin1(themeName), QApplication::style()->standardIcon(fallback));
            }));
    }
}

void CKorvaneDlg::OnPathBoxPostBrowse(const QString& folder)
{
    if (!folder.isEmpty())
        m_pathBox->setText(QDir::cleanPath(folder));
    OnPathEntered();
}

bool CKorvaneDlg::IsSlowClickPending() const
{
    return m_slowClick != nullptr && m_slowClick->IsPending();
}

void CKorvaneDlg::OnHelpInfo()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !m_hints->IsOwnWidget(focus))
        return;
    // The edits of the criteria and the path box carry an inner button: the edit is the control.
    while (focus->objectName().toUInt() == 0 && focus->parentWidget() != nullptr && focus->parentWidget() != this)
        focus = focus->parentWidget();
    ShowControlHelpPopup(focus);
}

void CKorvaneDlg::SetProgramFolder(const QString& folder)
{
    m_programFolder = folder;
    if (m_logo)
        m_logo->SetProgramFolder(folder);
}

void CKorvaneDlg::OnViewLicenceText()
{
    const QString folder = m_programFolder.isEmpty() ? Platform::ProgramFolder() : m_programFolder;
    const QString path = QDir(folder).filePath(QStringLiteral("license.txt"));
    const auto open = [this](const QUrl& url) { return m_openUrl ? m_openUrl(url) : OpenCheckedUrl(url.toString()); };
    if (QFileInfo::exists(path) && open(QUrl::fromLocalFile(path)))
        return;
    // Without the text beside the program, the maker's page of the licence shows it.
    QString host = MakerPageAddress(kCmdOnlineForum);
    host.chop(QStringLiteral("/Forums/").size());
    const QString page = host + QString::fromLatin1(kLicencePage);
    if (!open(QUrl(page, QUrl::StrictMode)))
        SetStatusText(Tr("无法打开 %1").arg(page), true);
}

void CKorvaneDlg::OnFontDefault()
{
    m_fontDefault = !m_fontDefault;
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, GetProfileSectionPath(QStringLiteral("Settings"))) == kRegSuccess)
        key.WriteDword(QStringLiteral("font_default"), m_fontDefault ? 1 : 0);
    if (QAction* action = Command(kCmdDefaultSystemFont))
        action->setChecked(m_fontDefault);
    ShowAppMessageBox(Tr("请重新启动 Korvane 以应用新的字体类型。"), MessageBoxFlags::kOk);
}

void CKorvaneDlg::AddFontDefaultCommand(QMenu* fonts)
{
    CSYRegKey key;
    int value = 1;
    if (key.Create(RegRoot::CurrentUser, GetProfileSectionPath(QStringLiteral("Settings"))) == kRegSuccess)
        key.ReadDword(QStringLiteral("font_default"), value);
    m_fontDefault = value != 0;
    QAction* action =
        AddCommand(fonts, kCmdDefaultSystemFont, Tr("使用默认系统字体(&D)"), {}, [this] { OnFontDefault(); });
    action->setCheckable(true);
    action->setChecked(m_fontDefault);
}

void CKorvaneDlg::AskUpdateCheck()
{
    if (ReadPreference(QStringLiteral("kvn.update_check_ask")) != 1)
        return;
    const qint64 today = TodayNumber();
    const qint64 stored = GetCheckUpdateCount();
    if (stored < 1) {
        SetCheckUpdateCount(int(today));
        return;
    }
    if (today - stored <= 30)
        return;
    // The counter moves on whatever the answer, so that the question comes again in 30 days.
    SetCheckUpdateCount(int(today));
    // The question is HTML: the program's own box shows it in either theme (the standard box would
    // show its markup).
    const QString question = Tr("您想检查<b>程序更新</b>吗？");
    const unsigned flags = kMbYesNo | kMbIconQuestion | kMbNoSound;
    const int answer = m_messageBox ? m_messageBox(question, flags) : ::ShowAutoHeightMessageBox(question, flags);
    if ((answer & 0xFFFF) == kIdYes)
        RunCommand(kCmdCheckForUpdates, true);
}

void CKorvaneDlg::OnPostInit()
{
    AskUpdateCheck();
    m_viewer->ApplyOption(m_options.displayPictureViewer != 0);
    RestoreDetachedWindow();
    m_hints->ShowFirstUseHint(kIdExpandListButton);
}

void CKorvaneDlg::UpdateRevertCommand()
{
    if (QAction* action = Command(kCmdRevertToSaved))
        action->setEnabled(m_session.Favourites() != nullptr && m_session.Favourites()->OnUpdateRevertFavourite());
}

void CKorvaneDlg::ShowRunPopup(const QString& text)
{
    if (m_runPopup) {
        // The run repeats its first line to keep the popup up and sends its progress as new text.
        if (text != m_runPopup->property("firstLine").toString())
            m_runPopup->SetSecondLine(text);
        m_runPopup->show();
        m_runPopup->update();
        return;
    }
    m_runPopup = std::make_unique<CDialogStatus>();
    m_runPopup->setProperty("firstLine", text);
    m_runPopup->setWindowTitle(QString());
    m_runPopup->SetText(text);
    m_runPopup->adjustSize();
    // Not a child of the window: disabling the window must leave the popup as it is. It stays
    // above the window through its transient parent.
    m_runPopup->winId();
    if (m_runPopup->windowHandle() != nullptr && windowHandle() != nullptr)
        m_runPopup->windowHandle()->setTransientParent(windowHandle());
    m_runPopup->move(frameGeometry().center() - m_runPopup->rect().center());
    m_runPopup->show();
    m_runPopup->repaint();
    m_runPopup->SetSecondLine(QStringLiteral("Processing ...."));
    setEnabled(false);
    PumpWaitingMessages();
}

void CKorvaneDlg::CloseRunPopup()
{
    if (!m_runPopup)
        return;
    m_runPopup.reset();
    setEnabled(true);
    if (isVisible())
        activateWindow();
}

CStatusPopup* CKorvaneDlg::RunPopup() const
{
    return m_runPopup.get();
}
