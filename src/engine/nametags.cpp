// Name tags of the criteria texts: row metadata, "<clip>", "<removed>" and property tags.
#include "engine/nameengine.h"

#include "engine/engineutil.h"
#include "toolkit/pathfunctions.h"
#include "toolkit/timeutilities.h"

void ExpandRemovedTag(QString& text, const QString& removedText)
{
    static const QString kTag = QStringLiteral("<removed>");
    if (removedText.contains(kTag))
        return;
    text.replace(kTag, removedText);
}

void ExpandClipboardTag(QString& text, IClipboardText* clipboard)
{
    static const QString kTag = QStringLiteral("<clip>");
    // Most texts hold no tag at all; a search for one character is far cheaper than one for the tag.
    if (!text.contains(u'<'))
        return;
    // One pass replaces every tag present, but the joined text can form a new one: with an empty
    // clipboard "<cl<clip>ip>" becomes "<clip>", which the next pass removes.
    while (text.contains(kTag)) {
        const QString clip = clipboard != nullptr ? clipboard->ClipboardText() : QString();
        text.replace(kTag, clip);
        // A clipboard text that holds the tag itself would be expanded without end: it is put in
        // once and its tags stay.
        if (clip.contains(kTag))
            break;
    }
}

void CNameEngine::ExpandClipboardTag(QString& text)
{
    ::ExpandClipboardTag(text, m_clipboard);
}

// Works in a fixed order: percent tags, then "<removed>", "<clip>" and the property tags. Text put
// in by an earlier step is therefore open to the later ones, so a property tag in the clipboard
// text is expanded too.
QString CNameEngine::ExpandNameTags(const QString& text, int row, const QString& removedText)
{
    if (text.isEmpty())
        return text;
    QString result = text;
    const bool needFields = result.contains(u'%');
    // The row's fields are asked for only when the text holds a percent sign; without rows they
    // stay at their defaults.
    const ItemTagFields fields = needFields && m_rows != nullptr ? m_rows->GetItemTagFields(row) : ItemTagFields();
    if (needFields) {
        const bool exif = m_options.extractExifData != 0;
        const std::pair<const char*, const QString*> exifTags[] = {
            {"%a", &fields.exifAperture},    {"%c", &fields.exifUserComment},   {"%e", &fields.exifShutterSpeed},
            {"%f", &fields.exifFocalLength}, {"%xb", &fields.exifExposureBias}, {"%ma", &fields.exifMake},
            {"%mo", &fields.exifModel}};
        // With the option off the tags are erased, not left in the name. The id3 tags below follow
        // the same rule.
        for (const auto& [tag, value] : exifTags)
            result.replace(QLatin1String(tag), exif ? *value : QString());
        const bool id3 = m_options.extractId3Data != 0;
        // Padded to two digits: track 7 gives "07", track 12 gives "12".
        const QString track = QStringLiteral("%1").arg(fields.id3Track, 2, 10, QLatin1Char('0'));
        const std::pair<const char*, const QString*> id3Tags[] = {
            {"%r", &fields.id3Artist}, {"%l", &fields.id3Album}, {"%t", &fields.id3Title}, {"%k", &track}};
        for (const auto& [tag, value] : id3Tags)
            result.replace(QLatin1String(tag), id3 ? *value : QString());
        if (result.contains(QLatin1String("%z")))
            result.replace(QLatin1String("%z"), m_rows != nullptr ? m_rows->GetItemSizeText(row) : QString());
    }
    if (result.contains(u'<')) {
        // With nothing removed the tag stays for now; ExpandTag then deletes it, as it does with a
        // tag that has no group in parentheses.
        if (!removedText.isEmpty())
            ExpandRemovedTag(result, removedText);
        ExpandClipboardTag(result);
        if (!result.isEmpty())
            result =
                ExpandTag(result, row, m_options.extractWindowsProperties != 0, m_options.extractExifData != 0, true);
    }
    return result;
}

namespace
{
// "#" keeps the leading whole number of the value (digits and blanks only, up to the first blank).
QString NumberForm(const QString& value)
{
    // Blanks survive so that the first number can be told from the next: "1024 x 768" keeps "1024"
    // and "768" apart and gives 1024. Skipping empty sections lets a value start with blanks.
    QString kept;
    for (const QChar c : value)
        if (c.isDigit() || c == u' ')
            kept += c;
    return QString::number(EngineUtil::ToInt(kept.section(u' ', 0, 0, QString::SectionSkipEmpty)));
}

void ReplaceInvalidCharacters(QString& value)
{
    // Looping by reference detaches the string first, so a value still shared with a property
    // table does not change there.
    for (QChar& c : value)
        if (IsRefusedNameChar(c.unicode()))
            c = u'-';
}
} // namespace

QString CNameEngine::ExpandTag(const QString& text, int row, bool readWindowsProperties, bool readExif,
                               bool replaceInvalidCharacters)
{
    // The scan walks the untouched text while replacements go into result, so the scan positions
    // hold whatever the length of a value.
    QString result = text;
    const QString path = m_rows != nullptr ? m_rows->GetItemPath(row) : QString();
    // Each source is read on the first group that needs it and at most once per call. The failed
    // flags keep a file that could not be read from being tried again for every further group.
    bool exifRead = false;
    bool exifFailed = false;
    QHash<QString, QString> exif;
    bool propertiesRead = false;
    bool propertiesFailed = false;
    QHash<QString, QString> byCanonicalName;
    QHash<QString, QString> byLabel;

    qsizetype scan = 0;
    for (;;) {
        const qsizetype open = text.indexOf(u'<', scan);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        const QString body = text.mid(open + 1, close - open - 1);
        // An empty "<>" ends the scan, so no tag behind it is looked up.
        if (body.isEmpty())
            break;
        scan = close + 1;

        // Text around the groups is kept: with a Make of "Abc", the body "by (exif:Make)" becomes
        // "by Abc".
        QString filled = body;
        bool anyGroup = false;
        bool allFound = true;
        qsizetype groupScan = 0;
        for (;;) {
            const qsizetype groupOpen = body.indexOf(u'(', groupScan);
            if (groupOpen < 0)
                break;
            const qsizetype groupClose = body.indexOf(u')', groupOpen + 1);
            if (groupClose < 0)
                break;
            groupScan = groupClose + 1;
            anyGroup = true;
            // Keeps the parentheses and the "#" or "$" mark, because this is the exact piece
            // replaced in filled; key loses them for the lookup.
            const QString written = body.mid(groupOpen, groupClose - groupOpen + 1);
            QString key = body.mid(groupOpen + 1, groupClose - groupOpen - 1);
            const bool numberForm = key.startsWith(u'#');
            const bool dateForm = key.startsWith(u'$');
            if (numberForm || dateForm)
                key.remove(0, 1);

            QString value;
            bool found = false;
            const bool isExifKey = key.startsWith(QLatin1String("exif:"), Qt::CaseInsensitive);
            if (isExifKey) {
                if (readExif && !exifRead && !exifFailed && m_metadata != nullptr) {
                    exifRead = m_metadata->ReadExifProperties(path, exif);
                    exifFailed = !exifRead;
                }
                if (exifRead) {
                    // A QHash finds only the exact spelling, so the entries are compared one by
                    // one to ignore case.
                    for (auto it = exif.cbegin(); it != exif.cend(); ++it) {
                        if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
                            value = it.value();
                            found = true;
                            break;
                        }
                    }
                }
            } else if (key.startsWith(QLatin1String("hash:"), Qt::CaseInsensitive)) {
                // A result of 0 means success here. Hash groups depend on neither read option, and
                // each one asks the metadata source anew.
                if (m_metadata != nullptr)
                    found = m_metadata->GetFileHashProperty(path, key.toLower(), value) == 0;
            } else {
                if (readWindowsProperties && !propertiesRead && !propertiesFailed && m_metadata != nullptr) {
                    propertiesRead = m_metadata->EnumerateFileProperties(path, byCanonicalName, byLabel);
                    propertiesFailed = !propertiesRead;
                }
                if (propertiesRead) {
                    // Canonical names win over labels, and both must match in case, unlike the
                    // exif keys.
                    if (const auto it = byCanonicalName.constFind(key); it != byCanonicalName.cend()) {
                        value = it.value();
                        found = true;
                    } else if (const auto label = byLabel.constFind(key); label != byLabel.cend()) {
                        value = label.value();
                        found = true;
                    }
                }
            }
            // One group without a value drops the whole tag, including its plain text and the
            // groups already filled.
            if (!found) {
                allFound = false;
                break;
            }

            if (numberForm) {
                value = NumberForm(value);
            } else if (dateForm) {
                QString dateText = value;
                // Turns "2024:05:17 10:00:00" into "2024/05/17 10:00:00" for the date parser. The
                // size check keeps index 7 inside the text.
                if (isExifKey && dateText.size() > 7) {
                    dateText[4] = u'/';
                    dateText[7] = u'/';
                }
                // The date is written in the Auto Date format of the criteria. A value that does
                // not parse as a date goes in as it was read.
                if (const std::optional<double> oleDate = CTimeUtilities::ParseLocaleDate(dateText))
                    value = CTimeUtilities::BuildAutoDateTextFromSystemTime(
                        *oleDate, false, AutoDateFormatNumber(m_criteria.autoDateFormat), m_criteria.autoDateSegments,
                        m_criteria.autoDateCentury != 0, EngineUtil::ToInt(m_criteria.autoDateOffset),
                        m_criteria.autoDateCustom);
            }
            // Runs after the number and date forms, so characters that the date format brings in
            // are checked as well.
            if (replaceInvalidCharacters)
                ReplaceInvalidCharacters(value);
            filled.replace(written, value);
        }

        const QString tag = u'<' + body + u'>';
        // Replaces all equal tags at once; when the scan reaches a repeat, there is usually
        // nothing left to replace. A tag without any group, such as "<abc>", is deleted.
        result.replace(tag, anyGroup && allFound ? filled : QString());
    }
    return result;
}
