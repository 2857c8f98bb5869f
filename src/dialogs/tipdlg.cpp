/*
 * Shows tips from a text file one by one and carries the reading position over to the next run
 * through the INI file. The constructor restores the position, reads the first tip and builds the
 * controls; each press of the next button reads on from where the file stands. The file stays open
 * for the dialog's lifetime, since its position is the only record of which tip comes next. The
 * destructor saves that position, while the start-up box is saved in accept alone.
 */
#include "dialogs/tipdlg.h"

#include "app/inifile.h"
#include "controls/programmessagebox.h"
#include "dialogs/controlhelp.h"
#include "dialogs/dialoghelpers.h"
#include "platform/ansicodec.h"
#include "platform/appfolders.h"
#include "toolkit/pathfunctions.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace
{

const QString kSection = QStringLiteral("Tip");
/// A tips line is read in pieces of at most this many bytes.
constexpr qint64 kLineBuffer = 1000;

// Judges the raw bytes before decoding, by the first one alone. readLine keeps the line end, so a
// blank line arrives as a line feed or carriage return and is refused here.
bool IsTipLine(const QByteArray& line)
{
    if (line.isEmpty())
        return false;
    const char first = line.front();
    return first != ';' && first != ' ' && first != '\t' && first != '\n' && first != '\r';
}

} // namespace

CTipDlg::CTipDlg(QWidget* parent, const QString& tipsPath, const QString& iniPath)
    : QDialog(parent)
    , m_iniPath(iniPath.isEmpty() ? Platform::SettingsIniPath() : iniPath)
{
    setObjectName(QStringLiteral("145"));
    setWindowTitle(tr("每日提示"));

    CINIFile ini;
    ini.SetPath(m_iniPath);
    // Without a stored value the box starts ticked.
    const int startup = ini.ReadInt(kSection, QStringLiteral("StartUp"), 1);
    qint64 offset = ini.ReadUInt(kSection, QStringLiteral("FilePos"));

    m_file.setFileName(tipsPath.isEmpty() ? GetProgramFolder() + QStringLiteral("Tips.txt") : tipsPath);
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_tip = tr("每日提示文件不在程序目录中");
    } else {
        const QDateTime modified = QFileInfo(m_file).lastModified();
        const QString stamp = modified.isValid() ? modified.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : QString();
        // An edited file may have its lines elsewhere, so the old offset could land inside a tip.
        // The new stamp is stored at once and reading restarts at 0.
        if (stamp != ini.ReadString(kSection, QStringLiteral("TimeStamp"))) {
            (void)ini.WriteString(kSection, QStringLiteral("TimeStamp"), stamp);
            offset = 0;
        }
        // The stored offset is checked against the file before use. An offset equal to the size is
        // accepted: it means the last tip was read, and ReadNextTip wraps to the start.
        if (offset < 0 || offset > m_file.size() || !m_file.seek(offset))
            ShowAppMessageBox(tr("读取提示文件困难"), kMbOk);
        else
            ReadNextTip();
    }

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("1073"));
    const int size = SmallIconSize() * 2;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    auto* heading = MakeLabel(this, QStringLiteral("1074"), tr("你知道吗?..."));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);
    m_text = MakeLabel(this, QStringLiteral("1075"), QString());
    m_text->setWordWrap(true);
    // Plain text keeps characters such as "<" in a tip from being read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_text->setMinimumSize(fontMetrics().averageCharWidth() * 55, fontMetrics().height() * 6);
    m_startup = new QCheckBox(tr("启动时显示提示(&S)"), this);
    m_startup->setObjectName(QStringLiteral("1106"));
    m_startup->setChecked(startup != 0);
    m_next = new QPushButton(tr("下一个(&N)"), this);
    m_next->setObjectName(QStringLiteral("1077"));
    // Keeps this button from becoming the default when it has the focus, so Enter goes on closing
    // the dialog.
    m_next->setAutoDefault(false);
    // Without an open file there is nothing to step through, and the text stays at the message set
    // above.
    m_next->setEnabled(m_file.isOpen());
    connect(m_next, &QPushButton::clicked, this, &CTipDlg::OnNextTip);
    auto* close = new QPushButton(tr("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("1"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* textColumn = new QVBoxLayout;
    textColumn->addWidget(heading);
    textColumn->addWidget(m_text, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(textColumn, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_startup);
    bottom->addStretch(1);
    bottom->addWidget(m_next);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    // Needs m_text, so the tip read earlier is shown only now.
    ShowTip();
}

CTipDlg::~CTipDlg()
{
    // When the tips file could not be opened, the stored position is left as it was.
    if (!m_file.isOpen())
        return;
    CINIFile ini;
    ini.SetPath(m_iniPath);
    (void)ini.WriteUInt(kSection, QStringLiteral("FilePos"), m_file.pos());
}

bool CTipDlg::ReadNextTip()
{
    // Through the end of the file once and from its start again; a file without a single tip ends
    // the search there.
    for (int pass = 0; pass < 2; ++pass) {
        while (!m_file.atEnd()) {
            const QByteArray line = m_file.readLine(kLineBuffer);
            // An empty read before the end means that reading failed; leaving the loop prevents it
            // from spinning on the same position.
            if (line.isEmpty())
                break;
            if (IsTipLine(line)) {
                m_tip = Platform::DecodeAnsi(line);
                return true;
            }
        }
        // After the first pass this starts the second one from the top. After the second it leaves
        // the file at 0, so that position is what gets saved when there are no tips.
        if (!m_file.seek(0)) {
            ShowAppMessageBox(tr("读取提示文件困难"), kMbOk);
            return false;
        }
    }
    m_tip = tr("提示文件中没有提示。");
    return false;
}

void CTipDlg::ShowTip()
{
    QString shown = m_tip;
    // Strips the line end that readLine kept, one character at a time, so "\r\n" takes two rounds.
    while (shown.endsWith(u'\n') || shown.endsWith(u'\r'))
        shown.chop(1);
    m_text->setText(shown);
}

void CTipDlg::OnNextTip()
{
    // The result can be ignored: m_tip holds the new tip, the notice that there are none, or,
    // after a failed seek, the previous tip.
    ReadNextTip();
    ShowTip();
}

void CTipDlg::accept()
{
    CINIFile ini;
    ini.SetPath(m_iniPath);
    (void)ini.WriteInt(kSection, QStringLiteral("StartUp"), m_startup->isChecked() ? 1 : 0);
    QDialog::accept();
}

void CTipDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowFocusedControlHelp(this);
        return;
    }
    QDialog::keyPressEvent(event);
}
