#pragma once

#include <QString>
#include <QtGlobal>

struct ListItemData;

/// The values of one file handed to a JavaScript run: the renaming script after the criteria, or
/// the filter condition of the folder listing. It owns its texts; item is borrowed from the file list
/// for one run. Results come back through the script host's out-arguments, never through this record.
struct ScriptFileInfo
{
    ScriptFileInfo() { Reset(); }

    /// Empties the texts and sets every number and the pointer to 0.
    void Reset();

    QString name;        ///< the name part the script works on (without the extension)
    QString origName;    ///< the name part as listed
    QString folder;      ///< the folder that holds the item
    QString ext;         ///< the extension the script works on, with its leading "." (empty for none)
    QString origExt;     ///< the extension as listed, with its dot
    QString numberText;  ///< the Numbering text of the item (the script's object("auto number"))
    QString location;    ///< the New Location target folder text
    QString subDir;      ///< the item's sub-folder below the listed folder
    qint64 autoDate = 0; ///< the Auto Date time in seconds since 1970, 0 for none
    qint32 isDir = 0;    ///< 1 for a folder, 0 for a file
    qint32 itemIndex = 0;
    quint32 counter = 0; ///< items visited by the current run, this one included (0 in the listing)
    const ListItemData* item = nullptr;
    qint32 exifEnabled = 0;
    qint32 loadSugar = 0;
    qint32 loadDate = 0;
};
