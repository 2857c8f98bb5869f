#pragma once

// Key state and user input time. The desktop offers no global key state (Wayland none at all),
// so the program keeps its own: an application-wide event filter notes which keys are down and
// when the last input came, from the key and pointer events the application receives. Keys
// pressed while another program has the focus are not seen. UI thread only.

#include <QLocale>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>

/// The application-wide tracker of pressed keys and input time. Created and installed by
/// InstallInputStateTracker() (start-up), or at the first query.
class CKeyStateTracker : public QObject
{
    Q_OBJECT

public:
    /// The tracker of this process, installed on the application at the first call. Null when
    /// there is no application object.
    static CKeyStateTracker* Instance();

    /// True while the key (a Qt::Key value) is down as far as the application has seen.
    bool IsDown(int key) const;
    /// Tick (milliseconds of the monotonic clock, 32 bits) of the last key, button, wheel, touch
    /// or pointer movement; the tracker's installation counts as the first input.
    std::uint32_t LastInputTick() const { return m_lastInputTick; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CKeyStateTracker(QObject* parent);

    QSet<int> m_pressed;
    std::uint32_t m_lastInputTick = 0;
};

/// Installs the tracker; start-up calls it so that keys pressed before the first query count.
void InstallInputStateTracker();
/// Milliseconds of the monotonic clock, wrapping at 32 bits like a tick count.
std::uint32_t GetTickCount32();

/// Non-zero while the key (a Qt::Key value) is down.
int IsKeyDown(int key);
/// True when a key of the given groups (kHorizontalNavigationKeys: Right, Left, Home, End;
/// kVerticalNavigationKeys: Page Down, Down, Up, Page Up) is down.
bool IsNavigationKeyDown(unsigned groups);

/// Modifier flags of MatchModifierKeys.
enum ModifierKeyFlag : unsigned
{
    kCtrlKeyFlag = 1,
    kShiftKeyFlag = 2,
    kAltKeyFlag = 4,
};
/// True while a Shift key is down.
bool IsShiftDown();
/// True when Ctrl, Shift and Alt are each down exactly when their flag is set.
bool MatchModifierKeys(unsigned flags);
/// The key's name as the desktop shows it ("Ctrl", "Page Down", "F5"); empty for no key.
/// `extended` is accepted for symmetry: keys here carry no extended-key bit.
QString GetVirtualKeyName(int key, bool extended = false);

/// Tick of the last user input the application received; 0 without an application object.
std::uint32_t GetLastInputTick();
/// Milliseconds since that input.
std::uint32_t GetIdleMilliseconds();
/// The locale of the current keyboard input (the input method's locale).
QLocale GetInputLocale();
