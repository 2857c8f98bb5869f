#pragma once

#include <QString>

class QWidget;

// The placement of a resizable dialog kept between runs: under the settings key's sub-key
// `section`, value "WindowPlacement", as "left,top,right,bottom,show,flags" (show 1 normal,
// 3 maximised; flags 0). UI thread.

/// Writes the window's normal rectangle and whether it is maximised.
void SaveWindowPlacement(const QWidget* window, const QString& section);

/// Applies a stored placement (kept on the screen); false, with the window unchanged, when none
/// is stored or it cannot be read.
bool RestoreWindowPlacement(QWidget* window, const QString& section);
