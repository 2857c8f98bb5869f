#pragma once

#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QList>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

/// A panel's group box: the enable box and the reset button sit on its title line at the right; an
/// active panel shows its title on the active colour inside a double frame.
class CPanelBox : public QGroupBox
{
    Q_OBJECT
public:
    CPanelBox(const QString& title, QWidget* parent);
    QWidget* Corner() const { return m_corner; }
    void SetHighlight(bool active, const QColor& colour);
    /// Whether the highlighting option is on and the dark theme's frames apply: with both, an
    /// inactive panel gets one line of the darkened edge colour and an active one two darker
    /// shades of its colour.
    void SetHighlightStyle(bool highlighting, bool dark);
    bool IsHighlighted() const { return m_active; }
    /// Off: an active panel shows only its frame, its title keeps its normal colours.
    void SetTitleHighlighted(bool on) { m_titleHighlighted = on; }
    /// Room for the title in bold (as an active panel shows it) beside the enable box and 'R'.
    QSize minimumSizeHint() const override;
    /// Where the title is drawn, wide enough for its bold form.
    QRect TitleRect() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_corner;
    bool m_active = false;
    bool m_titleHighlighted = true;
    bool m_highlighting = false;
    bool m_dark = false;
    QColor m_colour;
};

/// A criteria list box: as wide as its minimum contents length and an icon, whatever its items.
/// The toolkit's box of that size builds its popup list at once; this one, like a plain box,
/// builds it when it first opens, which most of the window's boxes never do.
class CCriteriaComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CCriteriaComboBox(QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

/// The criteria band of the main window as built: the fifteen panels (each a group box named by
/// its id, holding its controls named by theirs) arranged in the four rows of the band. The main
/// window hides rows for its larger list sizes and shares the width between the panels.
struct CriteriaBand
{
    /// What the window lays out: the band inside a frame that scrolls it sideways when the window
    /// is narrower than the band's panels need, so that no panel is ever squeezed.
    QWidget* frame = nullptr;
    QWidget* band = nullptr;
    /// Rows 1 and 2 (RegEx to Extension), and the rows of Filters, New Location and Name Segment,
    /// and of Special with the buttons.
    QWidget* rows12 = nullptr;
    QWidget* row3 = nullptr;
    QWidget* row4 = nullptr;
    /// The two columns of row 1 that share the growth, and the Add panel (widened layout).
    QWidget* regexColumn = nullptr;
    QWidget* replaceColumn = nullptr;
    QGroupBox* addPanel = nullptr;
    QHBoxLayout* row1Layout = nullptr;
    /// The window's buttons: in row 4 normally, beside Filters in row 3 while the list is expanded
    /// (row 4 then goes).
    QWidget* buttonBlock = nullptr;
    QHBoxLayout* row3Layout = nullptr;
    QHBoxLayout* row4Layout = nullptr;
    /// New Location, Name Segment and Special: hidden while the list is expanded.
    QList<QWidget*> expandedHidden;
};

/// Builds every panel control with its id as objectName and the texts of the program, and the
/// window's buttons of row 4 (Rename 1060, Preview 1345, Reset 1059, Revert 1160, Auto Refresh 1350,
/// ...). Returns the band; `parent` owns it.
CriteriaBand BuildCriteriaBand(QWidget* parent);

/// One criteria panel (its group-box id) built as in the band, for a window that shows it again;
/// null for an id that has no panel.
QGroupBox* BuildCriteriaPanel(int groupId, QWidget* parent);

/// Sets how rows 1 and 2 share extra width: normally half to RegEx/Name and half to Replace/Case;
/// widened, 40 per cent each and the last 20 per cent to Add.
void SetAddPanelWidened(CriteriaBand& band, bool widened);
