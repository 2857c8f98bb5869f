/*
 * Returns a script record to the blank state its constructor also starts from, dropping the
 * borrowed item without freeing it.
 */
#include "engine/scriptfileinfo.h"

void ScriptFileInfo::Reset()
{
    name.clear();
    origName.clear();
    folder.clear();
    ext.clear();
    origExt.clear();
    numberText.clear();
    location.clear();
    subDir.clear();
    autoDate = 0;
    isDir = 0;
    itemIndex = 0;
    counter = 0;
    item = nullptr;
    exifEnabled = 0;
    loadSugar = 0;
    loadDate = 0;
}
