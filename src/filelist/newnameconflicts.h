#pragma once

#include "engine/worklist.h"

#include <vector>

class CFileListModel;

/// What the preview knows the rename run would refuse, over the whole list.
struct NewNameConflicts
{
    /// The rows, in ascending order, that are renamed or moved to a path that another row has too,
    /// as its new path or as the path it keeps.
    std::vector<int> duplicate;
    int duplicates = 0; ///< rows in `duplicate`
    int tooLong = 0;    ///< rows whose new name is longer than a file name may be
};

/// Finds the rows of `model` that end at the same path, in one pass with a hash over every row's
/// path after the run (its target folder and new name where it changes, else where it is). Letter
/// case counts where `ignoresCase` says the folder's file system tells it apart. With
/// `findDuplicates` false (the run numbers duplicates itself) only the long names are counted. The
/// long names and whether any row moves come from the model's counts: when no row moves, no row is
/// read. UI thread.
NewNameConflicts FindNewNameConflicts(const CFileListModel& model, bool findDuplicates,
                                      const CaseRule& ignoresCase = FileSystemCaseRule());
