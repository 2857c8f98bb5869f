/*
 * Lets the user edit a rename script and try it on one sample path before accepting it. The
 * constructor builds the widgets, then applies the fallback size, the stored placement and the
 * theme colours, in that order. A test splits the sample into folder, name and extension, runs the
 * script on them in a batch of its own and shows either the resulting path or the error. Object
 * names tie the construction to the theme code, which finds its widgets by them. Accepting and
 * rejecting both pass through done(), which stores the placement for the next dialog.
 */
#include "script/ui/javascriptdialog.h"

#include "controls/fileeditctrl.h"

#include "app/processglobals.h"
#include "app/ui/helppages.h"
#include "controls/programmessagebox.h"
#include "engine/scriptfileinfo.h"
#include "platform/settingsstore.h"
#include "script/scriptengine.h"
#include "script/scriptrun.h"
#include "script/ui/escapewatch.h"
#include "script/ui/scriptuserinterface.h"
#include "theme/separator.h"
#include "theme/thememanager.h"
#include "toolkit/pathfunctions.h"

#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// SavePlacement and RestorePlacement share this key and value name; after a change to either,
// placements stored earlier are no longer found.
constexpr char kPlacementKey[] = "Software\\Ostrel Software\\Korvane\\Javascript Window";
constexpr char kPlacementValue[] = "WindowPlacement";

/// A colour given as 0x00BBGGRR.
QColor FromColorRef(quint32 value)
{
    // The low byte is red and the third one blue, the reverse of web notation: 0xFF0000 gives
    // QColor(0, 0, 255), pure blue, and 0x000080 a dark red. Swap the outer bytes when copying a
    // colour from elsewhere.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

/// The JavaScript lexer with the reserved words of the language and the names the program gives
/// scripts (the lexer's "global classes" set).
class CScriptLexer final : public QsciLexerJavaScript
{
public:
    using QsciLexerJavaScript::QsciLexerJavaScript;

    // The lexer asks for each word set by its number and expects one string with the words
    // separated by spaces. Set 1 gets the Keyword style and set 4 the GlobalClass style, which
    // SetUpEditor colours.
    const char* keywords(int set) const override
    {
        if (set == 1)
            return "abstract arguments boolean break byte case catch char class const continue debugger default "
                   "delete do double else enum eval export extends false final finally float for function goto if "
                   "implements import in instanceof int interface let long native new null package private "
                   "protected public return short static super switch synchronized this throw throws transient true "
                   "try typeof var void volatile while with yield";
        // This list only colours words and defines nothing for scripts; a name added to the script
        // engine stays in the plain style until it is added here too.
        if (set == 4)
            return "name newName origName ext newExt origExt counter location newLocation subDir object exif "
                   "fileProperty filePropertyDate filePropertyNum alert regEx setEnv getEnv clipboard include";
        // Null means the set has no words, so nothing is highlighted for it.
        return nullptr;
    }
};

// Labels are rich text because their strings carry tags such as <b> and <br>. The id becomes the
// object name, by which FollowTheme finds the labels it recolours.
QLabel* MakeLabel(const QString& id, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(id);
    label->setTextFormat(Qt::RichText);
    return label;
}

} // namespace

CJavaScriptDialog::CJavaScriptDialog(QWidget* parent)
    : CBitmapDialog(parent)
{
    SetSkinSection(QStringLiteral("aboutdlg"));
    setObjectName(QStringLiteral("157"));
    setWindowTitle(tr("Javascript 重命名"));
    setSizeGripEnabled(true);
    // Also the lower limit for a stored placement: RestorePlacement compares against it, so it has
    // to be set before that call.
    setMinimumSize(560, 500);

    auto* title = new CSYGradientStatic(tr("Javascript 重命名"), this);
    title->setObjectName(QStringLiteral("1267"));

    m_editor = new QsciScintilla(this);
    m_editor->setObjectName(QStringLiteral("1260"));
    SetUpEditor();
    // The editor handles keys itself while it has the focus; the filter lets the dialog see Escape
    // first.
    m_editor->installEventFilter(this);

    // The sample is a file name; its browse button picks one from disk (the full path).
    auto* sample = new CFileEditCtrl(this);
    sample->SetFlags(CFileEditCtrl::kFileOpen | CFileEditCtrl::kButtonTip);
    sample->SetButtonTip(tr("浏览"));
    m_sample = sample;
    m_sample->setObjectName(QStringLiteral("1261"));
    auto* sampleRow = new QHBoxLayout;
    sampleRow->setContentsMargins(0, 0, 0, 0);
    sampleRow->addWidget(m_sample, 1);

    m_result = new QLineEdit(this);
    m_result->setObjectName(QStringLiteral("1265"));
    m_result->setReadOnly(true);

    auto* test = new QPushButton(tr("测试"), this);
    test->setObjectName(QStringLiteral("1199"));
    connect(test, &QPushButton::clicked, this, &CJavaScriptDialog::OnTest);

    auto* separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("1266"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto* ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("1"));
    // Makes OK the button that Enter presses when no other push button of the dialog has the
    // focus.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("2"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* help = new QToolButton(this);
    help->setObjectName(QStringLiteral("1316"));
    help->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    help->setAutoRaise(true);
    connect(help, &QToolButton::clicked, this, &CJavaScriptDialog::OnHelp);

    auto* bottom = MakeLabel(QStringLiteral("1272"),
                             tr("重新命名时 JavaScript 重命名将被应用。 单击 <b>重命名</b> 在主屏上按照上面的脚本重命名"
                                "所选的文件。"),
                             this);
    bottom->setWordWrap(true);

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(QStringLiteral("1285"), tr("从 :"), this), 0, 0);
    grid->addLayout(sampleRow, 0, 1);
    grid->addWidget(MakeLabel(QStringLiteral("1286"), tr("到 :<br>(之后执行代码)"), this), 1, 0);
    grid->addWidget(m_result, 1, 1);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(help);

    auto* testRow = new QHBoxLayout;
    testRow->addWidget(test);
    testRow->addStretch(1);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 0, 12, 0);
    body->addWidget(MakeLabel(QStringLiteral("1263"), tr("<b>Javascript 代码:</b>"), this));
    // The editor alone has a stretch factor in this column, so it takes the extra height when the
    // dialog grows.
    body->addWidget(m_editor, 1);
    body->addWidget(MakeLabel(QStringLiteral("1264"), tr("<b>测试代码:</b>"), this));
    body->addLayout(grid);
    body->addLayout(testRow);
    body->addWidget(separator);
    body->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(title);
    layout->addLayout(body, 1);
    layout->addWidget(bottom);
    bottom->setContentsMargins(12, 4, 12, 0);

    // The fallback size, which stays when RestorePlacement finds nothing usable; after that call
    // it would overwrite the restored size.
    resize(800, 650);
    RestorePlacement();
    // Called once by hand because ThemeChanged reports only later switches. The labels and the
    // separator must exist by now, as they are looked up by name.
    FollowTheme();
    connect(&CThemeManager::Instance(), &CThemeManager::ThemeChanged, this, &CJavaScriptDialog::FollowTheme);
}

// Runs at construction and again at each theme change, so it sets both states: the light branch
// takes the dialog's own text colour back, and the separator is shown again.
void CJavaScriptDialog::FollowTheme()
{
    // The dark dialog colours its headings green and its sample labels light blue, and drops the line.
    const struct
    {
        // These ids must equal the object names given in the constructor; a label that is not
        // found is skipped without a message. The colours are in FromColorRef's byte order:
        // 0xD69C56 becomes QColor(86, 156, 214).
        const char* id;
        quint32 dark;
    } labels[] = {{"1263", 0x55996A}, {"1264", 0x55996A}, {"1285", 0xD69C56}, {"1286", 0xD69C56}};
    for (const auto& label : labels) {
        if (auto* widget = findChild<QLabel*>(QLatin1String(label.id))) {
            // A changed copy is set back on the label, so only its text colour differs and its
            // other palette entries stay as they were.
            QPalette own = widget->palette();
            own.setColor(QPalette::WindowText,
                         g_DarkMode ? FromColorRef(label.dark) : palette().color(QPalette::WindowText));
            widget->setPalette(own);
        }
    }
    if (auto* separator = findChild<QFrame*>(QStringLiteral("1266")))
        separator->setVisible(!g_DarkMode);
}

CJavaScriptDialog::~CJavaScriptDialog() = default;

void CJavaScriptDialog::SetUpEditor()
{
    // With UTF-8 the editor can hold characters outside Latin-1, such as Chinese file names in a
    // script.
    m_editor->setUtf8(true);
    // The editor is the lexer's parent and so deletes it; setLexer() does not take ownership.
    auto* lexer = new CScriptLexer(m_editor);
    QFont font(QStringLiteral("Monospace"), 10);
    font.setStyleHint(QFont::TypeWriter);
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    // Every style starts black on white, whatever the theme: the lexer's own defaults would take
    // the theme's text colour (light grey in the dark theme) for the styles the table leaves out.
    lexer->setDefaultColor(FromColorRef(0x000000));
    lexer->setDefaultPaper(FromColorRef(0xFFFFFF));
    // Called without a style, setPaper, setColor and setFont apply to every style. They must
    // therefore come before the calls for single styles below, or they would wipe those out.
    lexer->setPaper(FromColorRef(0xFFFFFF));
    lexer->setColor(FromColorRef(0x000000));
    for (const int style :
         {QsciLexerCPP::Comment, QsciLexerCPP::CommentLine, QsciLexerCPP::CommentDoc, QsciLexerCPP::CommentLineDoc,
          QsciLexerCPP::CommentDocKeyword, QsciLexerCPP::CommentDocKeywordError})
        lexer->setColor(FromColorRef(0x008000), style);
    lexer->setColor(FromColorRef(0xFF0000), QsciLexerCPP::Keyword);
    lexer->setColor(FromColorRef(0x8A0170), QsciLexerCPP::GlobalClass);
    lexer->setColor(FromColorRef(0x000099), QsciLexerCPP::DoubleQuotedString);
    lexer->setColor(FromColorRef(0x000099), QsciLexerCPP::SingleQuotedString);
    lexer->setColor(FromColorRef(0x000080), QsciLexerCPP::PreProcessor);
    lexer->setColor(FromColorRef(0x008080), QsciLexerCPP::Operator);
    // Keywords and the program's names keep a regular weight and stand out by colour alone.
    QFont plain = font;
    plain.setBold(false);
    lexer->setFont(plain, QsciLexerCPP::Keyword);
    lexer->setFont(plain, QsciLexerCPP::GlobalClass);
    m_editor->setLexer(lexer);
    // Line numbers go in margin 1, 40 pixels wide, while margin 0 is hidden by its zero width.
    m_editor->setMarginType(1, QsciScintilla::NumberMargin);
    m_editor->setMarginWidth(1, 40);
    m_editor->setMarginWidth(0, 0);
    m_editor->setSelectionForegroundColor(palette().color(QPalette::HighlightedText));
    m_editor->setSelectionBackgroundColor(palette().color(QPalette::Highlight));
    m_editor->setCaretWidth(1);
    m_editor->setFrameShape(QFrame::Box);
}

void CJavaScriptDialog::SetScriptText(const QString& text)
{
    m_editor->setText(text);
    // Puts the caret at the start and drops any selection, so a loaded script opens at its first
    // line with nothing marked that typing would replace.
    m_editor->setCursorPosition(0, 0);
    m_editor->SendScintilla(QsciScintillaBase::SCI_CLEARSELECTIONS);
}

QString CJavaScriptDialog::ScriptText() const
{
    return m_editor->text();
}

void CJavaScriptDialog::SetSampleText(const QString& text)
{
    m_sample->setText(text);
}

QString CJavaScriptDialog::SampleText() const
{
    return m_sample->text();
}

QString CJavaScriptDialog::ResultText() const
{
    return m_result->text();
}

// When a message sink is set it receives the text instead of the box, so the caller is not held up
// by a modal window. The test and the help button both report through here.
void CJavaScriptDialog::ShowMessage(const QString& text)
{
    if (m_messageSink)
        m_messageSink(text);
    else
        ShowAppMessageBox(text, kMbOk);
}

// Checks the script first and the sample second, and each failed check ends the test before the
// wait cursor is set. The run happens on the calling thread, so this returns only when the script
// has ended.
void CJavaScriptDialog::OnTest()
{
    const QString script = ScriptText().trimmed();
    if (script.isEmpty()) {
        ShowMessage(tr("输入 JavaScript 代码。"));
        return;
    }
    const QString sample = m_sample->text().trimmed();
    // The trimmed sample is written back so that the field shows exactly what is tested; the
    // script is trimmed only in the local copy and the editor keeps its text.
    m_sample->setText(sample);
    if (sample.isEmpty()) {
        ShowMessage(tr("输入“从名称”来测试代码。"));
        return;
    }
    // Override cursors stack, so this call needs exactly one restore. It is undone before any
    // message is shown, and no return lies between the two calls.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString filePart = GetLastPathComponent(sample);
    ScriptFileInfo info;
    // The working and original values start out equal, as for a file that no earlier step has
    // renamed.
    info.name = StripExtension(filePart);
    info.origName = info.name;
    info.ext = GetExtension(filePart);
    info.origExt = info.ext;
    info.folder = GetParentPath(sample);
    info.counter = 1;
    info.isDir = info.name.isEmpty() ? 1 : 0;
    info.location = m_newLocation;
    info.loadSugar = m_includeSugar ? 1 : 0;
    info.loadDate = m_includeDate ? 1 : 0;

    QString newName;
    QString newExtension;
    QString newLocation;
    QString error;
    bool ran = false;
    {
        // A test run is a loop of its own for the Escape watch: the press that ended an earlier run
        // does not end this one, and the input that comes meanwhile acts after it.
        const KeyReleaseWatch escape(ScriptEscapeSource());
        // Declared after the watch and therefore destroyed before it: the batch is closed by the
        // time the watch ends. Both are gone before the message box or the result appears.
        CScriptBatch batch;
        if (!batch.IsOpen())
            error = batch.Error();
        else
            ran = RenameFileByScript(script, info, newName, newExtension, newLocation, error);
    }
    QApplication::restoreOverrideCursor();
    // Covers a batch that did not open as well as a script that failed, since both leave their
    // text in error. The result field is not touched and keeps what it showed before.
    if (!ran) {
        ShowMessage(QStringLiteral("Javascript Error:\r\n\r\n") + error);
        return;
    }
    QString result;
    // Rebuilds the full path only when the sample had one: a bare "a.txt" gets no folder in front.
    // The second test keeps the leading "/" of a sample in the root even if its folder part is
    // empty.
    if (!info.folder.isEmpty() || sample.startsWith(u'/'))
        result = info.folder + u'/';
    // The extension already brings its dot, so the parts are simply joined: folder "/tmp", name
    // "b" and extension ".txt" give "/tmp/b.txt".
    result += newName + newExtension;
    // The location is shown as a note behind the path and is not merged into it.
    if (!newLocation.isEmpty())
        result += QStringLiteral("  ---> [New Location: ") + newLocation + u']';
    m_result->setText(result);
}

bool CJavaScriptDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Escape closes the dialog even while the editor has the focus.
    if (watched == m_editor && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        // The key is used up here, so the editor does not act on it as well.
        return true;
    }
    return CBitmapDialog::eventFilter(watched, event);
}

// QDialog's accept() and reject() both end here, so OK, Cancel and Escape all store the placement.
// It is saved first, while the window is still open and its state can be read.
void CJavaScriptDialog::done(int result)
{
    SavePlacement();
    CBitmapDialog::done(result);
}

void CJavaScriptDialog::SavePlacement() const
{
    // A maximised window stores the size it would return to, so that leaving the maximised state
    // after a restore gives the earlier size and not the full screen.
    const QRect normal = isMaximized() ? normalGeometry() : geometry();
    // left, top, right, bottom, show command (1 normal, 3 maximised), flags
    const QString text = QStringLiteral("%1,%2,%3,%4,%5,%6")
                             .arg(normal.left())
                             .arg(normal.top())
                             .arg(normal.right() + 1)
                             .arg(normal.bottom() + 1)
                             .arg(isMaximized() ? 3 : 1)
                             .arg(0);
    // If the settings key cannot be opened, the placement is dropped silently and closing goes on.
    if (auto key =
            Platform::CSettingsKey::Open(Platform::SettingsScope::User, QString::fromLatin1(kPlacementKey), nullptr))
        key->Write(QString::fromLatin1(kPlacementValue), Platform::SettingsValue::FromString(text));
}

// Reads what SavePlacement wrote. A missing key, a value of another kind, a wrong number of parts
// or a part that is no integer leaves the dialog at the size it already has; nothing is applied
// until all six have been parsed.
void CJavaScriptDialog::RestorePlacement()
{
    auto key = Platform::CSettingsKey::Open(Platform::SettingsScope::User, QString::fromLatin1(kPlacementKey), nullptr);
    if (!key)
        return;
    const std::optional<Platform::SettingsValue> value = key->Read(QString::fromLatin1(kPlacementValue), nullptr);
    if (!value || value->kind != Platform::SettingsValueKind::String)
        return;
    const QStringList parts = value->text.split(u',');
    if (parts.size() != 6)
        return;
    int numbers[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return;
    }
    // The stored right and bottom lie one past the last pixel, while QRect's corner is inclusive,
    // hence the 1 added when saving and taken off here. A window of 800 by 650 at (100, 50) is
    // stored as "100,50,900,700,1,0" and comes back with the corner (899, 699), again 800 by 650.
    const QRect rect(QPoint(numbers[0], numbers[1]), QPoint(numbers[2] - 1, numbers[3] - 1));
    // Rejects a rectangle below the minimum size, including an empty or inverted one:
    // "0,0,500,400,1,0" is only 500 wide where 560 is needed, so it is ignored.
    if (rect.width() < minimumWidth() || rect.height() < minimumHeight())
        return;
    // The normal rectangle is set before the maximised state, so the window has a size to return
    // to.
    setGeometry(rect);
    if (numbers[4] == 3)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void CJavaScriptDialog::OnHelp()
{
    // The result lives only for this statement; a message appears only when the page could not be
    // opened.
    if (const Result<> opened = OpenHelpPage(QStringLiteral("::/javascriptrenaming.htm")); !opened)
        ShowMessage(opened.Message());
}
