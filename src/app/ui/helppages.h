#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

#include <functional>

class QUrl;

// The program's help: HTML pages built into the program (resource folder ":/help"). A topic is
// opened by copying the pages into a folder of the user's cache (so that the browser can follow
// the links between them) and handing the topic's page to the desktop's browser. Topics are named
// as the windows name them: "::/name.htm" or "name.htm", case ignored, optionally with "#anchor".
// UI thread.

/// Opens a page's URL; true when the desktop took it.
using HelpPageOpener = std::function<bool(const QUrl& page)>;

/// Replaces how a page is opened (tests); an empty opener restores QDesktopServices::openUrl.
void SetHelpPageOpener(HelpPageOpener opener);

/// Replaces the folder the pages are copied to; empty restores the default, the user's cache
/// folder + "/help".
void SetHelpCacheFolder(const QString& folder);
/// The folder the pages are copied to.
QString HelpCacheFolder();

/// The file names of every page the program carries, sorted.
QStringList HelpPageNames();

/// The file name of the page of `topic` ("::/name.htm", "name.htm", case ignored, an "#anchor"
/// ignored); empty when the program has no page of that name.
QString FindHelpPage(const QString& topic);

/// Opens `topic` in the desktop's browser. Fails with a message for the user when the program has
/// no page for it, when the pages cannot be copied to the cache folder, or when the desktop could
/// not open it.
Result<> OpenHelpPage(const QString& topic);

/// The topic of a help context id (the number a window's help button carries): 0 gives the table
/// of contents, a dialog's template number the page of that dialog; empty for a number the help
/// has no page for.
QString HelpTopicForContext(unsigned contextId);

/// Opens the page of a help context id (HelpTopicForContext). Fails with a message for the user
/// when the help has no page for it, or as OpenHelpPage fails.
Result<> OpenHelpContext(unsigned contextId);

/// Opens the table of contents of the help.
Result<> OpenHelpContents();

/// The topic of the table of contents.
inline constexpr char kHelpContentsTopic[] = "::/index.htm";
