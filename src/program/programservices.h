#pragma once

#include "session/sessionservices.h"

/// The outside services of the program's rename session: the SpiderMonkey script host, the
/// listing's script conditions and the metadata reader shared by every listing. The cancel
/// source is left to the main window, whose Escape watch reads the keyboard. UI thread only.
SessionServices ProgramSessionServices();
