/*
 * Answers questions about a widget's class in the vocabulary of older window class names, using
 * Qt's run-time type information. There are two kinds of answer: a plain lower-case class name,
 * and a broader kind name taken from an ordered table of tests. GetClassEx walks the table and
 * reports one name, while IsClassEx asks whether one given name fits, so a widget can fit several
 * names but report only one. A set of standard class names, filled on demand, keeps common
 * controls out of the table walk. Functions that take an object accept null and give an empty or
 * negative answer.
 */
#include "app/ui/windowclass.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace
{

/// Filled at the first IsStandardControlClass, so that GetStandardClassCount tells whether it
/// has been asked.
QSet<QString>& StandardClassSet()
{
    static QSet<QString> names;
    return names;
}

void FillStandardClassSet()
{
    // The older names first, then the toolkit's classes that play their parts.
    static const char* const kNames[] = {
        "Button", "Static", "Edit", "ComboBox", "ComboLBox", "ListBox", "ComboBoxEx32", "ScrollBar", "toolbarwindow32",
        "msctls_updown32", "msctls_progress32", "msctls_trackbar32", "msctls_hotkey32", "SHELLDLL_DefView",
        "msctls_statusbar32", "SysAnimate32", "Richedit", "RichEdit20W", "RichEdit50W", "SysDateTimePick32",
        "SysMonthCal32", "ReBarWindow32", "tooltips_class32", "ThumbnailVwExtWnd32", "Internet Explorer_Server",
        "Shell DocObject View", "Shell Embedding",
        // Button
        "QPushButton", "QCheckBox", "QRadioButton", "QToolButton", "QCommandLinkButton", "QGroupBox",
        // Static, Edit, rich edits
        "QLabel", "QLineEdit", "QPlainTextEdit", "QTextEdit", "QTextBrowser",
        // combo boxes, their lists, list boxes
        "QComboBox", "QFontComboBox", "QComboBoxListView", "QListView", "QListWidget",
        // bars, spin boxes, progress, sliders, hot keys
        "QScrollBar", "QToolBar", "QStatusBar", "QSpinBox", "QDoubleSpinBox", "QProgressBar", "QSlider",
        "QKeySequenceEdit",
        // date and time pickers, calendar, tool tips
        "QDateTimeEdit", "QDateEdit", "QTimeEdit", "QCalendarWidget", "QTipLabel"};
    QSet<QString>& names = StandardClassSet();
    // Stored in lower case, and looked up the same way, which makes the test ignore case.
    for (const char* name : kNames)
        names.insert(QString::fromLatin1(name).toLower());
}

const QWidget* AsWidget(const QObject* object)
{
    // Gives null both for a null object and for an object that is not a widget, so callers need
    // one test for the two.
    return qobject_cast<const QWidget*>(object);
}

/// A list whose items show check boxes: its first item has a check state (the flag that lets
/// the user check an item is set on every list-widget item, box or not).
bool IsCheckList(const QObject* object)
{
    const auto* list = qobject_cast<const QListView*>(object);
    const QAbstractItemModel* model = list ? list->model() : nullptr;
    // The row count is tested first because an empty list has no item to ask: such a list is not
    // taken for a check list until it gets one. The root index and model column are those the view
    // itself shows.
    return model && model->rowCount(list->rootIndex()) > 0 &&
           model->index(0, list->modelColumn(), list->rootIndex()).data(Qt::CheckStateRole).isValid();
}

bool IsMdiFrame(const QWidget* widget)
{
    const auto* window = qobject_cast<const QMainWindow*>(widget);
    // The central widget decides: a main window without an MDI area there is a plain frame.
    return window && qobject_cast<const QMdiArea*>(window->centralWidget());
}

bool IsFloatingDock(const QWidget* widget)
{
    const auto* dock = qobject_cast<const QDockWidget*>(widget);
    return dock && dock->isFloating();
}

bool IsToolWindow(const QWidget* widget)
{
    // A floating dock is normally a tool window as well, which is why the table tests for it
    // earlier.
    return widget->isWindow() && widget->windowType() == Qt::Tool;
}

// One row of the table: a kind name and the test for it. The tests may use the widget without
// checking it, so callers rule out null first.
struct Kind
{
    const char* name;
    bool (*has)(const QWidget*);
};

// The order in which GetClassEx tests them.
const Kind kKinds[] = {
    {"MfcView", [](const QWidget* w) { return qobject_cast<const QAbstractItemView*>(w) != nullptr; }},
    {"MfcFrameMDI", IsMdiFrame},
    {"MfcFrameMDIChild", [](const QWidget* w) { return qobject_cast<const QMdiSubWindow*>(w) != nullptr; }},
    {"MfcFrameMiniDock", IsFloatingDock},
    {"MfcFrameMini", IsToolWindow},
    {"MfcFrame", [](const QWidget* w) { return qobject_cast<const QMainWindow*>(w) != nullptr; }},
    {"MfcSplitter", [](const QWidget* w) { return qobject_cast<const QSplitter*>(w) != nullptr; }},
    {"MfcDialogBar", [](const QWidget* w) { return qobject_cast<const QDockWidget*>(w) != nullptr; }},
    {"AfxControlBar",
     [](const QWidget* w) {
         // A kind can span unrelated Qt classes; here any of the three bars will do.
         return qobject_cast<const QToolBar*>(w) || qobject_cast<const QStatusBar*>(w) ||
                qobject_cast<const QMenuBar*>(w);
     }},
};

bool SameName(const QString& first, const char* second)
{
    return first.compare(QLatin1String(second), Qt::CaseInsensitive) == 0;
}

} // namespace

// The name is that of the nearest class with its own meta-object. A subclass declared with
// Q_OBJECT reports its own name, one without it reports its base's.
QString GetWindowClassName(const QObject* widget)
{
    if (!widget)
        return QString();
    return QString::fromLatin1(widget->metaObject()->className()).toLower();
}

// The casts accept derived classes too, so a QTextBrowser counts as an edit control through
// QTextEdit.
bool IsEditControl(const QObject* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget);
}

// With only a name to go by, inheritance is unknown and just the listed names match:
// "qtextbrowser" gives false here, although the object itself passes the other overload.
bool IsEditControl(const QString& className)
{
    static const QStringList kNames = {QStringLiteral("edit"),          QStringLiteral("richedit"),
                                       QStringLiteral("richedit20w"),   QStringLiteral("richedit50w"),
                                       QStringLiteral("qlineedit"),     QStringLiteral("qtextedit"),
                                       QStringLiteral("qplaintextedit")};
    return kNames.contains(className.toLower());
}

bool IsRichEditControl(const QObject* widget)
{
    // A QPlainTextEdit is an edit control but not a rich one.
    return qobject_cast<const QTextEdit*>(widget) != nullptr;
}

bool IsComboBox(const QObject* widget)
{
    return qobject_cast<const QComboBox*>(widget) != nullptr;
}

// Empty names match nothing, not even each other, so a null widget's empty class name cannot equal
// an empty request.
bool NamesMatch(const QString& first, const QString& second)
{
    return !first.isEmpty() && !second.isEmpty() && first.compare(second, Qt::CaseInsensitive) == 0;
}

bool IsClass(const QObject* widget, const QString& name)
{
    return widget && NamesMatch(GetWindowClassName(widget), name);
}

QString GetClassEx(const QObject* widget)
{
    const QString name = GetWindowClassName(widget);
    // List views are settled here and do not reach the table, where the first row would call them
    // "mfcview". Tree and table views do reach it and get that name.
    if (qobject_cast<const QListView*>(widget))
        return IsCheckList(widget) ? QStringLiteral("checklistbox") : name;
    const QWidget* window = AsWidget(widget);
    // A standard control keeps its own name even when a kind fits: a plain QToolBar reports
    // "qtoolbar", while a QMenuBar, which is not in the set, reports "afxcontrolbar".
    if (!window || IsStandardControlClass(name))
        return name;
    // The first fit wins, so narrow kinds must stand before wide ones. A floating dock reports
    // "mfcframeminidock" and a docked one "mfcdialogbar"; with the rows swapped both would report
    // the latter.
    for (const Kind& kind : kKinds)
        if (kind.has(window))
            return QString::fromLatin1(kind.name).toLower();
    return name;
}

// Wider than comparing with GetClassEx alone: the reported name is tried first, then the requested
// kind is tested directly.
bool IsClassEx(const QObject* widget, const QString& name)
{
    if (NamesMatch(name, GetClassEx(widget)))
        return true;
    const QWidget* window = AsWidget(widget);
    if (!window)
        return false;
    // Every widget fits this name, whatever its class.
    if (SameName(name, "MfcWnd"))
        return true;
    // Only the row with the requested name is tested, so table order does not matter here. An MDI
    // main window fits both "MfcFrameMDI" and "MfcFrame", though GetClassEx reports just the
    // first.
    for (const Kind& kind : kKinds)
        if (SameName(name, kind.name))
            return kind.has(window);
    return false;
}

// Works on names alone and in one direction: "MfcFrameMini" satisfies a request for "MfcFrame",
// but "MfcFrame" does not satisfy one for "MfcFrameMini".
bool IsFrameClassName(const QString& className, const QString& requested)
{
    if (NamesMatch(className, requested))
        return true;
    if (!SameName(requested, "MfcFrame"))
        return false;
    for (const char* frame : {"MfcFrameMDI", "MfcFrameMDIChild", "MfcFrameMiniDock", "MfcFrameMini"})
        if (SameName(className, frame))
            return true;
    return false;
}

bool IsStandardControl(const QObject* widget)
{
    return widget && IsStandardControlClass(GetWindowClassName(widget));
}

bool IsStandardControlClass(const QString& className)
{
    // An empty set means nobody has asked yet. The filling leaves it non-empty, so it happens
    // once.
    if (StandardClassSet().isEmpty())
        FillStandardClassSet();
    return StandardClassSet().contains(className.toLower());
}

bool IsDialog(const QObject* widget)
{
    return qobject_cast<const QDialog*>(widget) != nullptr;
}

bool IsChildWindow(const QObject* widget)
{
    const QWidget* window = AsWidget(widget);
    // A dialog that has a parent is still a window of its own in Qt, so it gives false here.
    return window && !window->isWindow();
}

bool IsCommonDialog(const QObject* widget, int kind)
{
    // Also turns away null, which the inherits() calls below rely on.
    if (!IsDialog(widget))
        return false;
    switch (kind) {
    case kPrintDialogKind:
        // By name: the print support library is not linked for a test of its class.
        return widget->inherits("QPrintDialog");
    case kPageSetupDialogKind:
        return widget->inherits("QPageSetupDialog");
    case kFontDialogKind:
        return qobject_cast<const QFontDialog*>(widget) != nullptr;
    case kColourDialogKind:
        return qobject_cast<const QColorDialog*>(widget) != nullptr;
    case kFileDialogKind:
        return qobject_cast<const QFileDialog*>(widget) != nullptr;
    default:
        return false;
    }
}

int GetButtonType(const QObject* widget)
{
    if (const auto* push = qobject_cast<const QPushButton*>(widget)) {
        // Checkable is tested before default, so a checkable default button is reported as a check
        // box.
        if (push->isCheckable())
            return kAutoCheckBoxType;
        return push->isDefault() ? kDefaultPushButtonType : kPushButtonType;
    }
    if (const auto* check = qobject_cast<const QCheckBox*>(widget))
        return check->isTristate() ? kAutoThreeStateType : kAutoCheckBoxType;
    if (qobject_cast<const QRadioButton*>(widget))
        return kAutoRadioButtonType;
    if (qobject_cast<const QToolButton*>(widget))
        return kPushButtonType;
    if (qobject_cast<const QGroupBox*>(widget))
        return kGroupBoxType;
    return kNotAButton;
}

// Stays 0 until the first class lookup, as reading the count does not fill the set.
int GetStandardClassCount()
{
    return int(StandardClassSet().size());
}
