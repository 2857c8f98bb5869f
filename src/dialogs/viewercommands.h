#pragma once

#include <QString>

class CRenamePairs;
class QWidget;

// What the main window calls to open the viewers of one file and of the imported pairs. Each runs
// its dialog modally over `parent`, under the modal-dialog guard, and returns when it is closed.
// UI thread.

/// The properties command: the properties of whatever is at `path` (no rows when nothing is).
void ShowFileProperties(QWidget* parent, const QString& path);

/// The EXIF command: the EXIF and XMP properties of the picture at `path`; the dialog opens also
/// for a file without them.
void ShowExifProperties(QWidget* parent, const QString& path);

/// The View Imported Rename Pairs command: the pairs held, with their file's path and encoding.
void ViewRenamePairs(QWidget* parent, const CRenamePairs& pairs);
