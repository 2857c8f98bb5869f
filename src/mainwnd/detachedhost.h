#pragma once

#include <QColor>

class QString;
class QWidget;

/// What the detached criteria window asks of the main window; the criteria and the busy state it
/// reads from the rename session. UI thread only.
class IDetachedHost
{
public:
    virtual ~IDetachedHost() = default;

    /// The font zoom step of this run (-3 to 5).
    virtual int FontZoom() const = 0;
    /// "Colour Active Criteria" of the theme in use.
    virtual QColor ActiveCriteriaColour() const = 0;
    /// Whether the panels of active criteria are highlighted (option "Highlight Active Criteria").
    virtual bool HighlightActiveCriteria() const = 0;
    /// Numbers the reorderable panels' titles in `window` by the criteria order.
    virtual void RenumberCriteriaTitles(QWidget* window) = 0;
    /// The main window's message box: (text, MessageBoxFlags) -> the button pressed.
    virtual int ShowAppMessageBox(const QString& text, unsigned flags) = 0;
    /// Runs the command of a criteria panel's button `buttonId` that is more than a reset of its
    /// panel (a multi-entry editor, a browse button, the Filters' apply and reset buttons).
    virtual void RunPanelButton(int buttonId) = 0;
};
