#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class CRenameSession;
class CShellListCtrl;
class QMouseEvent;
class QTimer;
class QWidget;

/// The slow second click on the name of the one selected row: once the double-click time has
/// passed without a second click, the row's name editor opens. The click that activates the window
/// never does, nor does the first click of a double click, a press that goes on into a drag of the
/// row, or a click during a listing. Watches
/// the window and the list's viewport; a child of `window`. UI thread only.
class CSlowClickRename final : public QObject
{
public:
    /// `openEditor` opens the name editor of the one selected row.
    CSlowClickRename(QWidget& window, CShellListCtrl& list, const CRenameSession& session,
                     std::function<void()> openEditor);

    /// Whether a slow second click waits to open the name editor.
    bool IsPending() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnListMousePress(const QMouseEvent& event);
    /// The one selected row; -1 with none or several.
    int SingleSelectedRow() const;

    QWidget& m_window;
    CShellListCtrl& m_list;
    const CRenameSession& m_session;
    QTimer* m_timer;
    int m_row = -1;
    QPoint m_pressPoint;
    bool m_justActivated = false;
};
