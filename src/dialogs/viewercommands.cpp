/*
 * Opens the viewers for file properties, EXIF data and rename pairs. Each function loads its data
 * first and then runs a local dialog under the modal guard.
 */
#include "dialogs/viewercommands.h"

#include "dialogs/modalguard.h"
#include "dialogs/propertiesdlg.h"
#include "dialogs/renamepairsdlg.h"
#include "dialogs/showexifdlg.h"
#include "engine/renamepairs.h"
#include "filelist/filepropertyreader.h"

#include <QApplication>

void ShowFileProperties(QWidget* parent, const QString& path)
{
    std::vector<FileProperty> properties;
    std::map<QString, int> byLabel;
    std::map<QString, int> byName;
    EnumerateFileProperties(path, properties, byLabel, byName);
    // The dialog gets a pointer to the list, which is declared first and so outlives it.
    CPropertiesDlg dialog(&properties, parent);
    RunGuardedModal(dialog);
}

void ShowExifProperties(QWidget* parent, const QString& path)
{
    CShowExifDlg dialog(parent);
    if (dialog.LoadExifRows(path))
        RunGuardedModal(dialog);
}

void ViewRenamePairs(QWidget* parent, const CRenamePairs& pairs)
{
    CRenamePairsDlg dialog(parent);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dialog.SetPairs(pairs.renamePairs, pairs.renamePairsPath, pairs.renamePairsEncoding);
    // Restored before the dialog runs, or the wait cursor would stay for as long as it is open.
    QApplication::restoreOverrideCursor();
    RunGuardedModal(dialog);
}
