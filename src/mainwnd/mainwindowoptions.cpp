/*
 * Moves the main window's options between the section of the settings INI file and a
 * MainWindowOptions record. One table pairs each key with a field and drives both directions:
 * reading walks it row by row, while writing first rearranges it into the file's order and then
 * writes all the keys inside one update. The type of the field chooses the integer or the text
 * call, so a new option needs a field and a table row but no code of its own. Reading also checks
 * the linked-extension text, so its switch never comes back on without a valid pair.
 */
#include "mainwnd/mainwindowoptions.h"

#include "app/inifile.h"

#include <variant>

namespace
{

using IntField = int MainWindowOptions::*;
using TextField = QString MainWindowOptions::*;

/// One key of the section: its name and the field it fills. The defaults are the fields' own.
struct OptionKey
{
    const char* key;
    // A pointer to member names a field without naming a record, so one constant table serves
    // every MainWindowOptions. The alternative it holds decides between ReadInt and ReadString,
    // and between WriteInt and WriteString.
    std::variant<IntField, TextField> field;
};

// Read order. The write order differs in two places only (see kWriteOrder).
const OptionKey kReadOrder[] = {
    {"Favourite Path", &MainWindowOptions::favouritePath},
    {"Rename Pairs Path", &MainWindowOptions::renamePairsPath},
    {"Auto Save Favourite On Exit", &MainWindowOptions::autoSaveFavouriteOnExit},
    {"Store Favourite Pathnames", &MainWindowOptions::storeFavouritePathnames},
    {"Display Icons", &MainWindowOptions::displayIcons},
    {"Highlight Active Criteria", &MainWindowOptions::highlightActiveCriteria},
    {"Display Warning Message", &MainWindowOptions::displayWarningMessage},
    {"Display Confirmation Message", &MainWindowOptions::displayConfirmationMessage},
    {"Confirm Each Renaming Operation", &MainWindowOptions::confirmEachOperation},
    {"Display Gridlines", &MainWindowOptions::displayGridlines},
    {"Display Picture Viewer", &MainWindowOptions::displayPictureViewer},
    {"Group Affected Files", &MainWindowOptions::groupAffectedFiles},
    {"Sort FF Together", &MainWindowOptions::sortFilesFoldersTogether},
    {"Full Row Select", &MainWindowOptions::fullRowSelect},
    {"Overwrite Target Files", &MainWindowOptions::overwriteTargetFiles},
    {"Skip Renaming If File Name Already Exists", &MainWindowOptions::skipIfExists},
    {"Log Activity", &MainWindowOptions::logActivity},
    {"Display Filesizes As", &MainWindowOptions::displayFileSizesAs},
    {"Prevent Duplicates", &MainWindowOptions::preventDuplicates},
    {"Prevent Duplicates Format", &MainWindowOptions::preventDuplicatesFormat},
    {"Prevent Duplicates Start From One", &MainWindowOptions::preventDuplicatesStartFromOne},
    {"Prevent Duplicates Across Folders", &MainWindowOptions::preventDuplicatesAcrossFolders},
    {"Link Files by Extension", &MainWindowOptions::linkFilesByExtension},
    {"Linked Extensions", &MainWindowOptions::linkedExtensions},
    {"Reverse Order", &MainWindowOptions::reverseOrder},
    {"Retain Autonumber", &MainWindowOptions::retainAutonumber},
    {"Extract Exif Data", &MainWindowOptions::extractExifData},
    {"Extract ID3 Data", &MainWindowOptions::extractId3Data},
    {"Extract Windows File Properties", &MainWindowOptions::extractWindowsProperties},
    {"Auto Select Entries", &MainWindowOptions::autoSelectEntries},
    {"Auto Select Entries After Drag and Drop", &MainWindowOptions::autoSelectAfterDrop},
    {"Ignore Folder Extensions", &MainWindowOptions::ignoreFolderExtensions},
    {"Ignore File Extensions", &MainWindowOptions::ignoreFileExtensions},
    {"Logical Sorting", &MainWindowOptions::logicalSorting},
    {"Colour New Name OK", &MainWindowOptions::colourNewNameOk},
    {"Colour New Name Invalid", &MainWindowOptions::colourNewNameInvalid},
    {"Colour Active Criteria", &MainWindowOptions::colourActiveCriteria},
    {"Colour New Name OK - Dark Mode", &MainWindowOptions::colourNewNameOkDark},
    {"Colour New Name Invalid - Dark Mode", &MainWindowOptions::colourNewNameInvalidDark},
    {"Colour Active Criteria - Dark Mode", &MainWindowOptions::colourActiveCriteriaDark},
    {"Highlight Name Changes", &MainWindowOptions::highlightNameChanges},
    {"Highlight Name Changes - Use Bold", &MainWindowOptions::highlightNameChangesBold},
    {"Highlight Name Changes - Use Strikethrough", &MainWindowOptions::highlightNameChangesStrike},
    {"Include sugar.js", &MainWindowOptions::includeSugarJs},
    {"Include date.js", &MainWindowOptions::includeDateJs},
    {"Allow Folder Creation During Renaming", &MainWindowOptions::allowFolderCreation},
    {"Custom Column Content", &MainWindowOptions::customColumnContent},
    {"Sort Dir", &MainWindowOptions::sortDir},
    {"Sort Column", &MainWindowOptions::sortColumn},
};

QString Key(const OptionKey& entry)
{
    return QString::fromUtf8(entry.key);
}

} // namespace

// The first ">" divides the text: "jpg>xmp" passes, "jpg>" fails on its empty second side, and
// "a>b>c" passes with "b>c" as the linked part. Without a ">" indexOf gives -1 and the first test
// already answers false.
bool IsLinkedExtensionPair(const QString& text)
{
    const qsizetype separator = text.indexOf(u'>');
    return separator >= 0 && !text.left(separator).trimmed().isEmpty() && !text.mid(separator + 1).trimmed().isEmpty();
}

MainWindowOptions ReadMainWindowOptions(const CINIFile& ini)
{
    MainWindowOptions options;
    const QString section = QString::fromUtf8(kOptionsSection);
    for (const OptionKey& entry : kReadOrder) {
        // The fallback handed over is the value the field got at construction, for example 5 for
        // displayFileSizesAs, so the defaults stand in the struct alone.
        if (const IntField* field = std::get_if<IntField>(&entry.field))
            options.*(*field) = ini.ReadInt(section, Key(entry), options.*(*field));
        else {
            const TextField text = std::get<TextField>(entry.field);
            options.*text = ini.ReadString(section, Key(entry), options.*text);
        }
    }
    // The empty default is no pair either: a stored switch of 1 without a linked-extension text is
    // read as 0.
    if (!IsLinkedExtensionPair(options.linkedExtensions)) {
        options.linkedExtensions.clear();
        options.linkFilesByExtension = 0;
    }
    return options;
}

Result<> WriteMainWindowOptions(CINIFile& ini, const MainWindowOptions& options)
{
    // The program has always written "Display Filesizes As" right after "Reverse Order", and "Sort
    // Column" before "Sort Dir"; a new file keeps that order.
    std::vector<const OptionKey*> order;
    // Both rows are held back by their key text and put in later. The table must therefore contain
    // "Sort Dir" and have "Display Filesizes As" above "Reverse Order"; otherwise a null pointer
    // would enter the order and be dereferenced by the write loop.
    const OptionKey* fileSizes = nullptr;
    const OptionKey* sortDir = nullptr;
    for (const OptionKey& entry : kReadOrder) {
        const QString key = Key(entry);
        if (key == QLatin1String("Display Filesizes As")) {
            fileSizes = &entry;
            continue;
        }
        if (key == QLatin1String("Sort Dir")) {
            sortDir = &entry;
            continue;
        }
        order.push_back(&entry);
        if (key == QLatin1String("Reverse Order"))
            order.push_back(fileSizes);
    }
    // Added after the loop, "Sort Dir" comes last: the table ends with "Sort Dir", "Sort Column",
    // the written order with "Sort Column", "Sort Dir".
    order.push_back(sortDir);

    const QString section = QString::fromUtf8(kOptionsSection);
    ini.CreateUnicodeFile();
    ini.BeginUpdate();
    for (const OptionKey* entry : order) {
        Result<> written = Result<>::Success();
        if (const IntField* field = std::get_if<IntField>(&entry->field))
            written = ini.WriteInt(section, Key(*entry), options.*(*field));
        else
            written = ini.WriteString(section, Key(*entry), options.*std::get<TextField>(entry->field));
        // The first failed write cancels the whole update and its result goes to the caller; the
        // keys after it are not tried.
        if (!written) {
            ini.CancelUpdate();
            return written;
        }
    }
    return ini.EndUpdate();
}
