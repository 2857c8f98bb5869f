#pragma once

// What kind of control a widget is, by its class. The class names are the toolkit's own, in
// lower case ("qlineedit"); the older names the callers know ("Edit", "RichEdit50W", ...) are
// accepted by the name forms. The kinds of window the older names "MfcView", "MfcFrame", ... stand
// for are told by the widget's type: view = item view, frame = main window, MDI frame = main
// window around an MDI area, MDI child = MDI sub-window, mini-dock frame = floating dock, mini
// frame = tool window, splitter = splitter, dialog bar = docked dock, control bar = tool, status
// or menu bar; "MfcWnd" stands for any widget. Names compare without regard to case. UI thread.

#include <QString>

class QObject;

/// The widget's class name in lower case; empty for none.
QString GetWindowClassName(const QObject* widget);
/// True for text-entry controls: line edits, plain and rich text edits (and their subclasses).
bool IsEditControl(const QObject* widget);
/// The same test on a class name: "edit", "richedit", "richedit20w", "richedit50w", "qlineedit",
/// "qtextedit" or "qplaintextedit", in any case.
bool IsEditControl(const QString& className);
/// True for rich text edits.
bool IsRichEditControl(const QObject* widget);
/// True for combo boxes.
bool IsComboBox(const QObject* widget);

/// Both names are not empty and equal.
bool NamesMatch(const QString& first, const QString& second);
/// The widget's class name equals `name`; false for no widget or an empty name.
bool IsClass(const QObject* widget, const QString& name);
/// The widget's class name, in lower case, told apart further: "checklistbox" for a list whose
/// items show check boxes; for a widget of a class that is not a standard control the name of the
/// first kind it has ("mfcview", "mfcframemdi", "mfcframemdichild", "mfcframeminidock",
/// "mfcframemini", "mfcframe", "mfcsplitter", "mfcdialogbar", "afxcontrolbar", tested in that
/// order); else its class name. Empty for none.
QString GetClassEx(const QObject* widget);
/// `name` matches GetClassEx; or `name` is "MfcWnd" and there is a widget; or `name` is a kind
/// name and the widget has that kind.
bool IsClassEx(const QObject* widget, const QString& name);
/// The names match, or `requested` is "MfcFrame" and `className` one of the frame kinds
/// "MfcFrameMDI", "MfcFrameMDIChild", "MfcFrameMiniDock" and "MfcFrameMini".
bool IsFrameClassName(const QString& className, const QString& requested);
/// IsStandardControlClass of the widget's class name.
bool IsStandardControl(const QObject* widget);
/// True for the class names of the standard controls: the toolkit's buttons, labels, edits, combo
/// boxes, lists, scroll bars, tool and status bars, spin boxes, progress bars, sliders, key
/// sequence edits, date and time edits, calendars and tool tips, and the older names of the same
/// controls ("Button", "Static", "Edit", "ComboBox", "ListBox", ... "Shell Embedding").
bool IsStandardControlClass(const QString& className);
/// True for dialogs.
bool IsDialog(const QObject* widget);
/// True for a widget inside another window (not a window of its own).
bool IsChildWindow(const QObject* widget);

/// The kinds of IsCommonDialog.
enum CommonDialogKind : int
{
    kPrintDialogKind = 1,
    kPageSetupDialogKind = 2,
    kFontDialogKind = 3,
    kColourDialogKind = 4,
    kFindReplaceDialogKind = 5, ///< the toolkit has none: always false
    kFileDialogKind = 6,
};
/// True when the widget is the toolkit's dialog of that kind; false for any other kind.
bool IsCommonDialog(const QObject* widget, int kind);

/// Button types of GetButtonType, by the numbers the older button styles give them.
enum ButtonType : int
{
    kNotAButton = -1,
    kPushButtonType = 0,
    kDefaultPushButtonType = 1,
    kAutoCheckBoxType = 3,
    kAutoThreeStateType = 6,
    kGroupBoxType = 7,
    kAutoRadioButtonType = 9,
};
/// The type of a button: push button (default push button when it is the dialog's default), check
/// box (also a checkable push button; three-state when it has a third state), radio button or
/// group box; kNotAButton for anything else.
int GetButtonType(const QObject* widget);

/// How many class names IsStandardControlClass knows; 0 before its first use.
int GetStandardClassCount();
