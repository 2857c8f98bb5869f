#pragma once

// Window, monitor and font helpers of the user interface. UI thread.

#include "app/processglobals.h"

#include <QRect>
#include <QString>

class QBrush;
class QLineEdit;
class QWidget;

/// The available area (without panels and docks) of the screen that shows most of `window`; the
/// primary screen's when the window has none; an empty rectangle without any screen.
QRect GetMonitorWorkArea(const QWidget* window);
/// Moves a top-level window back onto its screen's work area (KeepRectInRect on its frame) and
/// shrinks it when it is larger. False when it was inside already.
bool KeepWindowOnScreen(QWidget* window);
/// True when a font family of that name is installed; false for an empty name or one longer than
/// 31 characters.
bool IsFontInstalled(const QString& face);
/// The clipboard's text; empty when it holds none.
QString GetClipboardText();
/// Whether access-key underlines are hidden until the keyboard is used: false when the style
/// always shows them (then nothing is to be done), true otherwise (the style hides them itself).
bool ApplyKeyboardCues(QWidget* window);
/// A window's text: the title of a window, the text of a label, button or edit box; empty for
/// none.
QString GetWindowTextString(const QWidget* widget);
/// The data exchange of the sub-folder level box: saving reads the box's text as a decimal number
/// (leading blanks and a sign allowed, digits up to the first other character, 0 without any) into
/// `value`; loading sets the box's text to `value` only when it differs.
void DDX_RecursionLevel(QLineEdit* box, bool save, unsigned& value);

/// What GetSolidObjectColour gives for a brush that is not one solid colour.
inline constexpr ColorRef kNoSolidColour = 0xFFFFFFFF;
/// The colour of a solid brush (0x00BBGGRR); kNoSolidColour for any other pattern (none, hatched,
/// gradient, texture).
ColorRef GetSolidObjectColour(const QBrush& brush);
