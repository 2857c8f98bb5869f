#pragma once

#include <QLineEdit>
#include <QPoint>
#include <QPushButton>

/// What an in-place edit or its button reports to its owner.
struct InPlaceCtrlNotify
{
    enum Code
    {
        Key = 1,
        ButtonClick = 2,
        FocusLost = 3,
    };
    /// The sending edit for its keys and focus changes, the button for its Escape key, null for
    /// the button's click and focus changes.
    QWidget* control = nullptr;
    int code = Key;
    /// Key: the key (13 Enter, 27 Escape); ButtonClick: the button's id; FocusLost: unused.
    int value = 0;
    /// FocusLost: the widget that receives the focus (null when none).
    QWidget* focusTo = nullptr;
    /// Screen position of the event.
    QPoint pos;
};

/// The owner of an in-place edit and button: its answer decides whether editing ends (non-zero),
/// in which case the sender hides itself.
class CInPlaceCtrlOwner
{
public:
    virtual ~CInPlaceCtrlOwner() = default;
    virtual int OnInPlaceCtrlNotify(const InPlaceCtrlNotify& notify) = 0;
};

/// The edit laid over a row of a list for editing it in place. Enter and Escape never reach the
/// edit: they go to the owner, whose non-zero answer hides the editor; so does losing the focus.
/// UI thread.
class CInPlaceEdit : public QLineEdit
{
    Q_OBJECT

public:
    /// `ownerWidget` is the list that gets the focus back; `owner` hears the events.
    CInPlaceEdit(QWidget* ownerWidget, CInPlaceCtrlOwner* owner);
    /// Shows the editor at `rect` (owner coordinates) with its whole text selected and focused;
    /// nothing when it is already visible or the rectangle is empty.
    void Show(const QRect& rect);
    /// Hides the editor and gives the focus to the owner.
    void Hide();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QWidget* m_ownerWidget;
    CInPlaceCtrlOwner* m_owner;
    bool m_hiding = false;
};

/// The "..." button beside an in-place edit. A click is reported to the owner (a focus change that
/// the owner's reaction causes, such as a dialog opening, is not reported as focus lost); Escape
/// is reported as a key. UI thread.
class CInPlaceButton : public QPushButton
{
    Q_OBJECT

public:
    CInPlaceButton(QWidget* ownerWidget, CInPlaceCtrlOwner* owner, int id);
    void Show(const QRect& rect);
    void Hide();
    int Id() const { return m_id; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QWidget* m_ownerWidget;
    CInPlaceCtrlOwner* m_owner;
    int m_id;
    bool m_inClick = false;
    bool m_hiding = false;
};
