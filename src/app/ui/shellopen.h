#pragma once

// Opening a file, folder or address with what the desktop chooses for it. UI thread.

#include "base/result.h"

#include <QString>
#include <QUrl>

#include <functional>

/// Hands a URL to the desktop; true when the desktop took it.
using ShellOpener = std::function<bool(const QUrl& url)>;

/// Replaces how OpenWithShell hands its URL on (tests); an empty opener restores
/// QDesktopServices::openUrl.
void SetShellOpener(ShellOpener opener);

/// Opens `target` with the desktop's opener (QDesktopServices, xdg-open on this desktop): an
/// existing file or folder (a relative path is taken from the current folder), else an address
/// with a scheme ("https://…", "mailto:…") as it stands. The path travels as a file URL, never through a shell
/// command line, so no character of a name is ever run as a command. Fails with a message for an
/// empty text, a path that does not exist, and when the desktop has nothing to open it with.
Result<> OpenWithShell(const QString& target);
