#pragma once

#include "app/processglobals.h"

#include <QMenu>

/// The program's menu: a QMenu whose items carry their command id as the action's objectName and
/// are drawn by the program's style in the light or the dark look (images in the light look only).
/// Keyboard mnemonics ("&") and the alignment of accelerator texts are the menu's own. UI thread.
class BCMenu : public QMenu
{
    Q_OBJECT

public:
    // Flags of InsertODMenu and AppendODMenu.
    static constexpr unsigned kGrayed = 0x1;
    static constexpr unsigned kDisabled = 0x2;
    static constexpr unsigned kChecked = 0x8;
    static constexpr unsigned kPopup = 0x10;
    static constexpr unsigned kByPosition = 0x400;
    static constexpr unsigned kSeparator = 0x800;

    explicit BCMenu(QWidget* parent = nullptr);
    explicit BCMenu(const QString& title, QWidget* parent = nullptr);

    /// Inserts an item. With kByPosition `position` is a place in this menu (-1: the end);
    /// without it `position` is a command id and the item goes before that command, in whichever
    /// nested menu holds it (null when none does). Id 0 or kSeparator make a separator.
    QAction* InsertODMenu(int position, const QString& text, unsigned flags, int id);
    /// Appends an item (id 0: a separator).
    QAction* AppendODMenu(const QString& text, unsigned flags, int id);
    /// Appends `submenu` (owned by this menu from now on) as a popup item.
    QAction* AppendPopup(const QString& text, BCMenu* submenu);
    /// Removes the item at `position`; a popup item takes its nested menu with it.
    bool RemoveItemData(int position);
    /// Gives every item of `id`, in any nested menu, the image `icon`; false when none exists.
    bool ModifyODMenu(int id, const QIcon& icon);
    /// The same with a bitmap whose pixels of `transparent` (0x00BBGGRR) are left out, as the
    /// program's menu bitmaps are drawn (button face, black or magenta as the see-through colour).
    bool ModifyODMenu(int id, const QImage& bitmap, ColorRef transparent);
    /// The first item of command `id`, depth-first through the nested menus, or null.
    QAction* FindCommandItem(int id) const;
    /// Shows the menu at `globalPos` and returns the chosen command's id (0: none); the chosen
    /// action is triggered as usual.
    int TrackPopupMenu(const QPoint& globalPos);
};
