#pragma once

// The file list's columns, declared once for the list model and for the recompute, which shows
// the columns its criteria fill. The numbers are Qt model column numbers and the order in which
// the column settings are stored.

/// The columns of the file list, in their stored order.
enum FileListColumn : int
{
    kColumnName = 0,
    kColumnNewName = 1,
    kColumnSubFolder = 2,
    kColumnType = 3,
    kColumnSize = 4,
    kColumnCreated = 5,
    kColumnModified = 6,
    kColumnAccessed = 7,
    kColumnNewLength = 8,
    kColumnTimeTaken = 9,
    kColumnItemDate = 10,
    kColumnAttributes = 11,
    kColumnTrack = 12,
    kColumnLocation = 13,
    kColumnCustom = 14,
    kColumnStatus = 15,
    kFileListColumnCount = 16,
};
