#pragma once

#include "theme/splitterbar.h"

/// The vertical bar between the folder tree and the file list: dragged left and right, it widens
/// the controls on one side and narrows those on the other. The window restores its position at
/// start, clamped into the window so that a position saved on a wider screen never hides the bar;
/// a drag keeps the new position in the profile ("Main Window" / "Splitter Left"). UI thread only.
class CxSplitterWnd final : public CSplitterBar
{
    Q_OBJECT
public:
    /// Both margins 10.
    explicit CxSplitterWnd(QWidget* parent);

    /// Removes the first occurrence of `control` from the left controls; false when it is not there.
    bool RemoveLeftControl(QWidget* control);
    /// Moves the bar to the remembered position, else to the saved one (nothing when neither
    /// exists), kept inside the drag limits; repositions the controls and reports the position.
    void RestorePosition();
    /// Remembers the bar's position, moves it to 0 (the left controls shrink to nothing),
    /// repositions the controls and reports 0.
    void Collapse();
    /// The position Collapse remembered; -1 when none.
    int RememberedPosition() const { return m_remembered; }

protected:
    void DragEnded(int position) override;

private:
    int m_remembered = -1;
};
