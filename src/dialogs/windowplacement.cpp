/*
 * Keeps a window's rectangle and maximised state as one line of settings text, with exclusive
 * right and bottom edges that the writer gets by adding 1 to Qt's inclusive ones and the reader
 * turns back.
 */
#include "dialogs/windowplacement.h"

#include "app/syregkey.h"
#include "app/textfunctions.h"
#include "app/ui/windowfunctions.h"

#include <QWidget>

#include <vector>

namespace
{

constexpr char kPlacementValue[] = "WindowPlacement";

} // namespace

void SaveWindowPlacement(const QWidget* window, const QString& section)
{
    const QRect normal = window->isMaximized() ? window->normalGeometry() : window->geometry();
    // A window at left 100 and 400 wide has right() 499 and is stored as 500.
    const QString text = QStringLiteral("%1,%2,%3,%4,%5,0")
                             .arg(normal.left())
                             .arg(normal.top())
                             .arg(normal.right() + 1)
                             .arg(normal.bottom() + 1)
                             .arg(window->isMaximized() ? 3 : 1);
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, GetProfileSectionPath(section)) == kRegSuccess)
        key.WriteString(QString::fromLatin1(kPlacementValue), text);
}

bool RestoreWindowPlacement(QWidget* window, const QString& section)
{
    if (!CSYRegKey::KeyExists(RegRoot::CurrentUser, GetProfileSectionPath(section)))
        return false;
    CSYRegKey key;
    QString text;
    if (key.Create(RegRoot::CurrentUser, GetProfileSectionPath(section)) != kRegSuccess ||
        key.ReadText(QString::fromLatin1(kPlacementValue), text, 1000) != kRegSuccess)
        return false;
    std::vector<int> v;
    // An empty or inverted rectangle is refused before the window is touched.
    if (!ReadIntList(text, 6, v) || v[2] <= v[0] || v[3] <= v[1])
        return false;
    window->setGeometry(QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1)));
    KeepWindowOnScreen(window);
    // Set after the normal geometry, so that leaving the maximised state returns to the stored
    // rectangle.
    if (v[4] == 3)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return true;
}
