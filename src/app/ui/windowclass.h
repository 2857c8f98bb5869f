#pragma once

// What kind of control a widget is, by its class. The class names are the toolkit's own, in
// lower case ("qlineedit"); the older names the callers know ("Edit", "RichEdit50W", ...) are
// accepted by the name forms. UI thread.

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
