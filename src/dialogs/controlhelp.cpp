/*
 * Shows the numbered help text of a control in a popup that is destroyed on closing, and builds
 * the icon label for dialogs. ShowFocusedControlHelp finds the control and hands it to
 * ShowControlHelpPopup, which loads the text, closes the previous popup and records the new one in
 * the pointer that ControlHelpPopup reads.
 */
#include "dialogs/controlhelp.h"

#include "app/stringresources.h"
#include "controls/htmlescape.h"

#include "app/displayhelpers.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace
{

/// The help popup: black text on pale yellow (0xD0FFFF as the stored colour), closed by the next
/// click anywhere or any key.
class CHelpPopup final : public QLabel
{
public:
    explicit CHelpPopup(QWidget* owner)
        : QLabel(owner, Qt::Popup | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("helpPopup"));
        setAttribute(Qt::WA_DeleteOnClose);
        setTextFormat(Qt::RichText);
        setWordWrap(true);
        setMargin(6);
        setFrameShape(QFrame::Box);
        QPalette colours = palette();
        // The stored colour has blue in its high byte: 0xD0FFFF is red FF, green FF, blue D0.
        colours.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xD0));
        colours.setColor(QPalette::WindowText, Qt::black);
        setPalette(colours);
        setAutoFillBackground(true);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        event->accept();
        close();
    }
};

QPointer<QLabel>& CurrentPopup()
{
    // Closing deletes the popup, and the QPointer then becomes null by itself.
    static QPointer<QLabel> popup;
    return popup;
}

} // namespace

QString ShowControlHelpPopup(QWidget* control)
{
    if (control == nullptr)
        return {};
    bool ok = false;
    const uint id = control->objectName().toUInt(&ok);
    const QString text = ok ? LoadProgramString(id) : QString();
    if (QLabel* old = CurrentPopup())
        old->close();
    auto* popup = new CHelpPopup(control->window());
    // The label shows rich text, so markup characters in the help text must be escaped.
    popup->setText(HtmlEscape(text));
    popup->setMaximumWidth(DpiScaleSize(420));
    // The size must be settled before the rectangle below is built from it and fitted to the
    // screen.
    popup->adjustSize();
    QRect place(QCursor::pos(), popup->size());
    if (const QScreen* screen = control->screen())
        KeepRectInRect(place, screen->availableGeometry());
    popup->move(place.topLeft());
    popup->show();
    CurrentPopup() = popup;
    return text;
}

QLabel* ControlHelpPopup()
{
    QLabel* popup = CurrentPopup();
    // A closed popup is hidden at once but deleted later, so a non-null pointer alone does not
    // mean it is open.
    return popup != nullptr && popup->isVisible() ? popup : nullptr;
}

QString ShowFocusedControlHelp(QWidget* dialog)
{
    QWidget* focus = dialog ? dialog->focusWidget() : nullptr;
    if (!focus)
        return {};
    return ShowControlHelpPopup(focus);
}

QLabel* MakeDialogIcon(QWidget* dialog, QStyle::StandardPixmap icon, const QString& id)
{
    auto* label = new QLabel(dialog);
    label->setObjectName(id);
    const int size = DpiScaleSize(32);
    label->setPixmap(dialog->style()->standardIcon(icon, nullptr, dialog).pixmap(size, size));
    label->setAlignment(Qt::AlignTop);
    return label;
}
