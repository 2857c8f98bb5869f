/*
 * Builds and edits menus whose items are found by command id, stored as decimal text in the
 * action's objectName. Nested menus are made children of the menu holding them, so searches of the
 * object tree reach items at every depth. Insertion by command id first finds the menu holding
 * that command and then continues there by position.
 */
#include "theme/bcmenu.h"

#include "theme/themecolours.h"

#include <QBitmap>
#include <QImage>

namespace
{

QString IdName(int id)
{
    return QString::number(id);
}

} // namespace

BCMenu::BCMenu(QWidget* parent)
    : QMenu(parent)
{}

BCMenu::BCMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent)
{}

QAction* BCMenu::InsertODMenu(int position, const QString& text, unsigned flags, int id)
{
    if (!(flags & kByPosition)) {
        QAction* before = FindCommandItem(position);
        if (!before)
            return nullptr;
        // The menu that holds the command: this one or a nested one.
        BCMenu* holder = this;
        const QList<BCMenu*> nested = findChildren<BCMenu*>();
        // Each action is listed in the menu that shows it; when no nested menu lists it, the
        // holder remains this menu.
        for (BCMenu* menu : nested) {
            if (menu->actions().contains(before)) {
                holder = menu;
                break;
            }
        }
        // The added flag sends the second call straight to the positional part, so this goes one
        // step deep, and the holder becomes the new action's parent.
        return holder->InsertODMenu(int(holder->actions().indexOf(before)), text, flags | kByPosition, id);
    }
    const QList<QAction*> items = actions();
    // A position outside the menu gives null, which insertAction takes as the end: in a menu of 3
    // items, both -1 and 3 append.
    QAction* before = position >= 0 && position < items.size() ? items[position] : nullptr;
    QAction* action = new QAction(text, this);
    if (id == 0 || (flags & kSeparator)) {
        action->setSeparator(true);
        action->setText(QString());
    } else {
        action->setObjectName(IdName(id));
        // Has to precede setChecked, which has no effect on an action that is not checkable. Items
        // inserted without kChecked are not checkable at all.
        action->setCheckable(flags & kChecked);
        action->setChecked(flags & kChecked);
        action->setEnabled(!(flags & (kGrayed | kDisabled)));
    }
    insertAction(before, action);
    return action;
}

QAction* BCMenu::AppendODMenu(const QString& text, unsigned flags, int id)
{
    return InsertODMenu(-1, text, flags | kByPosition, id);
}

QAction* BCMenu::AppendPopup(const QString& text, BCMenu* submenu)
{
    // The window flags are passed on because setParent without them would turn the popup into an
    // embedded child widget.
    submenu->setParent(this, submenu->windowFlags());
    submenu->setTitle(text);
    return addMenu(submenu);
}

bool BCMenu::RemoveItemData(int position)
{
    const QList<QAction*> items = actions();
    if (position < 0 || position >= items.size())
        return false;
    QAction* action = items[position];
    removeAction(action);
    // A popup's action belongs to the nested menu, so it goes when that menu is deleted later. The
    // check below deletes only actions this menu owns itself.
    if (QMenu* nested = action->menu(); nested && nested->parent() == this)
        nested->deleteLater();
    if (action->parent() == this)
        delete action;
    return true;
}

bool BCMenu::ModifyODMenu(int id, const QIcon& icon)
{
    bool found = false;
    const QString name = IdName(id);
    for (QAction* action : findChildren<QAction*>(name)) {
        action->setIcon(icon);
        found = true;
    }
    return found;
}

bool BCMenu::ModifyODMenu(int id, const QImage& bitmap, ColorRef transparent)
{
    QPixmap pixmap = QPixmap::fromImage(bitmap);
    // The match is exact: with 0x00FF00FF pure magenta turns transparent, while a slightly
    // different shade stays visible.
    pixmap.setMask(QBitmap::fromImage(bitmap.createMaskFromColor(ColorFromRef(transparent).rgb(), Qt::MaskInColor)));
    return ModifyODMenu(id, QIcon(pixmap));
}

QAction* BCMenu::FindCommandItem(int id) const
{
    const QString name = IdName(id);
    for (QAction* action : actions()) {
        if (action->objectName() == name && !action->isSeparator())
            return action;
        // Only nested menus of this class are searched. The cast yields null both for an item
        // without a menu and for a plain QMenu.
        if (const auto* nested = qobject_cast<const BCMenu*>(action->menu())) {
            if (QAction* found = nested->FindCommandItem(id))
                return found;
        }
    }
    return nullptr;
}

int BCMenu::TrackPopupMenu(const QPoint& globalPos)
{
    QAction* chosen = exec(globalPos);
    // Closing the menu without a choice gives null and thus 0; so does an action whose name is not
    // a number.
    return chosen ? chosen->objectName().toInt() : 0;
}
