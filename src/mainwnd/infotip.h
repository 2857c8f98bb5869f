#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class QTimer;

/// The balloon of the main window's hints: a small top-level window without a frame that shows a
/// text in the tool-tip colours, with its pointing corner at an origin point. Show() waits the
/// show delay, then places the balloon above the origin, opening to the right (its left edge 12
/// pixels left of the origin) or to the left (its right edge 12 pixels right of it), its bottom 10
/// pixels below the origin, and shows it without taking the focus. Every hide-check interval the
/// balloon hides itself unless the mouse rests on it. One balloon is reused for every hint. UI
/// thread.
class CInfoTip : public QWidget
{
    Q_OBJECT

public:
    explicit CInfoTip(QWidget* owner);

    void SetText(const QString& text);
    QString Text() const { return m_text; }
    /// The point the balloon points at, in global coordinates.
    void SetOrigin(const QPoint& origin) { m_origin = origin; }
    QPoint Origin() const { return m_origin; }
    void SetShowDelay(int ms) { m_showDelay = ms; }
    int ShowDelay() const { return m_showDelay; }
    void SetHideCheckInterval(int ms) { m_hideCheckInterval = ms; }
    int HideCheckInterval() const { return m_hideCheckInterval; }
    void SetOpensRight(bool right) { m_opensRight = right; }
    bool OpensRight() const { return m_opensRight; }

    /// Starts the show delay; the balloon appears when it has passed (a pending one starts over).
    void Schedule();
    /// Stops a pending show and hides the balloon.
    void Cancel();
    /// Whether a show is pending.
    bool IsScheduled() const;
    /// Shows the balloon now at its place (what the show delay ends in).
    void ShowNow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void CheckHide();

    QString m_text;
    QPoint m_origin;
    int m_showDelay = 100;
    int m_hideCheckInterval = 10000;
    bool m_opensRight = false;
    QTimer* m_showTimer;
    QTimer* m_hideTimer;
};
