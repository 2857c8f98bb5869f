/*
 * Routes message boxes to an installed callback, or to a QMessageBox when none is set.
 */
#include "app/ui/appmessagebox.h"

#include <QMessageBox>

namespace AppMessageBox
{

namespace
{

Box& Installed()
{
    static Box box;
    return box;
}

QMessageBox::Icon IconOf(unsigned type)
{
    // The mask drops the low four bits, so 0x31 still matches kIconWarning (0x30).
    switch (type & 0xF0) {
    case kIconError:
        return QMessageBox::Critical;
    case kIconWarning:
        return QMessageBox::Warning;
    case kIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

void Install(Box box)
{
    Installed() = std::move(box);
}

bool IsInstalled()
{
    return static_cast<bool>(Installed());
}

int Show(QWidget* owner, const QString& text, unsigned type)
{
    // An empty std::function tests false and falls through; an installed box is not given the
    // owner.
    if (const Box& box = Installed())
        return box(text, type);
    QMessageBox box(IconOf(type), QStringLiteral("Korvane"), text, QMessageBox::Ok, owner);
    box.exec();
    return kIdOk;
}

} // namespace AppMessageBox
