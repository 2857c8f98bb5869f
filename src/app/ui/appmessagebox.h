#pragma once

#include <QString>

#include <functional>

class QWidget;

/// The program's message box as the layers below the custom controls reach it. The program
/// installs its box once at start; without one (a test, or a library used on its own) the
/// toolkit's standard box is shown. UI thread.
namespace AppMessageBox
{

/// Type flags (button set and icon) and answers, as the program's box reads them.
inline constexpr unsigned kOk = 0x0;
inline constexpr unsigned kIconError = 0x10;
inline constexpr unsigned kIconWarning = 0x30;
inline constexpr unsigned kIconInformation = 0x40;
inline constexpr int kIdOk = 1;

/// Shows `text` with the type flags; returns the button pressed.
using Box = std::function<int(const QString& text, unsigned type)>;

/// Installs the program's box (null: back to the standard box).
void Install(Box box);
/// Whether a box is installed.
bool IsInstalled();
/// Shows `text` in the installed box; without one, in the standard box over `owner` with the
/// product name as caption, the icon of `type` and an OK button.
int Show(QWidget* owner, const QString& text, unsigned type);

} // namespace AppMessageBox
