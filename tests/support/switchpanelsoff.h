#pragma once

#include "engine/criteria.h"

/// Switches every panel of `c` off (a new criteria value has them all on), so that a test or a
/// benchmark turns on only what it is about.
inline void SwitchPanelsOff(KorvaneCriteria& c)
{
    c.regexEnabled = c.nameEnabled = c.replaceEnabled = c.caseEnabled = c.removeEnabled = 0;
    c.moveCopyEnabled = c.addEnabled = c.autoDateEnabled = c.folderNameEnabled = c.numberingEnabled = 0;
    c.extensionEnabled = c.nameSegmentEnabled = 0;
}
