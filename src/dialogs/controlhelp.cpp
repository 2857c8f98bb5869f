#include "dialogs/controlhelp.h"

#include "app/stringresources.h"
#include "controls/htmlescape.h"

#include <QCursor>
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
