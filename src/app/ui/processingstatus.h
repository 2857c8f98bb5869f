#pragma once

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;

/// Hands the events that wait (painting, timers, queued calls, input to other windows) to their
/// receivers once, from inside a long loop on the UI thread. False when the application was asked
/// to quit meanwhile; the quit then still reaches the main loop once the loop returns to it.
bool PumpWaitingMessages();

/// Whether an event of this type is the user's input (keys, mouse, wheel, touch, tablet, drops,
/// input method, context menu, closing a window): what a long loop that lets events through
/// keeps from its windows.
bool IsUserInputEvent(QEvent::Type type);

/// The small status popup of long work: an icon, the work's text (control "1291") and a second
/// line for progress texts (control "1292"). Escape does nothing in it. This plain form serves
/// until the dialogs' own popup is installed with SetFactory (a derived class that restyles it).
class CStatusPopup : public QDialog
{
    Q_OBJECT

public:
    using Factory = std::function<std::unique_ptr<CStatusPopup>()>;

    explicit CStatusPopup(QWidget* parent = nullptr);

    /// Makes every later popup with `factory` (null: this plain form).
    static void SetFactory(Factory factory);
    /// A new popup from the installed factory.
    static std::unique_ptr<CStatusPopup> Create();

    void SetText(const QString& text);
    /// Sets the second line and paints it at once.
    void SetSecondLine(const QString& text);
    QString SecondLine() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

    QLabel* m_icon;
    QLabel* m_text;
    QLabel* m_secondLine;
};

/// Long work on the UI thread that keeps the window painted and shows a status popup once it has
/// lasted two seconds. Built when the work starts, it blocks the user's input to `parent`'s window
/// at once (clicks, keys, wheel, shortcuts and the close box; painting and timers go on, and the
/// key state stays readable, so Escape can still stop the work); when the popup shows, the window
/// is also disabled. Whatever way the work ends (return, exception), the destructor gives the
/// window its input back, enables it again and removes the popup. UI thread.
class CProcessingStatus
{
public:
    using Clock = std::function<std::uint32_t()>;

    /// `text`: the first line of the popup. `clock`: milliseconds, wrapping at 32 bits (default:
    /// the monotonic tick count).
    CProcessingStatus(QWidget* parent, const QString& text, Clock clock = nullptr);
    ~CProcessingStatus();
    CProcessingStatus(const CProcessingStatus&) = delete;
    CProcessingStatus& operator=(const CProcessingStatus&) = delete;

    /// Called from the work's loop. Does nothing until 2000 ms after the start (1000 ms after the
    /// previous action once the popup shows); then shows the popup the first time and pumps the
    /// waiting events.
    void Tick();
    /// Sets the popup's second line (nothing before the popup shows).
    void SetProcessingText(const QString& text);

    /// The popup, or null before it shows.
    CStatusPopup* Popup() const { return m_popup.get(); }
    /// True while the parent's input is blocked (for the whole life of this object).
    bool InputBlocked() const;

private:
    class InputBlocker;

    QPointer<QWidget> m_parent;
    QString m_text;
    Clock m_clock;
    std::uint32_t m_lastTick;
    std::unique_ptr<InputBlocker> m_blocker;
    std::unique_ptr<CStatusPopup> m_popup;
    bool m_disabledParent = false;
};
