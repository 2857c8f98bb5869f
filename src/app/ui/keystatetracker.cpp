/*
 * Builds the program's view of the keyboard and of user idleness from the events that pass through
 * a filter on the application object. Presses and releases edit a set of held keys, and input
 * events also stamp a 32-bit millisecond tick. The free functions fetch the one shared tracker,
 * which creates itself on demand, and answer from these two fields. Modifier queries have a second
 * source in Qt's own modifier state. Without an application object there is no tracker, so keys
 * read as up and the last tick as 0.
 */
#include "app/ui/keystatetracker.h"

#include "app/systemfunctions.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>

#include <chrono>

namespace
{

// The application deletes the tracker as its child, and the pointer then turns null by itself. A
// later application object therefore gets a new tracker rather than a dangling pointer.
QPointer<CKeyStateTracker> g_tracker;

} // namespace

CKeyStateTracker::CKeyStateTracker(QObject* parent)
    : QObject(parent)
    , m_lastInputTick(GetTickCount32())
{}

CKeyStateTracker* CKeyStateTracker::Instance()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!g_tracker && application) {
        // Owned by the application, so it goes with it; the filter sees every event first.
        g_tracker = new CKeyStateTracker(application);
        application->installEventFilter(g_tracker);
    }
    return g_tracker;
}

bool CKeyStateTracker::IsDown(int key) const
{
    return m_pressed.contains(key);
}

bool CKeyStateTracker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        // The same press can pass here more than once, on its way through the window and the
        // widgets. A set takes the repeats without counting them, so one release is enough to
        // clear the key.
        m_pressed.insert(keyEvent->key());
        m_lastInputTick = GetTickCount32();
        break;
    }
    case QEvent::KeyRelease: {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Auto-repeat sends release and press pairs while the key stays down.
        if (!keyEvent->isAutoRepeat())
            m_pressed.remove(keyEvent->key());
        m_lastInputTick = GetTickCount32();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
        m_lastInputTick = GetTickCount32();
        break;
    case QEvent::ApplicationDeactivate:
        // Releases that happen while another program has the focus never arrive.
        m_pressed.clear();
        break;
    default:
        break;
    }
    // The base filter returns false, so the event goes on to its receiver: the tracker only
    // watches.
    return QObject::eventFilter(watched, event);
}

void InstallInputStateTracker()
{
    CKeyStateTracker::Instance();
}

std::uint32_t GetTickCount32()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the value starts again at 0 after about 49.7 days.
    // Compare two ticks by unsigned subtraction, not with < or >.
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

int IsKeyDown(int key)
{
    const CKeyStateTracker* tracker = CKeyStateTracker::Instance();
    if (tracker && tracker->IsDown(key))
        return 0x8000;
    // The modifiers also come with every input event, also when their own press went to
    // another program before the focus came here.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
        if ((key == Qt::Key_Control && (modifiers & Qt::ControlModifier)) ||
            (key == Qt::Key_Shift && (modifiers & Qt::ShiftModifier)) ||
            (key == Qt::Key_Alt && (modifiers & Qt::AltModifier)) ||
            (key == Qt::Key_Meta && (modifiers & Qt::MetaModifier)))
            return 0x8000;
    }
    return 0;
}

bool IsNavigationKeyDown(unsigned groups)
{
    for (const int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Down,
                          Qt::Key_Up, Qt::Key_PageUp}) {
        // Keys outside the requested groups are skipped even when they are held.
        if (IsNavigationKeyCode(key, groups) && IsKeyDown(key))
            return true;
    }
    return false;
}

bool IsShiftDown()
{
    return IsKeyDown(Qt::Key_Shift) != 0;
}

bool MatchModifierKeys(unsigned flags)
{
    const bool ctrl = IsKeyDown(Qt::Key_Control) != 0;
    const bool shift = IsKeyDown(Qt::Key_Shift) != 0;
    const bool alt = IsKeyDown(Qt::Key_Alt) != 0;
    // Each modifier must equal its flag, so extra keys count too: with flags = kCtrlKeyFlag,
    // holding Ctrl+Shift gives false. Meta is not compared.
    return ctrl == ((flags & kCtrlKeyFlag) != 0) && shift == ((flags & kShiftKeyFlag) != 0) &&
           alt == ((flags & kAltKeyFlag) != 0);
}

QString GetVirtualKeyName(int key, bool extended)
{
    Q_UNUSED(extended);
    if (key == 0 || key == Qt::Key_unknown)
        return QString();
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

std::uint32_t GetLastInputTick()
{
    const CKeyStateTracker* tracker = CKeyStateTracker::Instance();
    return tracker ? tracker->LastInputTick() : 0;
}

// For example, a last input at 0xFFFFFFF6 and a present tick of 5 give 15 ms.
std::uint32_t GetIdleMilliseconds()
{
    // Unsigned arithmetic keeps the difference right across the 32-bit wrap.
    return GetTickCount32() - GetLastInputTick();
}

QLocale GetInputLocale()
{
    // The input method exists only with a GUI application; under a plain QCoreApplication the
    // system locale stands in.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QLocale::system();
    return QGuiApplication::inputMethod()->locale();
}
