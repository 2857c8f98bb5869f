#pragma once

#include <QObject>
#include <QSet>

#include <functional>

class CHelpTooltip;
class CInfoTip;
class CRenameSession;
class QWidget;

/// The main window's hints: its one balloon (the first-use hints of the criteria panels' small
/// buttons, the Auto Refresh warning) and the help tool-tips of its controls and of the detached
/// panels' controls. It follows the application's focus changes; the window holds it among its
/// own members, so that no change reaches a window whose destruction has begun. UI thread only.
class CWindowHints final : public QObject
{
public:
    /// `detachedWindow` gives the detached criteria window (null until it is opened). The balloon
    /// and the help tips are children of `window`.
    CWindowHints(QWidget& window, const CRenameSession& session, std::function<QWidget*()> detachedWindow);

    /// The detached window's controls get the same help tips as the window's.
    void AddDetachedHelpTips(QWidget& detached);

    /// Schedules the window's one balloon hint at `control` after `delayMs`, opening to the right
    /// or the left of the control's top quarter; false (nothing scheduled) when the control is
    /// missing or not visible.
    bool ShowInfoTip(const QString& text, QWidget* control, int delayMs, bool opensRight);
    /// Hides the balloon (and stops one that is about to show).
    void HideInfoTip();
    /// Offers the first-use hint of a button: at most once per run, never again once the button's
    /// usage counter is set; the balloon points at the button in the window that has the focus.
    void ShowFirstUseHint(int buttonId);
    /// Hides the balloon and writes the button's usage counter, so that its hint stops.
    void MarkHintSeen(int buttonId);
    /// The text a control's help tool-tip shows (empty: no tip): the rename-pairs file for the
    /// pairs indicator, the criteria order for the order controls, the control's help text from
    /// the string table for a "*loadstring*" tool.
    void OnHelpTipDisplay(int toolId, QString& text) const;
    /// Whether `widget` lies in the window or in a window it owns (the detached panels).
    bool IsOwnWidget(const QWidget* widget) const;

    CInfoTip* InfoTip() const { return m_infoTip; }
    /// The help tool-tip of the window's controls.
    CHelpTooltip* HelpTip() const { return m_helpTip; }
    /// The help tips of the detached window's controls (null until it is opened).
    CHelpTooltip* DetachedHelpTip() const { return m_detachedHelpTip; }

private:
    void OnFocusChangedForHints(QWidget* old, QWidget* now);
    /// Gives one control of the window its help tool-tip.
    void AddChildHelpTool(QWidget* child);

    QWidget& m_window;
    const CRenameSession& m_session;
    std::function<QWidget*()> m_detachedWindow;
    CInfoTip* m_infoTip;
    CHelpTooltip* m_helpTip;
    CHelpTooltip* m_detachedHelpTip = nullptr;
    QSet<int> m_hintedThisRun;
};
