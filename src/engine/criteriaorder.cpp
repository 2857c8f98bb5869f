/*
 * Converts the running order of the criteria between three forms: comma-separated text, a vector
 * of numbers, and labelled lines a user can rearrange. DescribeCriteria writes each number into
 * its label in parentheses, and ExtractParenthesisedParts recovers the order from those
 * parentheses, so the two must agree on the label format. DescribeCriteriaHtml first passes its
 * text through ParseCriteriaOrder, then builds on the same lines.
 */
#include "engine/criteriaorder.h"

#include "engine/enginetr.h"
#include "engine/engineutil.h"
#include "toolkit/textpositions.h"

#include <QRegularExpression>

#include <array>

namespace
{
std::vector<quint32> MakeDefaultOrder()
{
    std::vector<quint32> order;
    for (quint32 n = 1; n <= 11; ++n)
        order.push_back(n);
    return order;
}

// Labels of the order dialog's lines; "%1" receives the number's text.
const std::array<const char*, 12> kCriteriaLabels = {
    "[名称字段]",         "表达式 (%1)", "名称 (%1)",     "替换 (%1)",           "大小写 (%1)", "删除 (%1)",
    "移动/复制部分 (%1)", "添加 (%1)",   "自动日期 (%1)", "附加文件夹名称 (%1)", "编号 (%1)",   "扩展名 (%1)",
};

// Indexes the table unchecked, so number must be 0 to 11. A translation has to keep "(%1)", or the
// line can't be read back.
QString Label(quint32 number)
{
    return Engine::Tr(kCriteriaLabels[number]);
}
} // namespace

const std::vector<quint32> g_CriteriaOrder = MakeDefaultOrder();

bool ParseCriteriaOrder(const QString& text, std::vector<quint32>& order)
{
    order.clear();
    if (!text.isEmpty())
        ParseNumberList(text, QStringLiteral(","), order);
    if (order.size() != 11)
        return false;
    // Twelve slots let a number be its own index. The range test comes before seen[n] and keeps it
    // in bounds; eleven distinct values from 1 to 11 must then be a full permutation.
    std::array<bool, 12> seen{};
    for (const quint32 n : order) {
        if (n < 1 || n > 11 || seen[n])
            return false;
        seen[n] = true;
    }
    return true;
}

QString FormatCriteriaOrder()
{
    QString text;
    for (const quint32 n : g_CriteriaOrder)
        text += QString::number(n) + u',';
    while (text.endsWith(u','))
        text.chop(1);
    return text;
}

void DescribeCriteria(QStringList& lines, const std::vector<quint32>& order)
{
    lines.clear();
    for (const quint32 n : order) {
        const QString number = QString::number(n);
        if (n == 0)
            lines.append(Label(0));
        else if (n <= 11)
            lines.append(Label(n).arg(number));
        else
            lines.append(number);
    }
}

// For "替换 (3)", "[名称字段]", "表达式 (1)" the order becomes 3, 1 and segmentIndex 1, which is also how
// many criteria precede the segment.
void ExtractParenthesisedParts(const QStringList& lines, std::vector<quint32>& order, int& segmentIndex)
{
    order.clear();
    segmentIndex = -1;
    static const QRegularExpression kParenthesised(QStringLiteral("\\((.*)\\)"));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = kParenthesised.match(lines[i]);
        if (match.hasMatch())
            order.push_back(static_cast<quint32>(EngineUtil::ToInt(match.captured(1))));
        else
            segmentIndex = i;
    }
}

QString DescribeCriteriaHtml(const QString& text, int nameSegmentPosition)
{
    std::vector<quint32> order;
    if (!ParseCriteriaOrder(text, order))
        return text;
    QStringList lines;
    DescribeCriteria(lines, order);
    if (lines.size() != 11)
        return text;

    // A criterion counts as moved when a later one has a smaller number: that is what the user
    // changed, so it is what the tip highlights.
    std::array<bool, 11> moved{};
    // With 3,1,2,4,... only 3 is marked: 1 and 2 have nothing smaller after them.
    for (int j = 0; j < 11; ++j)
        for (int k = j + 1; k < 11; ++k)
            if (order[static_cast<size_t>(k)] < order[static_cast<size_t>(j)])
                moved[static_cast<size_t>(j)] = true;

    QString html;
    for (int h = 0; h < 11; ++h) {
        if (h == nameSegmentPosition) {
            const QString segment = Engine::Tr("名称字段");
            // Position 0 is the default place, so the segment is bold only further down.
            html += nameSegmentPosition > 0 ? QStringLiteral("<b>") + segment + QStringLiteral("</b>") : segment;
            html += QStringLiteral("<br>");
        }
        html += moved[static_cast<size_t>(h)] ? QStringLiteral("<b>") + lines[h] + QStringLiteral("</b>") : lines[h];
        if (h != 10)
            html += QStringLiteral("<br>");
    }
    return html;
}
