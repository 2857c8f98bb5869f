#pragma once

#include <QString>

class QWidget;

/// The F1 help of a dialog's controls: the program's help text numbered like the control that has
/// the focus (its objectName), shown in a small popup at the mouse. Returns the text shown; nothing
/// is shown (and an empty text returned) when no control of `dialog` has the focus.
QString ShowFocusedControlHelp(QWidget* dialog);
