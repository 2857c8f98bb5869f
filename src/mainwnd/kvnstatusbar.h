#pragma once

#include <QStatusBar>

class QLabel;

/// The main window's status bar: pane 0 the item counts, pane 1 the current favourite, pane 2
/// progress and results (stretching), pane 3 the option indicators; normal or busy colours.
class CKvnStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    static constexpr int kPaneCount = 4;

    explicit CKvnStatusBar(QWidget* parent = nullptr);

    /// Writes a pane; with `alert` the text shows in the alert colour until the pane is written again.
    /// A pane shows one line: line breaks become spaces and a text too long for the pane ends in "…"
    /// (its tool tip holds the whole text), so the bar never grows. The pane's label takes the text
    /// when the events next go through, or when it paints, whichever comes first: a long run may
    /// write its progress a thousand times between two paints.
    void SetPaneText(int pane, const QString& text, bool alert = false);
    QString PaneText(int pane) const;
    /// Switches between the busy background (a long listing or recompute) and the normal one.
    void SetBusy(bool busy);
    bool IsBusy() const { return m_busy; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPane(int pane);
    /// Shows the panes written since they were last shown.
    void ShowWrittenPanes();

    QLabel* m_panes[kPaneCount] = {};
    QString m_texts[kPaneCount];
    bool m_written[kPaneCount] = {}; // written since its label last took its text
    bool m_showQueued = false;       // ShowWrittenPanes is queued
    bool m_busy = false;
};
