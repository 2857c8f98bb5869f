// Criteria Auto Date (8), Append Folder Name (9), Numbering (10) and Extension (11).
#include "engine/nameengine.h"

#include "engine/engineutil.h"
#include "toolkit/casemodes.h"
#include "toolkit/pathfunctions.h"
#include "toolkit/timeutilities.h"

#include <QStringBuilder>

#include <algorithm>
#include <cmath>

// Puts generated text into a name (a date, folder names or a number) and rewrites the extension,
// which is handled as a string of its own. The three name methods share one pattern: a mode
// chooses the place, the text is built from the criteria and the row's context, and a separator
// goes between it and the name. Each works on the name as it stands when called, so the order of
// the calls decides which addition ends up outermost.
void CNameEngine::ApplyAutoDate(const NewNameContext& context, QString& name) const
{
    if (m_criteria.autoDateMode == AffixMode::None)
        return;
    // The item date is a fraction of days, so 0.5 / 86400 is half a second: anything closer to
    // zero counts as no date. A date marked invalid still counts as given and goes to the builder
    // with its flag, instead of falling back to autoDateTime.
    const bool itemDateGiven = std::fabs(context.itemDate) > 0.5 / 86400.0 || context.itemDateInvalid != 0;
    // With neither date there is nothing to write, and the separator is left out too.
    if (context.autoDateTime == 0 && !itemDateGiven)
        return;
    const int offset = EngineUtil::ToInt(m_criteria.autoDateOffset);
    const unsigned format = AutoDateFormatNumber(m_criteria.autoDateFormat);
    QString date =
        itemDateGiven
            ? CTimeUtilities::BuildAutoDateTextFromSystemTime(
                  context.itemDate, context.itemDateInvalid != 0, format, m_criteria.autoDateSegments,
                  m_criteria.autoDateCentury != 0, offset, m_criteria.autoDateCustom)
            : CTimeUtilities::BuildAutoDateText(context.autoDateTime, format, m_criteria.autoDateSegments,
                                                m_criteria.autoDateCentury != 0, offset, m_criteria.autoDateCustom);
    QString separator = m_criteria.autoDateSeparator;
    // A custom format may produce a text that begins with "|U" or "|L", which sets the case of the
    // rest and is cut off: "|U5 mar" gives "5 MAR". The mark counts only at the very start and in
    // capitals. The separator is dropped for this format, so any spacing must come from the custom
    // text itself.
    if (m_criteria.autoDateFormat == AutoDateFormat::Custom) {
        if (date.startsWith(u"|U"))
            date = date.mid(2).toUpper();
        else if (date.startsWith(u"|L"))
            date = date.mid(2).toLower();
        separator.clear();
    }
    if (m_criteria.autoDateMode == AffixMode::Prefix)
        name = date + separator + name;
    else if (m_criteria.autoDateMode == AffixMode::Suffix)
        name = name + separator + date;
}

void CNameEngine::ApplyFolderName(const NewNameContext& context, QString& name) const
{
    if (m_criteria.folderNameMode == AffixMode::None)
        return;
    // The same separator is handed to GetFolderNames and then also set between its result and the
    // name.
    const QString text = GetFolderNames(context.folderPath, m_criteria.folderNameSeparator,
                                        EngineUtil::ToInt(m_criteria.folderNameLevels));
    if (m_criteria.folderNameMode == AffixMode::Prefix)
        name = text + m_criteria.folderNameSeparator + name;
    else if (m_criteria.folderNameMode == AffixMode::Suffix)
        name = name + m_criteria.folderNameSeparator + text;
}

void CNameEngine::ApplyNumbering(const NewNameContext& context, QString& name) const
{
    // Each new name is built in one allocation of its final size: growing the name in place
    // reallocates, which costs more than a fresh allocation when a large list is recomputed.
    const QString& separatorText = m_criteria.numberingSeparator;
    QString wrapped;
    // A separator with ":" wraps the number: "(:)" gives "(7)".
    const bool wraps = separatorText.contains(u':');
    if (wraps)
        wrapped = QString(separatorText).replace(u':', context.numberText);
    const QString& number = wraps ? wrapped : context.numberText;
    // In the wrapping case the separator text is already part of the number, so the separator must
    // be empty here or it would appear twice.
    const QStringView separator = wraps ? QStringView() : QStringView(separatorText);
    const NumberingMode mode = m_criteria.numberingMode;
    // The parts may be views of the name itself: the result is a separate string, assigned to the
    // name only after every part has been copied.
    const auto build = [&context](std::initializer_list<QStringView> parts) {
        qsizetype size = 0;
        for (const QStringView part : parts)
            size += part.size();
        // One allocation with room for the extension; cut back to the name, which keeps the room.
        QString text(size + context.extensionSize, Qt::Uninitialized);
        QChar* out = text.data();
        for (const QStringView part : parts)
            out = std::copy(part.begin(), part.end(), out);
        text.truncate(size);
        return text;
    };
    if (mode == NumberingMode::Prefix)
        name = build({number, separator, name});
    else if (mode == NumberingMode::Suffix)
        name = build({name, separator, number});
    else if (mode == NumberingMode::PrefixAndSuffix)
        name = number % separator % name % separator % number;
    // A positive position counts the characters before the number, a negative one those after it.
    // With "photo", separator "-" and number 7, position 2 gives "ph-7-oto" and -2 gives
    // "pho-7-to". Positions past either end are clamped to that end, and 0 inserts nothing.
    if (mode == NumberingMode::Insert) {
        const qint64 p = EngineUtil::ToInt(m_criteria.numberingInsert);
        if (p != 0) {
            const qint64 index = std::clamp<qint64>(p > 0 ? p : name.size() + p, 0, name.size());
            const QStringView view(name);
            name = view.first(index) % separator % number % separator % view.sliced(index);
        }
    }
}

// The extension carries its own dot, so Fixed writes one and Remove clears it along with the text.
// Special keeps the old extension and adds a second: ".jpg" with "bak" becomes ".jpg.bak".
void CNameEngine::ApplyExtension(QString& extension) const
{
    switch (m_criteria.extensionMode) {
    case ExtensionMode::Lower:
        extension = ToLowerFull(std::move(extension));
        break;
    case ExtensionMode::Upper:
        extension = ToUpperFull(std::move(extension));
        break;
    case ExtensionMode::Title:
        extension = TitleCase(std::move(extension));
        break;
    case ExtensionMode::Fixed:
        extension = u'.' + m_criteria.extensionFixed;
        break;
    case ExtensionMode::Special:
        extension = extension + u'.' + m_criteria.extensionFixed;
        break;
    case ExtensionMode::Remove:
        extension.clear();
        break;
    default:
        break;
    }
}
