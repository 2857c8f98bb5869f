#pragma once

#include "app/processglobals.h"

#include <QObject>

class QStatusBar;

/// The skin of a status bar: the bar's background colour and the two colours of its size grip.
/// Attached to a QStatusBar as a child object; while `doubleBuffered` (skinned painting) is on the
/// program's style paints the bar's background in `backgroundColor`, no pane frames, and the grip
/// as pairs of diagonal lines. Owners write the colours and call Repaint(); this is how the bar
/// follows the theme and shows a busy colour while long work runs. UI thread only.
class CStatusBarSkin : public QObject
{
    Q_OBJECT

public:
    explicit CStatusBarSkin(QStatusBar* bar);

    /// The skin of `bar`, made with the construction values on the first call.
    static CStatusBarSkin* GetSkin(QStatusBar* bar);
    /// The skin of `bar` when it has one, else null.
    static CStatusBarSkin* Find(const QObject* bar);

    /// Puts the construction values back: the desktop's button face, shadow and white.
    void ResetColours();
    /// Repaints the bar with the current values.
    void Repaint();
    /// Keeps the three colours as the bar's normal ones (after the owner set them for the theme).
    void SaveNormalColours();
    /// While long work runs: the background becomes the busy colour (0x244E40 dark, 0xD0E5DD
    /// light) and the other two their normal values; off puts all three normal values back. Each
    /// repaints the bar; switching on twice keeps the first.
    void SetBusy(bool busy);
    bool IsBusy() const { return m_busy; }

    ColorRef backgroundColor = 0;
    ColorRef shadowColor = 0;
    ColorRef highlightColor = 0xFFFFFF;
    bool doubleBuffered = false;

private:
    ColorRef m_normal[3] = {0, 0, 0xFFFFFF};
    bool m_busy = false;
};
