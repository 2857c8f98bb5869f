// The main window's folder tree and file list: building and wiring the two widgets and the bar
// between them, the list's drawing options, reading the tree anew, and the version line and the
// logo's place in the bottom row.

#include "mainwnd/korvanedlg.h"

#include "app/displayhelpers.h"
#include "app/preferences.h"
#include "app/processglobals.h"
#include "controls/htmllinkcommand.h"
#include "controls/programmessagebox.h"
#include "controls/xhtmlstatickvn.h"
#include "dialogs/aboutdlg.h"
#include "dialogs/modalguard.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/foldertreemodel.h"
#include "filelist/ui/shelllistctrl.h"
#include "filelist/ui/shelltreectrl.h"
#include "mainwnd/commandids.h"
#include "mainwnd/listrowdrag.h"
#include "mainwnd/recomputescheduler.h"
#include "mainwnd/treelistpane.h"
#include "mainwnd/volumewatch.h"
#include "mainwnd/windowlogo.h"
#include "theme/themecolours.h"
#include "theme/thememanager.h"
#include "theme/wndimage.h"
#include "theme/xsplitterwnd.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>
#include <QTimer>

#include <utility>

namespace
{

/// Draws the tree's current folder in bold, as the folder the list shows.
class CurrentFolderBold final : public QStyledItemDelegate
{
public:
    explicit CurrentFolderBold(QAbstractItemView* view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index == m_view->currentIndex())
            option->font.setBold(true);
    }

private:
    QAbstractItemView* m_view;
};

} // namespace

/// The window's width changes, for the bottom row.
class CKorvaneDlg::TreeListEvents final : public QObject
{
public:
    explicit TreeListEvents(CKorvaneDlg& dlg)
        : QObject(&dlg)
        , m_dlg(dlg)
    {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_dlg && event->type() == QEvent::Resize)
            m_dlg.UpdateBottomRow();
        return false;
    }

private:
    CKorvaneDlg& m_dlg;
};

CxSplitterWnd* CKorvaneDlg::Splitter() const
{
    return m_treeListPane->Bar();
}

QWidget* CKorvaneDlg::BuildTreeAndList()
{
    m_tree = new CShellTreeCtrl(this);
    m_tree->setItemDelegate(new CurrentFolderBold(m_tree));
    m_list = new CShellListCtrl(this);
    m_list->SetFileListModel(&Model());
    // The list shows the session's selection: the rows the names are computed for and the run
    // renames. The view's own selection model is no longer used.
    QItemSelectionModel* own = m_list->selectionModel();
    m_list->setSelectionModel(&m_session.Selection());
    delete own;
    m_treeListPane = new CTreeListPane(m_tree, m_list, DpiScaleSize(240), this);

    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (!RefuseWhileListing())
            Model().SetSortColumn(column, true, true, true);
    });
    connect(m_list, &CShellListCtrl::ItemContextMenuRequested, this, &CKorvaneDlg::OnListContextMenu);
    // Rows that come in outside a listing (dropped items) are counted and get their new names.
    connect(&Model(), &QAbstractItemModel::rowsInserted, this, [this] {
        if (!m_session.IsListing()) {
            UpdateItemCounts();
            m_recompute->Request();
        }
    });
    // The picker's Reset shows the default columns: the new names are computed again for them.
    connect(m_list, &CShellListCtrl::ColumnsReset, this, [this] { m_recompute->Request(); });
    connect(m_tree, &CShellTreeCtrl::FolderContextMenuRequested, this, &CKorvaneDlg::OnTreeContextMenu);
    // A theme switched at run time gives the list the marks and colours of the new theme.
    connect(&CThemeManager::Instance(), &CThemeManager::ThemeChanged, this, [this] {
        ApplyDrawOptions();
        if (auto* version = findChild<CXHTMLStaticKVN*>(QStringLiteral("1333")))
            UpdateVersionLabel(version);
    });
    new CListRowDrag(
        *m_list, m_session, [this](const QString& text, unsigned flags) { return ShowAppMessageBox(text, flags); },
        [this] { return RefuseWhileListing(); }, [this] { m_recompute->Request(); }, this);
    installEventFilter(new TreeListEvents(*this));
    m_volumes = new CVolumeWatch(
        *this, *m_tree, [this](const QString& text, unsigned flags) { return ShowAppMessageBox(text, flags); },
        [this] { OnRefreshTree(); });
    return m_treeListPane;
}

void CKorvaneDlg::ApplyDrawOptions()
{
    // The list's marks of changed names and its new-name colours for the current theme.
    FileListDrawOptions draw = g_DarkMode ? FileListDrawOptions::Dark() : FileListDrawOptions();
    draw.highlightBold = m_options.highlightNameChangesBold != 0;
    draw.highlightStrikeThrough = m_options.highlightNameChangesStrike != 0;
    draw.showIcons = m_options.displayIcons != 0;
    draw.fullRowHighlight = m_options.fullRowSelect != 0;
    draw.colourChanged = ColorFromRef(ColorRef(g_DarkMode ? m_options.colourNewNameOkDark : m_options.colourNewNameOk));
    draw.colourInvalid =
        ColorFromRef(ColorRef(g_DarkMode ? m_options.colourNewNameInvalidDark : m_options.colourNewNameInvalid));
    m_list->SetDrawOptions(draw);

    // The tree's own soft background in the light theme; the dark theme's background in the dark.
    QPalette colours = m_tree->palette();
    if (!g_DarkMode && !IsHighContrast())
        colours.setColor(QPalette::Base, ColorFromRef(ColorRef(0xFAF3EE)));
    else
        colours.setColor(QPalette::Base, palette().color(QPalette::Base));
    m_tree->setPalette(colours);
}

// ---- reading the tree ----

void CKorvaneDlg::OnRefreshTree()
{
    const QString selected = m_tree->SelectedFolder();
    CFolderTreeModel* model = m_tree->FolderModel();
    model->Clear();
    model->InsertStandardRoots();
    if (!selected.isEmpty() && !m_tree->SelectPath(selected).isEmpty())
        return; // selecting the folder lists it
    StartFolderScan();
}

QString CKorvaneDlg::SelectTreeFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Selecting lists the folder: the tree's look inside it for sub-folders waits for that listing,
    // from the start (the tree reads the folder above, and looks into its children, first).
    m_tree->FolderModel()->HoldSubFolderCheck(clean);
    QString selected = m_tree->SelectPath(clean);
    if (!selected.isEmpty() && selected != clean && clean.startsWith(selected)) {
        // The tree read the folder above before the folder was there: it reads it again.
        const QModelIndex current = m_tree->currentIndex();
        m_tree->collapse(current);
        m_tree->FolderModel()->DropChildren(current);
        selected = m_tree->SelectPath(clean);
    }
    if (!m_session.IsListing())
        m_tree->FolderModel()->HoldSubFolderCheck({});
    return selected;
}

// ---- logo and version line ----

void CKorvaneDlg::UpdateVersionLabel(CXHTMLStaticKVN* version)
{
    // The program's name, build, copyright and version with the link that checks for updates.
    const ProgramVersionInfo info = ProgramVersionInfo::OfProgram();
    QString text = QStringLiteral("<b>") + info.productName + QStringLiteral(" 64-bit (Unicode) </b><br>") +
                   info.legalCopyright + QStringLiteral(" <br>版本: ") + info.productVersion +
                   QStringLiteral("  <u><font color=\"0,0,128\"><a href=\"app:CHECK_FOR_UPDATES\">检查更新 "
                                  "</a></font></u>");
    if (g_DarkMode) {
        text.replace(QStringLiteral("0,0,128"), QStringLiteral("#B2B2B2"));
        version->SetBkColor(RefFromColor(palette().color(QPalette::Window)));
        version->SetTextColor(ColorRef(0xB2B2B2));
    } else {
        version->SetBkColor(RefFromColor(palette().color(QPalette::Button)));
        version->SetTextColor(RefFromColor(palette().color(QPalette::ButtonText)));
    }
    version->SetWindowText(text);
    version->update();
}

void CKorvaneDlg::UpdateBottomRow()
{
    // The version line needs about 1180 pixels of window width, 100 more per font step.
    const double scale = GetDpiScale();
    const int zoom = m_fontZoom * 100;
    if (QWidget* version = findChild<QWidget*>(QStringLiteral("1333")))
        version->setVisible(width() > int((zoom + 1180) * scale));
    if (m_logo)
        m_logo->FollowWindowWidth(width(), m_fontZoom);
}

void CKorvaneDlg::PlaceVersionLabel()
{
    // The bottom row: the logo and the version line go between the pairs indicator and the buttons.
    auto* pairs = findChild<QWidget*>(QStringLiteral("1332"));
    auto* row = pairs ? qobject_cast<QBoxLayout*>(pairs->parentWidget()->layout()) : nullptr;
    if (!row)
        return;
    const int at = row->indexOf(pairs) + 1;

    auto* version = new CXHTMLStaticKVN(pairs->parentWidget());
    version->setObjectName(QStringLiteral("1333"));
    version->SetAppLinks({HtmlLinkCommand{this, kWmCommand, kCmdCheckForUpdates, QStringLiteral("CHECK_FOR_UPDATES")}});
    UpdateVersionLabel(version);
    version->setMinimumWidth(DpiScaleSize(220));
    version->setFixedHeight(fontMetrics().lineSpacing() * 3 + 16);
    row->insertWidget(at, version, 1);

    m_logo = new CWindowLogo(pairs->parentWidget());
    connect(m_logo, &CWndImage::Clicked, this, [this] { LaunchSpecial(kCmdAbout); });
    row->insertWidget(at + 1, m_logo);
}
