#pragma once

#include <QString>

/// Makes outside text (a file name, a path, a pattern, a user's entry) safe to put into the HTML
/// that the labels, the HTML view, the tool-tips and the message box show: "&", "<", ">" and the
/// double quote become their entities, so "a<b>&c" is shown as written and never read as markup.
/// Every caller that builds HTML from text it did not write itself goes through this function.
QString HtmlEscape(const QString& text);
