/*
 * Builds the table of preference questions and reads and writes their values in the current user's
 * settings. Each built-in row is written as a JSON descriptor and parsed back, which gives it
 * value lists of equal length, and the index then maps its key to its row. Reading and writing
 * look the key up in that index first, so BuildPreferenceTable has to run before them; until then
 * reads give 0 and writes fail. The table supplies defaults and limits, while the stored values
 * are fetched anew at each read.
 */
#include "app/preferences.h"

#include "app/jsonvalue.h"
#include "app/syregkey.h"
#include "platform/settingsstore.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

std::vector<CSYQuestion> PreferenceTable;
QHash<QString, int> PreferenceIndex;

namespace
{

QString PreferencesKeyPath()
{
    return GetSettingsKeyPath() + QStringLiteral("\\Preferences");
}

int TruncateToInt(double number)
{
    // Truncation toward zero like the stored tables always had; out-of-range and NaN values are
    // clamped instead of being undefined.
    if (std::isnan(number))
        return 0;
    // Both limits are exact as doubles, so the cast below sees only numbers that fit: 2.9 gives 2,
    // -2.9 gives -2, and 3000000000 stops at 2147483647.
    if (number >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (number <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return int(number);
}

// Writes the two lists under the member names that ParseQuestionDescriptor looks for; a name
// changed on one side only would turn each row into "Value Missing".
QString QuestionDescriptor(const QStringList& texts, const std::vector<int>& values)
{
    JsonValue::ArrayList textList;
    for (const QString& text : texts)
        textList.push_back(std::make_unique<JsonValue>(text));
    JsonValue::ArrayList valueList;
    for (const int value : values)
        valueList.push_back(std::make_unique<JsonValue>(value));
    JsonValue::ObjectMap members;
    members[QStringLiteral("value_descriptions")] = std::make_unique<JsonValue>(std::move(textList));
    members[QStringLiteral("values")] = std::make_unique<JsonValue>(std::move(valueList));
    return JsonValue(std::move(members)).WriteText();
}

} // namespace

CSYQuestion ParseQuestionDescriptor(const QString& text, const QString& key, const QString& descriptor, bool header)
{
    CSYQuestion question;
    question.text = text;
    question.key = header ? QString() : key;
    question.header = header;
    // This return has to come before the filling below, which would give an empty descriptor the
    // text "Value Missing" and a 0.
    if (descriptor.isEmpty())
        return question;
    const auto parsed = ParseJson(descriptor);
    if (parsed && parsed->IsObject()) {
        const JsonValue* texts = parsed->Get(QStringLiteral("value_descriptions"));
        if (texts && texts->IsArray()) {
            // The element is written back as JSON, so a text comes with its surrounding quotes;
            // every quote character is removed, and a number or other element stays as its JSON
            // text.
            for (const auto& element : texts->AsArray())
                question.valueTexts.append(WriteJson(element.get()).remove(u'"'));
        }
        const JsonValue* values = parsed->Get(QStringLiteral("values"));
        if (values && values->IsArray()) {
            // A value that is not a number counts as 0.
            for (const auto& element : values->AsArray())
                question.values.push_back(element->IsNumber() ? TruncateToInt(element->AsNumber()) : 0);
        }
    }
    // The order matters: one text is guaranteed first, then the shorter list is filled up. Three
    // texts with the values {1} end with {1, 0, 0}; no texts with {5, 6} end with "Value Missing"
    // and "Missing".
    if (question.valueTexts.isEmpty())
        question.valueTexts.append(QStringLiteral("Value Missing"));
    while (question.values.size() < std::size_t(question.valueTexts.size()))
        question.values.push_back(0);
    while (std::size_t(question.valueTexts.size()) < question.values.size())
        question.valueTexts.append(QStringLiteral("Missing"));
    return question;
}

void BuildPreferenceTable()
{
    // Rows are appended below, so a second call without this would show each question twice.
    ClearPreferenceTable();
    // A null key marks a section header. The first number of a row is its default, so {1, 0} for
    // kvn.themes means 1 until something is stored.
    const struct
    {
        const char16_t* key;
        const char16_t* text;
        QStringList texts;
        std::vector<int> values;
    } rows[] = {
        {nullptr, u"常规", {}, {}},
        {u"kvn.allow_multi_instance",
         u"允许 Korvane 的多个实例同时运行",
         {QStringLiteral("No"), QStringLiteral("Yes")},
         {0, 1}},
        {u"kvn.filelist_enter",
         u"当在文件列表中的项目上按下 Enter 键时",
         {QStringLiteral("Open with default app"), QStringLiteral("Enter the rename edit mode")},
         {0, 1}},
        {nullptr, u"显示", {}, {}},
        {u"kvn.darkmode",
         u"深色模式",
         {QStringLiteral("Same as Windows"), QStringLiteral("Yes"), QStringLiteral("No")},
         {0, 1, 2}},
        {u"kvn.themes", u"应用 Windows 主题", {QStringLiteral("Yes"), QStringLiteral("No")}, {1, 0}},
        {u"kvn.view_logo", u"主窗口上的 Korvane 徽标", {QStringLiteral("Show"), QStringLiteral("Hide")}, {0, 1}},
        {u"kvn.view_logo.type",
         u"Korvane 徽标类型",
         {QStringLiteral("Default"), QStringLiteral("Custom (kvn.bmp, kvn.png or kvn.svg)")},
         {0, 1}},
        {nullptr, u"更新", {}, {}},
        {u"kvn.update_check_ask", u"每 30 天检查一次程序更新", {QStringLiteral("Yes"), QStringLiteral("No")}, {1, 0}},
    };
    for (const auto& row : rows) {
        const bool header = row.key == nullptr;
        const QString text = QString::fromUtf16(row.text);
        // A header's descriptor holds its own title, so its one value text is the title in its
        // JSON-escaped form (never shown).
        const QString descriptor = header ? QuestionDescriptor({text}, {0}) : QuestionDescriptor(row.texts, row.values);
        PreferenceTable.push_back(
            ParseQuestionDescriptor(text, header ? QString() : QString::fromUtf16(row.key), descriptor, header));
        // Headers stay out of the index but still take up a row: the first header is row 0, so
        // kvn.allow_multi_instance maps to row 1.
        if (!header)
            PreferenceIndex.insert(PreferenceTable.back().key, int(PreferenceTable.size()) - 1);
    }
}

void ClearPreferenceTable()
{
    PreferenceIndex.clear();
    PreferenceTable.clear();
}

quint32 ReadPreference(const QString& key)
{
    const auto it = PreferenceIndex.constFind(key);
    if (it == PreferenceIndex.constEnd())
        return 0;
    CSYRegKey regKey;
    // The result is not needed here: when the key cannot be opened, the read below has to fail too
    // and the default is used.
    regKey.Create(RegRoot::CurrentUser, PreferencesKeyPath());
    int value = 0;
    // A stored negative number wraps in the unsigned result: -1 comes back as 4294967295.
    if (regKey.ReadDword(key, value) == kRegSuccess)
        return quint32(value);
    const int row = it.value();
    if (row < 0 || std::size_t(row) >= PreferenceTable.size() || PreferenceTable[std::size_t(row)].values.empty())
        return 0;
    return quint32(PreferenceTable[std::size_t(row)].values.front());
}

Result<> WritePreference(const QString& key, int value)
{
    const auto it = PreferenceIndex.constFind(key);
    if (it == PreferenceIndex.constEnd())
        return Result<>::Fail(QCoreApplication::translate("Preferences", "“%1”不是首选项。").arg(key));
    const CSYQuestion& question = PreferenceTable[std::size_t(it.value())];
    // The value is compared with the number of values, not with the values themselves, so a row's
    // numbers must be 0 to n - 1 in some order. For kvn.darkmode 0, 1 and 2 pass and 3 is refused.
    if (value < 0 || std::size_t(value) >= question.values.size()) {
        return Result<>::Fail(QCoreApplication::translate("Preferences", "%1 不是“%2”的有效值。").arg(value).arg(key));
    }
    CSYRegKey regKey;
    long result = regKey.Create(RegRoot::CurrentUser, PreferencesKeyPath());
    // The value is written only once the key is open; a failure of either step leaves its code in
    // the result and takes the same error path below.
    if (result == kRegSuccess)
        result = regKey.WriteDword(key, value);
    if (result != kRegSuccess) {
        return Result<>::Fail(regKey.ErrorMessage(),
                              Platform::SettingsFilePath(Platform::SettingsScope::User, PreferencesKeyPath()));
    }
    return {};
}

void VectorToStringArray(const QStringList& texts, QStringList& array)
{
    array.clear();
    for (const QString& text : texts)
        array.append(text);
}

void VectorToDWordArray(const std::vector<int>& numbers, std::vector<quint32>& array)
{
    // The old content goes first, so the array ends with exactly the given numbers in their order;
    // a negative one wraps to its unsigned form.
    array.clear();
    for (const int number : numbers)
        array.push_back(quint32(number));
}
