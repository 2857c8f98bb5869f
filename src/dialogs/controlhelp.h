#pragma once

#include <QString>
#include <QStyle>

class QLabel;
class QWidget;

/// The icon at the top left of the rename questions: the style's `icon` at 32, 48 or 64 pixels
/// for the DPI scale, in a label named `id`.
QLabel* MakeDialogIcon(QWidget* dialog, QStyle::StandardPixmap icon, const QString& id);

/// The F1 help of a dialog's controls: the program's help text numbered like the control that has
/// the focus (its objectName), shown in a small popup at the mouse. Returns the text shown; nothing
/// is shown (and an empty text returned) when no control of `dialog` has the focus.
QString ShowFocusedControlHelp(QWidget* dialog);

/// Shows the program's help text numbered like `control` in the pale yellow help popup at the
/// mouse (an empty popup for a control without one) and returns the text. The popup closes at the
/// next click or key; showing another replaces it.
QString ShowControlHelpPopup(QWidget* control);

/// The help popup shown now; null when none is open.
QLabel* ControlHelpPopup();
