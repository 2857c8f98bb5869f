#pragma once

#include <QString>

/// The icon that an index of GetFileIconIndex stands for: names in the desktop's icon theme.
struct FileIconNames
{
    QString iconName;        ///< e.g. "text-plain"; empty for index 0, the generic file icon
    QString genericIconName; ///< e.g. "text-x-generic", the theme's fallback for iconName
    bool folder = false;     ///< a folder's icon
};

/// Index of the small icon for an item, looked up from its name alone (the file is not opened):
/// the MIME type its name gives, then that type's icon. Bit 0x10 of `attributes` (the folder
/// attribute) asks for the folder icon. Equal icons share one index; 0 is the generic file icon,
/// given when the name says nothing about the type. Indexes stay valid for the whole run.
///
/// Indexes are cached by lower-case extension (up to 200 extensions; "exe", "ico", "lnk" and "cur"
/// are always looked up anew) and the folder's index once known. Safe to call from any thread: the
/// folder-listing worker calls it for every row.
int GetFileIconIndex(const QString& path, quint32 attributes);

/// The icon names behind `index`; FileIconNames{} for 0 and for an index never given out.
FileIconNames FileIconNamesAt(int index);

/// Empties the extension cache (the indexes given out stay valid).
void ResetIconCache();
