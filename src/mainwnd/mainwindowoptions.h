#pragma once

#include "base/result.h"
#include "engine/renamerun.h"

#include <QString>

class CINIFile;

/// The program's options kept by the main window: read from the settings INI file at start, changed
/// in memory by the option commands and written back at exit. Colours are COLORREF values
/// (0x00BBGGRR), flags 0 or 1. The values the main window keeps outside the record (the current
/// favourite, the rename-pairs path, the size format, the custom column and the sort) travel with it
/// in the same section and are listed at the end. The options a rename run reads are its base, so
/// the window hands them to the run as they stand.
struct MainWindowOptions : RenameRunOptions
{
    // A new settings file numbers duplicates from one; a bare run does not.
    MainWindowOptions() { preventDuplicatesStartFromOne = 1; }

    int colourNewNameOk = 0x008004;
    int colourNewNameInvalid = 0x0000FF;
    int colourActiveCriteria = 0x0045FF;
    int colourNewNameOkDark = 0x55996A;
    int colourNewNameInvalidDark = 0x7DBAD7;
    int colourActiveCriteriaDark = 0x7A2168;
    int highlightNameChanges = 1;
    int highlightNameChangesBold = 0;
    int highlightNameChangesStrike = 0;
    int displayPictureViewer = 0;
    int displayGridlines = 0;
    int groupAffectedFiles = 0;
    int sortFilesFoldersTogether = 0;
    int fullRowSelect = 1;
    int linkFilesByExtension = 0;
    QString linkedExtensions;
    int autoSelectEntries = 0;
    int autoSelectAfterDrop = 1;
    int extractExifData = 0;
    int extractId3Data = 0;
    int extractWindowsProperties = 0;
    int includeSugarJs = 1;
    int includeDateJs = 0;
    int ignoreFolderExtensions = 1;
    int ignoreFileExtensions = 0;
    int logicalSorting = 0;
    int displayIcons = 1;
    int highlightActiveCriteria = 1;
    int autoSaveFavouriteOnExit = 0;
    int storeFavouritePathnames = 0;

    // Kept outside the record, stored beside it.
    QString favouritePath;
    QString renamePairsPath;
    int displayFileSizesAs = 5;
    QString customColumnContent;
    int sortDir = 1;
    int sortColumn = 0;

    bool operator==(const MainWindowOptions&) const = default;
};

/// The section of the settings INI file that holds the options.
inline constexpr const char* kOptionsSection = "首选项";

/// Reads every option from `ini` (a missing file or key gives the default). A linked-extension text
/// that is not a pair "main>linked" with both sides non-empty is dropped together with its switch.
MainWindowOptions ReadMainWindowOptions(const CINIFile& ini);

/// Writes every option to `ini` in the order the program has always written them, in one update.
/// Fails with the reason when the file cannot be written; nothing is half written then.
Result<> WriteMainWindowOptions(CINIFile& ini, const MainWindowOptions& options);

/// Whether `text` is a linked-extension pair: a main and a linked extension joined by ">", both
/// non-empty after trimming.
bool IsLinkedExtensionPair(const QString& text);
