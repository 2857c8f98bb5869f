#pragma once

#include "theme/splitterbar.h"

/// The horizontal counterpart of the tree's splitter bar: dragged up and down, it shares the
/// height between the controls above it and those below it. Its position is kept in the profile
/// ("Main Window" / "Splitter Top") after every drag; it remembers nothing when collapsed. UI thread
/// only.
class CySplitterWnd final : public CSplitterBar
{
    Q_OBJECT
public:
    /// Margins 10 each until SetMargins.
    explicit CySplitterWnd(QWidget* parent);

    /// Moves the bar's top to the saved position (nothing when none is saved), kept inside the drag
    /// limits; repositions the controls and reports the position.
    void RestorePosition();
    /// Moves the bar to 0, repositions the controls and reports 0.
    void Collapse();

protected:
    void DragEnded(int position) override;
};
