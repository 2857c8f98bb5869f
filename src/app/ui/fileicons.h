#pragma once

#include <QIcon>

/// The small icon behind an index of GetFileIconIndex: the desktop icon theme's icon for its name,
/// else the theme's generic icon, else the style's own file or folder icon; never a null icon.
/// UI thread only (icons are made and cached there).
QIcon FileIconFromIndex(int index);
