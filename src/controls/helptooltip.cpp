/*
 * Shows rich-text help tips for registered controls by watching their events. Entering a control
 * starts a timer, whose timeout calls ShowTip; leaving, clicking, typing, hiding or losing focus
 * calls HideTip, which also cancels a tip still waiting. One label is created on the first tip and
 * reused, so ShowTip resets its size limits before measuring. The show delay and its reset timer
 * are shared by the instances, which lets a tip seen in one speed up the next in another.
 */
#include "controls/helptooltip.h"

#include "app/processglobals.h"
#include "app/stringresources.h"
#include "controls/htmlcolors.h"
#include "controls/htmlescape.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

namespace
{

// Zero means not set up yet; SharedShowDelay reports that as 1000, and the first constructor
// stores 1000.
int s_sharedShowDelay = 0;
QTimer* s_resetTimer = nullptr;

constexpr ColorRef kDarkTipText = 0xD4D4D4;
constexpr ColorRef kDarkTipBack = 0x3C3C3C;

// The shared delay goes back to its slow value a while after the last tip hid; one timer for all.
QTimer& ResetTimer()
{
    if (!s_resetTimer) {
        s_resetTimer = new QTimer;
        s_resetTimer->setSingleShot(true);
        s_resetTimer->setInterval(250);
        QObject::connect(s_resetTimer, &QTimer::timeout, [] { s_sharedShowDelay = 1000; });
    }
    return *s_resetTimer;
}

QString ControlText(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(control))
        return rich->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    return control->windowTitle();
}

} // namespace

CHelpTooltip::CHelpTooltip(QWidget* owner)
    : QObject(owner)
    , m_owner(owner)
    , m_showTimer(new QTimer(this))
{
    if (s_sharedShowDelay == 0)
        s_sharedShowDelay = 1000;
    m_showTimer->setSingleShot(true);
    connect(m_showTimer, &QTimer::timeout, this, [this] {
        // The guarded pointer turns null if the control dies during the delay, and then nothing is
        // shown.
        if (m_pending)
            ShowTip(m_pending);
    });
}

CHelpTooltip::~CHelpTooltip()
{
    // The label has no parent, so nothing else deletes it.
    delete m_tip;
}

int CHelpTooltip::SharedShowDelay()
{
    return s_sharedShowDelay == 0 ? 1000 : s_sharedShowDelay;
}

void CHelpTooltip::AddHelpTool(QWidget* control, const QString& text, int toolId)
{
    if (!control)
        return;
    m_tools.insert(control, {text, toolId});
    control->installEventFilter(this);
    // The table is keyed by address, so an entry must go with its control, or a new widget at the
    // same address would inherit the old help text.
    connect(control, &QObject::destroyed, this, [this, control] { m_tools.remove(control); });
}

void CHelpTooltip::AddDynamicHelpTool(QWidget* control)
{
    AddHelpTool(control, QString::fromLatin1(kDynamicText), 0);
}

QString CHelpTooltip::BuildDynamicText(QWidget* control)
{
    const QString rule = QStringLiteral("\n<hr>\n");
    QString text;
    const QString own = ControlText(control);
    // The tip is rendered as rich text, so a value such as "<b>" has to be escaped to appear
    // literally.
    if (!own.isEmpty())
        text = HtmlEscape(own) + rule;
    text += QStringLiteral("编辑此值时按 <b>F8</b> 打开 <b>缩放窗口</b>。");
    bool numeric = false;
    // An object name that is a plain number, such as "1234", doubles as the id of the help string;
    // other names leave the help part out.
    const uint id = control->objectName().toUInt(&numeric);
    if (numeric) {
        const QString help = LoadProgramString(id);
        if (!help.isEmpty())
            text = QStringLiteral("<i>帮助: </i>") + help + rule + text;
    }
    return text;
}

QWidget* CHelpTooltip::TipWindow() const
{
    return m_tip;
}

void CHelpTooltip::ApplyColours()
{
    QPalette pal = m_tip->palette();
    if (m_darkState) {
        pal.setColor(QPalette::Window, ToQColor(kDarkTipBack));
        pal.setColor(QPalette::WindowText, ToQColor(kDarkTipText));
    } else {
        // The tooltip roles are not overwritten in either mode, so the light colours can be
        // recovered from the same palette after a dark spell.
        pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
        pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    }
    m_tip->setPalette(pal);
}

bool CHelpTooltip::ShowTip(QWidget* control)
{
    const auto it = m_tools.constFind(control);
    if (it == m_tools.constEnd())
        return false;
    QString text = it->text == QLatin1String(kDynamicText) ? BuildDynamicText(control) : it->text;
    // Receivers get a pointer to a local variable, so they must change it before the signal
    // returns; a queued connection would find it gone.
    emit NeedText(it->id, control, &text);
    if (text.isEmpty())
        return false;
    if (!m_tip) {
        m_tip = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        m_tip->setObjectName(QStringLiteral("HelpTooltip"));
        m_tip->setTextFormat(Qt::RichText);
        m_tip->setMargin(6);
        m_tip->setAutoFillBackground(true);
        m_tip->setFrameShape(QFrame::Box);
        m_darkState = g_DarkMode ? 1 : 0;
        ApplyColours();
    }
    // One line when the text is short; wrapped at 400 pixels when it is longer.
    m_tip->setText(text);
    // An earlier long tip left wrapping on and the width fixed at 400; both are undone first so
    // that the new text is measured at its natural width.
    m_tip->setWordWrap(false);
    m_tip->setMinimumWidth(0);
    m_tip->setMaximumWidth(QWIDGETSIZE_MAX);
    m_tip->adjustSize();
    if (m_tip->width() > 400) {
        m_tip->setWordWrap(true);
        m_tip->setFixedWidth(400);
        m_tip->setFixedHeight(m_tip->heightForWidth(400));
    } else {
        m_tip->setMinimumHeight(0);
        m_tip->setMaximumHeight(QWIDGETSIZE_MAX);
        m_tip->adjustSize();
    }
    // The tip goes 20 pixels below the cursor or, when the cursor is not over the control, 2
    // pixels below the control's lower left corner.
    QPoint pos = QCursor::pos() + QPoint(0, 20);
    if (!control->rect().contains(control->mapFromGlobal(QCursor::pos())))
        pos = control->mapToGlobal(QPoint(0, control->height() + 2));
    m_tip->move(pos);
    m_tip->show();
    m_shownText = text;
    m_current = control;
    // A tip was seen: the next one comes quickly until a while after the tips hid.
    ResetTimer().stop();
    s_sharedShowDelay = 100;
    return true;
}

void CHelpTooltip::HideTip()
{
    // The timer is stopped before the visibility test, so leaving a control early cancels its
    // waiting tip. With no tip visible the shared delay is not touched.
    m_showTimer->stop();
    m_pending = nullptr;
    if (!m_tip || !m_tip->isVisible())
        return;
    m_tip->hide();
    m_current = nullptr;
    OnHide();
}

void CHelpTooltip::OnHide()
{
    // A theme switched meanwhile takes effect now, for the next tip.
    const int dark = g_DarkMode ? 1 : 0;
    // ApplyColours needs the label to exist, which HideTip has checked before it calls here.
    if (dark != m_darkState) {
        m_darkState = dark;
        ApplyColours();
    }
    ResetTimer().start();
}

bool CHelpTooltip::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    if (control && m_tools.contains(control)) {
        switch (event->type()) {
        case QEvent::Enter:
            // Hiding the previous tip starts the 250 ms reset, but the delay is read right
            // afterwards, so moving straight to a neighbour still gets the short 100 ms.
            HideTip();
            m_pending = control;
            m_showTimer->start(SharedShowDelay());
            break;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Hide:
        case QEvent::FocusOut:
            HideTip();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
