#pragma once

#include <QString>
#include <QStringList>

// Path parts, the program's own location and the two command-line forms "/here:" and "/f ".
// Paths use "/" as separator; the functions work on the last "/" or "." of the text exactly as
// passed, touch no file and may run on any thread. The root "/" plays the part that a drive
// root plays elsewhere.

/// The nine characters a portable file name may not hold, as the program's message names them.
inline constexpr char16_t kRefusedNameChars[] = {u'\\', u'/', u':', u'*', u'?', u'"', u'<', u'>', u'|'};

/// Whether `c` is one of kRefusedNameChars.
constexpr bool IsRefusedNameChar(char16_t c)
{
    for (const char16_t refused : kRefusedNameChars)
        if (c == refused)
            return true;
    return false;
}

/// Full path of the running program's executable ("" when the system cannot tell).
QString GetProgramPath();

/// The program's folder, ending in "/".
QString GetProgramFolder();

/// The program's folder with every symbolic link resolved, ending in "/"; empty when the system
/// cannot tell where the program is.
QString GetModuleFolderCanonical();

/// The folder one level above the program's folder (GetModuleFolderCanonical), ending in "/";
/// "/" for a program in the root.
QString GetModuleFolder();

/// Path of the program's help file: the program's folder, its file name without extension, then
/// ".chm". Callers append "::/" and a topic's file name; the help viewer maps that to the HTML
/// page of the topic.
QString GetHelpFilePath();

/// The folder that holds `path`: the text before the last "/", but "/" for an item in the root;
/// "/" itself stays "/". A text without "/" gives an empty text.
QString GetParentFolder(const QString& path);

/// The text before the last "/", without it ("" for an item in the root, so that
/// parent + "/" + name gives the path back); empty without "/".
QString GetParentPath(const QString& path);

/// The text after the last "/"; empty when the path has no "/".
QString GetFileName(const QString& path);

/// The text after the last "/"; the whole text when the path has no "/".
QString GetLastPathComponent(const QString& path);

/// The text before the last "." of the whole text (the whole text without a dot). Meant for
/// names: in a path the dot may stand in a folder name.
QString StripExtension(const QString& name);

/// The text from the last "." of the whole text on, dot included; empty without a dot.
QString GetExtension(const QString& name);

/// The folder names of the Append Folder Name criterion. `levels` n > 0 joins the last n folder
/// names of `folderPath` (fewer when there are fewer) with `separator`; -n takes only the n-th
/// name from the end (-1 = the folder itself); 0 gives an empty text. The root is no folder
/// name; of a path that does not start at the root ("C:/x", "//server/share") the first piece is
/// its drive or server and is not used either.
QString GetFolderNames(const QString& folderPath, const QString& separator, int levels);

/// The "|"-separated path list after "/here:" (prefix case ignored), or an empty text when the
/// argument does not start with it. Blanks around the argument and double quotes enclosing the
/// argument, the list or a single path are removed; a double quote inside a name stays.
QString ParseHereArgument(const QString& argument);

/// The paths of an argument list in the "/here:" form: "/here:" followed by the paths as separate
/// arguments (as file managers pass them; '"' and '|' are then characters of the names), or one
/// "/here:a|b" argument whose list is split as ParseHereArgument() does, possibly followed by
/// more separate paths. Empty when the first argument is not of that form.
QStringList ParseHereArguments(const QStringList& arguments);

/// For "/f <file>" (case-sensitive, with the blank) the folder of the file ("/" for a file in the
/// root); any other argument is returned without surrounding blanks and enclosing double quotes.
QString ParseFileArgument(const QString& argument);
