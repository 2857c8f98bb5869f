/*
 * Keeps the edit's text as the one record of the selection, from which GetPaths works out the
 * paths afresh on each call. A click or Ctrl+"." reaches ButtonClicked, which asks the virtual
 * hook, then the notify handler, then runs the dialog the flags select. That dialog starts from
 * the parsed text, and its result passes the handler again before it replaces the text; drops take
 * the same last step. PlaceButton redoes the layout from the flags, widths, icon and companion.
 */
#include "controls/fileeditctrl.h"

#include "app/processglobals.h"
#include "app/ui/deferredicon.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QStyle>
#include <QToolButton>

namespace
{

const QString kDialogTitle = QStringLiteral("浏览文件");
CSelectEditCtrl::ZoomRunner& ZoomRunnerSlot()
{
    // One slot shared by the whole program, empty until SetZoomRunner fills it; calling it while
    // empty would throw.
    static CSelectEditCtrl::ZoomRunner runner;
    return runner;
}

bool HasWildcard(const QString& name)
{
    return name.contains(u'*') || name.contains(u'?');
}

} // namespace

CFileEditCtrl::CFileEditCtrl(QWidget* parent)
    : QLineEdit(parent)
    , m_button(new QToolButton(this))
{
    m_button->setObjectName(QStringLiteral("BrowseButton"));
    m_button->setText(QStringLiteral("..."));
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_button, &QToolButton::clicked, this, [this] {
        setFocus(Qt::MouseFocusReason);
        ButtonClicked();
    });
    setAcceptDrops(true);
    PlaceButton();
}

CFileEditCtrl::~CFileEditCtrl() = default;

bool CFileEditCtrl::SetFlags(unsigned flags)
{
    if ((flags & kFolder) && (flags & (kFileOpen | kFileSave)))
        return false;
    if ((flags & kFileOpen) && (flags & kFileSave))
        return false;
    const bool sideChanged = (flags & kButtonLeft) != (m_flags & kButtonLeft);
    m_flags = flags;
    if (sideChanged)
        PlaceButton();
    // The tip texts are kept while their flags are off, so setting them again shows or clears them
    // to match the new flags.
    SetButtonTip(m_buttonTip);
    SetEditTip(m_editTip);
    UpdateFlatLook();
    return true;
}

bool CFileEditCtrl::SetButtonImage(const QIcon& icon)
{
    m_button->setIcon(icon);
    m_button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    PlaceButton();
    return !icon.isNull();
}

int CFileEditCtrl::SetButtonWidth(int width)
{
    // This is the width as laid out, not the stored setting: after -1 it may return 16, and
    // passing 16 back fixes that width instead of restoring the automatic one.
    const int previous = m_button->width();
    m_buttonWidth = width;
    PlaceButton();
    return previous;
}

void CFileEditCtrl::SetCompanionWindow(QWidget* window)
{
    m_companion = window;
    // Read before PlaceButton resizes the widget. The new parent owns the widget, and changing
    // parents hides it, so PlaceButton has to show it again.
    m_companionWidth = window ? window->width() : 0;
    if (window)
        window->setParent(this);
    PlaceButton();
}

void CFileEditCtrl::SetButtonTip(const QString& tip)
{
    m_buttonTip = tip;
    m_button->setToolTip((m_flags & kButtonTip) ? (tip.isEmpty() ? QStringLiteral("浏览") : tip) : QString());
}

void CFileEditCtrl::SetEditTip(const QString& tip)
{
    m_editTip = tip;
    setToolTip((m_flags & kEditTip) ? tip : QString());
}

QRect CFileEditCtrl::ButtonRect() const
{
    return m_button->geometry();
}

void CFileEditCtrl::PlaceButton()
{
    // Example: a 200 by 24 control with a frame of 2 has an inner area of 196 by 20, so the
    // automatic button is 20 * 8 / 10 = 16 wide. A companion 30 wide then starts at 168, the
    // button at 152, and the right text margin is 46.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const QRect inner = rect().adjusted(frame, frame, -frame, -frame);
    const int buttonWidth = m_buttonWidth >= 0 ? m_buttonWidth : inner.height() * 8 / 10;
    int right = inner.right() + 1;
    int companion = 0;
    if (m_companion) {
        companion = m_companionWidth;
        m_companion->setGeometry(right - companion, inner.top(), companion, inner.height());
        m_companion->show();
        right -= companion;
    }
    if (m_flags & kButtonLeft) {
        m_button->setGeometry(inner.left(), inner.top(), buttonWidth, inner.height());
        setTextMargins(buttonWidth, 0, companion, 0);
    } else {
        m_button->setGeometry(right - buttonWidth, inner.top(), buttonWidth, inner.height());
        setTextMargins(0, 0, buttonWidth + companion, 0);
    }
    if (!m_button->icon().isNull()) {
        const double scale = g_DpiScaleX > 0 ? g_DpiScaleX : 1.0;
        // With a button 16 wide, a height of 20 and scale 1.5 the side is 16 - 7 = 9; it never
        // goes below 8.
        const int side = std::max(8, std::min(buttonWidth, inner.height()) - int(5 * scale));
        m_button->setIconSize(QSize(side, side));
    }
}

void CFileEditCtrl::UpdateFlatLook()
{
    // With hot tracking the button lies flat while the mouse is away and the focus elsewhere.
    const bool flat = (m_flags & kHotTrack) && !hasFocus() && !underMouse();
    m_button->setAutoRaise(flat);
}

void CFileEditCtrl::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    PlaceButton();
}

void CFileEditCtrl::keyPressEvent(QKeyEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_Period) {
        ButtonClicked();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CFileEditCtrl::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // QLineEdit selects its whole text when focus arrives by Tab; dropping the selection and
    // moving to the end makes typing add to the path instead of replacing it.
    deselect();
    end(false);
    UpdateFlatLook();
}

void CFileEditCtrl::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    UpdateFlatLook();
}

void CFileEditCtrl::enterEvent(QEnterEvent* event)
{
    QLineEdit::enterEvent(event);
    UpdateFlatLook();
}

void CFileEditCtrl::leaveEvent(QEvent* event)
{
    QLineEdit::leaveEvent(event);
    UpdateFlatLook();
}

int CFileEditCtrl::Notify(int code, QString& text)
{
    return m_notify ? m_notify(code, this, text) : 0;
}

void CFileEditCtrl::ButtonClicked()
{
    if (!isEnabled())
        return;
    // A control without a parent skips both the hook and the notification and goes straight to its
    // dialog.
    if (parentWidget()) {
        if (OnButtonClicked())
            return;
        QString none;
        if (Notify(kPreBrowse, none))
            return;
    }
    if (m_flags & kFolder)
        BrowseForFolder();
    else if (m_flags & (kFileOpen | kFileSave))
        BrowseForFile();
}

QString CFileEditCtrl::RunFolderDialog(const QString& initialFolder)
{
    return QFileDialog::getExistingDirectory(this, QString(), initialFolder);
}

QStringList CFileEditCtrl::RunFileDialog(const QString& initialFolder, const QString& defaultName)
{
    QFileDialog dialog(this, kDialogTitle, initialFolder, QStringLiteral("所有文件 (*)"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("完成"));
    if (m_flags & kNoDereference)
        dialog.setOption(QFileDialog::DontResolveSymlinks);
    if (m_flags & kFileSave) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else
        dialog.setFileMode((m_flags & kMultiple) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!defaultName.isEmpty())
        dialog.selectFile(defaultName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList chosen = dialog.selectedFiles();
    if (!(m_flags & kMultiple) && chosen.size() > 1)
        chosen.erase(chosen.begin() + 1, chosen.end());
    return chosen;
}

bool CFileEditCtrl::BrowseForFolder()
{
    const QStringList paths = GetPaths();
    QString initial = paths.value(0);
    QString chosen = RunFolderDialog(initial);
    bool set = false;
    if (!chosen.isEmpty()) {
        if ((m_flags & kTrailingSlash) && !chosen.endsWith(u'/'))
            chosen += u'/';
        if (!Notify(kPostBrowse, chosen)) {
            setText(chosen);
            set = true;
        }
    } else {
        // Cancelling is reported too, as an empty text; the answer is ignored and the edit keeps
        // what it had.
        QString empty;
        Notify(kPostBrowse, empty);
    }
    setFocus();
    return set;
}

bool CFileEditCtrl::BrowseForFile()
{
    const QString first = GetPaths().value(0);
    QString defaultName;
    QString folder = first;
    const QFileInfo info(first);
    // In open mode a name is offered when the file exists; in save mode a name that does not exist
    // yet is offered as well.
    if (!first.isEmpty() && !info.isDir() && (info.exists() || !(m_flags & kFileOpen)))
        defaultName = info.fileName();
    // The nearest folder that exists.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        // If only /data exists, "/data/new/a.txt" becomes "/data/new" and then "/data". A slash at
        // position 0 gives "/", since cutting there would leave an empty string and lose the root.
        const qsizetype slash = folder.lastIndexOf(u'/');
        folder = slash < 0 ? QString() : (slash == 0 ? QStringLiteral("/") : folder.left(slash));
    }
    const QStringList chosen = RunFileDialog(folder, defaultName);
    if (chosen.isEmpty()) {
        QString empty;
        Notify(kPostBrowse, empty);
        setFocus();
        return false;
    }
    // The first file keeps its full path and the others are reduced to names, as in "/data/a.txt;
    // b.txt"; ParseText later takes the folder from the first entry.
    QString text = chosen.front();
    for (qsizetype k = 1; k < chosen.size(); ++k)
        text += QStringLiteral("; ") + QFileInfo(chosen.at(k)).fileName();
    bool set = false;
    if (!Notify(kPostBrowse, text)) {
        setText(text);
        set = true;
    }
    setFocus();
    return set;
}

QString CFileEditCtrl::ResolveLink(const QString& path) const
{
    // Links stand for what they point to in file mode, unless asked otherwise.
    if (!(m_flags & (kFileOpen | kFileSave)) || (m_flags & kNoDereference))
        return path;
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.symLinkTarget();
    return target.isEmpty() ? path : target;
}

void CFileEditCtrl::AddName(Parsed& parsed, const QString& name) const
{
    // With base "/data/" and name "*.txt", /data is searched for matching files, sorted by name.
    // Without kMultiple the first match is enough. No match adds nothing, so there can be fewer
    // names than entries.
    if ((m_flags & kWildcards) && HasWildcard(name)) {
        const QString absolute = name.startsWith(u'/') ? name : parsed.base + name;
        const QFileInfo pattern(absolute);
        const QDir dir(pattern.path());
        const QStringList matches = dir.entryList({pattern.fileName()}, QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& match : matches) {
            parsed.names << dir.filePath(match);
            if (!(m_flags & kMultiple))
                break;
        }
        return;
    }
    QString added = name;
    const QString full = name.startsWith(u'/') ? name : parsed.base + name;
    const QString resolved = ResolveLink(full);
    if (resolved != full)
        added = resolved;
    // The base ends in a slash, so with "/data/" the path "/data/b.txt" shrinks to "b.txt" while
    // "/database/b.txt" stays whole, as does a link target outside the base.
    if (!parsed.base.isEmpty() && added.startsWith(parsed.base))
        added = added.mid(parsed.base.size());
    parsed.names << added;
}

CFileEditCtrl::Parsed CFileEditCtrl::ParseText()
{
    Parsed parsed;
    QStringList entries;
    for (const QString& part : text().split(u';')) {
        const QString entry = part.trimmed();
        if (!entry.isEmpty())
            entries << entry;
    }
    if (entries.isEmpty())
        return parsed;
    const QString first = entries.front();
    if (m_flags & kFolder) {
        // Folder mode uses the first entry alone. cleanPath removes a trailing slash, except for
        // the root, so it is put back when the flag asks for it.
        QString path = QDir::cleanPath(QFileInfo(first).absoluteFilePath());
        if ((m_flags & kTrailingSlash) && !path.endsWith(u'/'))
            path += u'/';
        parsed.names << path;
        return parsed;
    }
    const QFileInfo info(first);
    const qsizetype slash = first.lastIndexOf(u'/');
    // With /work as the current folder, "docs/a.txt" gives the base "/work/docs/" and the name
    // "a.txt". Without a slash the base stays empty, and GetPaths uses the current folder.
    if (slash >= 0)
        parsed.base = QDir::cleanPath(QFileInfo(first.left(slash + 1)).absoluteFilePath()) + u'/';
    // For "/a.txt" the cleaned folder is already "/", and the added slash makes it "//".
    parsed.base.replace(QStringLiteral("//"), QStringLiteral("/"));
    // An entry that ends in a slash leaves an empty name, which GetPaths reads as the base folder
    // itself.
    AddName(parsed, slash >= 0 ? first.mid(slash + 1) : first);
    if (m_flags & kMultiple)
        for (qsizetype k = 1; k < entries.size(); ++k)
            AddName(parsed, entries.at(k));
    return parsed;
}

QStringList CFileEditCtrl::GetPaths()
{
    const Parsed parsed = ParseText();
    if (m_flags & kFolder)
        return parsed.names;
    QStringList paths;
    for (const QString& name : parsed.names) {
        QString path;
        if (name.isEmpty())
            path = parsed.base;
        else if (name.startsWith(u'/'))
            path = name;
        else
            path = (parsed.base.isEmpty() ? QDir::currentPath() + u'/' : parsed.base) + name;
        // Wildcard matches were stored without following links, so links are resolved here as
        // well.
        paths << ResolveLink(QDir::cleanPath(path));
    }
    return paths;
}

void CFileEditCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        QLineEdit::dragEnterEvent(event);
}

void CFileEditCtrl::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QStringList names;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            names << ResolveLink(url.toLocalFile());
    if (names.isEmpty())
        return;
    // One item unless several files are allowed; the rest follow the first as names.
    QString text = names.front();
    if ((m_flags & kMultiple) && !(m_flags & kFolder))
        for (qsizetype k = 1; k < names.size(); ++k)
            text += QStringLiteral("; ") + names.at(k);
    event->acceptProposedAction();
    if (!Notify(kDrop, text))
        setText(text);
}

void CSelectEditCtrl::SetZoomRunner(ZoomRunner runner)
{
    ZoomRunnerSlot() = std::move(runner);
}

CSelectEditCtrl::CSelectEditCtrl(QWidget* parent)
    : CFileEditCtrl(parent)
{}

void CSelectEditCtrl::Initialize()
{
    // Made when the button is first drawn: most of these edits are not on screen when the window
    // first shows.
    SetButtonImage(DeferredIcon([] { return QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView); }));
    // 0x20 is kButtonTip, which the tip set next needs in order to show. No folder or file bit is
    // set, so a click that neither the hook nor the parent handles does nothing.
    SetFlags(0x2020);
    SetButtonTip(QStringLiteral("Select Recent Entries"));
}

int CSelectEditCtrl::OnButtonClicked()
{
    if (m_recentId == 0 || !m_ownZoom || !ZoomRunnerSlot())
        return 0;
    QString value = text();
    // The runner works on a copy, so a false answer leaves the text alone. The click counts as
    // handled either way, and the parent is not asked.
    if (ZoomRunnerSlot()(this, value, m_recentId))
        setText(value);
    return 1;
}
