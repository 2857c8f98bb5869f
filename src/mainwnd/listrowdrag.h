#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class CRenameSession;
class CShellListCtrl;
class QRubberBand;

/// The dragging of one row of the file list to another place: the press picks the row, a move
/// beyond the drag distance starts the drag, a line shows where the row goes, and the release over
/// the list moves it there. It watches the list's viewport as an event filter; a child of `parent`.
/// UI thread only.
class CListRowDrag final : public QObject
{
public:
    /// The window's message box: (text, MessageBoxFlags) -> the button pressed.
    using MessageBox = std::function<int(const QString& text, unsigned flags)>;

    /// `refuseWhileBusy` tells the user and answers true while the session holds the rows;
    /// `requestRecompute` asks for the new names after a row has moved.
    CListRowDrag(CShellListCtrl& list, CRenameSession& session, MessageBox messageBox,
                 std::function<bool()> refuseWhileBusy, std::function<void()> requestRecompute, QObject* parent);

    /// Moves row `from` before row `to` (the row count: to the end), selects it and asks for the
    /// new names; nothing for a row out of range or a move onto itself.
    void MoveRow(int from, int to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CShellListCtrl& m_list;
    CRenameSession& m_session;
    MessageBox m_messageBox;
    std::function<bool()> m_refuseWhileBusy;
    std::function<void()> m_requestRecompute;
    int m_dragRow = -1;
    bool m_dragging = false;
    QPoint m_dragStart;
    QRubberBand* m_dropMark = nullptr;
};
