#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

// The order in which the eleven reorderable criteria run: 1 RegEx, 2 Name, 3 Replace, 4 Case,
// 5 Remove, 6 Move/Copy Parts, 7 Add, 8 Auto Date, 9 Append Folder Name, 10 Numbering,
// 11 Extension. 0 stands for the name segment in a description list, never in a stored order.

/// The process-wide default order 1, 2, ..., 11; never changed after start-up.
extern const std::vector<quint32> g_CriteriaOrder;

/// Parses an order text such as "3,1,2,4,5,6,7,8,9,10,11" into order (which keeps whatever was
/// parsed). True only when it holds exactly the eleven distinct numbers 1 to 11.
bool ParseCriteriaOrder(const QString& text, std::vector<quint32>& order);

/// The order text of the default order: "1,2,3,4,5,6,7,8,9,10,11".
QString FormatCriteriaOrder();

/// One description line per number of order: "[名称字段]" for 0, the criterion's label such as
/// "替换 (3)" for 1 to 11, the number's text for anything else.
void DescribeCriteria(QStringList& lines, const std::vector<quint32>& order);

/// Reads reordered description lines back: the number in parentheses of every line goes to
/// order; the index of the (last) line without parentheses goes to segmentIndex (-1 for none).
void ExtractParenthesisedParts(const QStringList& lines, std::vector<quint32>& order, int& segmentIndex);

/// HTML description of an order text for the help tip of the order controls: one line per
/// criterion, moved criteria in bold, "名称字段" before the line at the name-segment position.
/// An invalid text is returned unchanged.
QString DescribeCriteriaHtml(const QString& text, int nameSegmentPosition);
