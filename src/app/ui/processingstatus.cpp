/*
 * Keeps a window painted and its user's input away while long work runs on the UI thread.
 * CProcessingStatus installs its input filters when constructed, and the work then calls Tick from
 * its loop. Tick compares a clock with the time of its last action, creates the popup once the
 * first wait has passed, and from then on refreshes it at a shorter interval. Each such action
 * pumps the waiting events, so other code can run inside Tick. The destructor undoes the steps,
 * whichever of them were reached.
 */
#include "app/ui/processingstatus.h"

#include "app/ui/keystatetracker.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

namespace
{

// Tick acts when more than this time has passed: at exactly 2000 ms it still waits, at 2001 ms it
// acts.
constexpr std::uint32_t kFirstShowMs = 2000;
constexpr std::uint32_t kRepeatMs = 1000;

/// Notes whether the application was asked to quit while it is installed.
class QuitWatcher : public QObject
{
public:
    bool quit = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Quit)
            quit = true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Close counts as input so that the close box cannot take the window away under the running work.
bool IsUserInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

bool PumpWaitingMessages()
{
    if (!qApp)
        return true;
    // The watcher lives for one pump only. Qt runs the filter installed last first, so it sees a
    // quit before the application's earlier filters, and it passes the event on.
    QuitWatcher watcher;
    qApp->installEventFilter(&watcher);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(&watcher);
    return !watcher.quit;
}

/// Swallows the user's input to one window: every input event at the window's own entry point
/// (the application-wide key-state tracker sees events before that, so the key state stays
/// right), and every shortcut while it is installed. Two filters: an application-wide one would
/// see the window's events before the tracker does.
class CProcessingStatus::InputBlocker
{
public:
    explicit InputBlocker(QWindow* window)
        : m_window(window)
    {
        // Without a native window there is nothing to filter here, and only shortcuts are held
        // back.
        if (m_window)
            m_window->installEventFilter(&m_input);
        if (qApp)
            qApp->installEventFilter(&m_shortcuts);
    }
    ~InputBlocker()
    {
        if (m_window)
            m_window->removeEventFilter(&m_input);
        if (qApp)
            qApp->removeEventFilter(&m_shortcuts);
    }

private:
    class InputFilter : public QObject
    {
    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (IsUserInputEvent(event->type()))
                return true;
            return QObject::eventFilter(watched, event);
        }
    };
    class ShortcutFilter : public QObject
    {
    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Shortcut)
                return true;
            return QObject::eventFilter(watched, event);
        }
    };

    // The window may be destroyed while events are pumped; the pointer is then null and the
    // destructor skips it.
    QPointer<QWindow> m_window;
    InputFilter m_input;
    ShortcutFilter m_shortcuts;
};

CStatusPopup::CStatusPopup(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
    , m_secondLine(new QLabel(this))
{
    setObjectName(QStringLiteral("190"));
    m_text->setObjectName(QStringLiteral("1291"));
    m_text->setWordWrap(true);
    m_secondLine->setObjectName(QStringLiteral("1292"));
    auto* icon = m_icon;
    icon->setObjectName(QStringLiteral("1331"));
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->addWidget(m_text);
    lines->addWidget(m_secondLine);
    lines->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon);
    layout->addLayout(lines, 1);
    // Keeps a short text from making a narrow box: at an average character width of 7 pixels the
    // minimum is 336.
    setMinimumWidth(fontMetrics().averageCharWidth() * 48);
}

namespace
{

CStatusPopup::Factory& PopupFactory()
{
    // Created at the first use, so a factory can be set at any point of start-up. An empty
    // function tests false, which is how Create knows to build the plain form.
    static CStatusPopup::Factory factory;
    return factory;
}

} // namespace

void CStatusPopup::SetFactory(Factory factory)
{
    PopupFactory() = std::move(factory);
}

std::unique_ptr<CStatusPopup> CStatusPopup::Create()
{
    // A factory must return a popup, as Tick uses the result without a null test.
    if (PopupFactory())
        return PopupFactory()();
    return std::make_unique<CStatusPopup>();
}

void CStatusPopup::SetText(const QString& text)
{
    m_text->setText(text);
}

void CStatusPopup::SetSecondLine(const QString& text)
{
    m_secondLine->setText(text);
    // Paints without waiting for the event loop, which the long work does not return to; update()
    // would leave the old text up until the next pump.
    m_secondLine->repaint();
}

QString CStatusPopup::SecondLine() const
{
    return m_secondLine->text();
}

void CStatusPopup::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject and so hide the popup on Escape. Accepting the event also keeps it from
    // travelling on to a parent widget.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// m_lastTick is read from m_clock, so m_clock must stay declared before it in the class: members
// are initialised in that order.
CProcessingStatus::CProcessingStatus(QWidget* parent, const QString& text, Clock clock)
    : m_parent(parent)
    , m_text(text)
    , m_clock(clock ? std::move(clock) : Clock(GetTickCount32))
    , m_lastTick(m_clock())
{
    // Input enters at the top-level window, so the blocker goes there even when `parent` is a
    // widget inside it.
    QWidget* window = parent ? parent->window() : nullptr;
    m_blocker = std::make_unique<InputBlocker>(window ? window->windowHandle() : nullptr);
}

// Input and the enabled state come back before activation is asked for, so the window is usable
// when it gets the focus. The parent is tested each time, as it may have been destroyed during the
// work.
CProcessingStatus::~CProcessingStatus()
{
    m_blocker.reset();
    if (m_disabledParent && m_parent)
        m_parent->setEnabled(true);
    const bool hadPopup = m_popup != nullptr;
    m_popup.reset();
    // The popup took the activation; the window it stood over gets it back.
    if (hadPopup && m_parent && m_parent->window()->isVisible())
        m_parent->window()->activateWindow();
}

bool CProcessingStatus::InputBlocked() const
{
    return m_blocker != nullptr;
}

void CProcessingStatus::Tick()
{
    const std::uint32_t now = m_clock();
    const std::uint32_t wait = m_popup ? kRepeatMs : kFirstShowMs;
    // The unsigned difference holds across the wrap: from 0xFFFFFF00 to 0x700 is 2048 ms, which
    // passes the first wait.
    if (std::uint32_t(now - m_lastTick) <= wait)
        return;
    // Set before the pump, so that a Tick reached from a pumped event finds the wait just begun
    // and returns instead of making a second popup.
    m_lastTick = now;
    if (m_popup) {
        m_popup->show();
        m_popup->update();
        PumpWaitingMessages();
        return;
    }
    // The popup is not a child widget: disabling the parent must not disable the popup too. It
    // stays above its owner through the transient parent.
    m_popup = CStatusPopup::Create();
    m_popup->setWindowTitle(QString());
    m_popup->SetText(m_text);
    QWidget* owner = m_parent ? m_parent->window() : nullptr;
    // The size must be settled first, as the centring below reads the popup's rectangle.
    m_popup->adjustSize();
    if (owner) {
        // Asking for the id creates the native window. Before that windowHandle() is null and the
        // transient parent could not be set ahead of show().
        m_popup->winId();
        if (m_popup->windowHandle() && owner->windowHandle())
            m_popup->windowHandle()->setTransientParent(owner->windowHandle());
        const QRect frame = owner->frameGeometry();
        // An owner frame of 800x600 at (100, 100) has its centre at (499, 399); a 300x100 popup,
        // with its own centre at (149, 49), goes to (350, 350).
        m_popup->move(frame.center() - m_popup->rect().center());
    }
    m_popup->show();
    m_popup->repaint();
    m_popup->SetSecondLine(QStringLiteral("Processing ...."));
    // Only a parent that was enabled is disabled and remembered, so the destructor does not enable
    // one that somebody else had disabled.
    if (m_parent && m_parent->isEnabled()) {
        m_parent->setEnabled(false);
        m_disabledParent = true;
    }
    PumpWaitingMessages();
}

void CProcessingStatus::SetProcessingText(const QString& text)
{
    // A text that comes before the popup is dropped, not kept for later.
    if (m_popup)
        m_popup->SetSecondLine(text);
}
