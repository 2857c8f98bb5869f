#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QTimer;
class QWidget;

/// The context-help tip of the main window and the detached criteria window. Controls are
/// registered with a help text (rich text) and a tool id; the tip shows when the mouse rests on a
/// control and stays while it rests there. A text "*d*" is built from the control when shown: its
/// own text (escaped), a rule, the help string of its id when the program has one, and the hint
/// that F8 opens the zoom window. Before a tip shows, NeedText lets the owner replace the text (an
/// empty text shows no tip). The show delay is shared by all help tips: 1000 ms, 100 ms right
/// after a tip was seen, 1000 ms again 250 ms after the last tip hid. UI thread.
class CHelpTooltip : public QObject
{
    Q_OBJECT

public:
    explicit CHelpTooltip(QWidget* owner);
    ~CHelpTooltip() override;

    /// The text of a tool whose tip is built when it shows.
    static constexpr const char* kDynamicText = "*d*";

    /// Registers `control` with its help text and tool id.
    void AddHelpTool(QWidget* control, const QString& text, int toolId);
    /// Registers an edit whose tip is built from its text when shown (tool id 0).
    void AddDynamicHelpTool(QWidget* control);

    /// The text a "*d*" tool shows for `control` now.
    static QString BuildDynamicText(QWidget* control);
    /// The shared show delay in milliseconds.
    static int SharedShowDelay();

    /// Shows the tip of `control` at once (as the mouse resting there would); false when the
    /// control is not registered or its text came back empty.
    bool ShowTip(QWidget* control);
    /// Hides the tip if shown.
    void HideTip();
    /// The tip window (null before the first tip).
    QWidget* TipWindow() const;
    /// The text of the tip shown last.
    QString ShownText() const { return m_shownText; }

signals:
    /// Sent before a tip shows; the owner may change `text` (rich text).
    void NeedText(int toolId, QWidget* control, QString* text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tool
    {
        QString text;
        int id = 0;
    };
    void OnHide();
    void ApplyColours();

    QPointer<QWidget> m_owner;
    QHash<QWidget*, Tool> m_tools;
    QPointer<QWidget> m_pending;
    QPointer<QWidget> m_current;
    QTimer* m_showTimer;
    QLabel* m_tip = nullptr;
    QString m_shownText;
    int m_darkState = 0;
};
