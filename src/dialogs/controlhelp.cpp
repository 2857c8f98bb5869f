#include "dialogs/controlhelp.h"

#include "app/stringresources.h"
#include "controls/htmlescape.h"

#include "app/displayhelpers.h"

#include <QCursor>
#include <QLabel>
#include <QWhatsThis>
#include <QWidget>

QString ShowFocusedControlHelp(QWidget* dialog)
{
    QWidget* focus = dialog ? dialog->focusWidget() : nullptr;
    if (!focus)
        return {};
    bool ok = false;
    const uint id = focus->objectName().toUInt(&ok);
    const QString text = ok ? LoadProgramString(id) : QString();
    QWhatsThis::showText(QCursor::pos(), HtmlEscape(text), dialog);
    return text;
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
