#pragma once

#include <QIcon>

#include <functional>

/// An icon made by `make` the first time it is drawn or measured, not when it is handed to a
/// control: looking an icon up in the icon theme and decoding its images is a good part of a
/// window's start, and many icons (those of menu commands, of controls not yet shown) are not
/// drawn before the window shows. Never null before it is made. UI thread.
QIcon DeferredIcon(std::function<QIcon()> make);
