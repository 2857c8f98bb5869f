/*
 * Wraps an HTML fragment in the header and document frame of the Windows HTML clipboard format,
 * and cuts the HTML out of such a text again. The header stores positions as UTF-8 byte offsets,
 * which are known only as the text grows. Ten-letter placeholders therefore hold their places
 * until ten digits replace them, leaving all lengths unchanged. Both functions work in place on
 * the caller's string.
 */
#include "app/clipboardtext.h"

#include <algorithm>

namespace
{

// Replaces the first occurrence only: the placeholders stand in the header, ahead of any text
// from the caller, and a fragment that happens to hold the same letters must stay as it is.
void ReplaceFirst(QString& text, const QString& placeholder, qsizetype value)
{
    const qsizetype at = text.indexOf(placeholder);
    // Zero-padded to ten digits, the width of the placeholder: 97 becomes "0000000097".
    if (at >= 0)
        text.replace(at, placeholder.size(), QStringLiteral("%1").arg(value, 10, 10, QLatin1Char('0')));
}

// Offsets count bytes, not QString units: "é" is one unit but two bytes.
qsizetype Utf8Length(const QString& text)
{
    return text.toUtf8().size();
}

// The decimal number after `key` (standard conversion: leading blanks, digits up to the first
// non-digit), or -1 when the key is absent.
qsizetype NumberAfter(const QString& text, qsizetype keyAt, qsizetype keyLength)
{
    // `keyAt` must be a position where the key was found. With no digits after it the result is 0.
    qsizetype i = keyAt + keyLength;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        value = value * 10 + (text.at(i).unicode() - u'0');
        // Capping at every digit keeps the next multiplication by ten well within 64 bits, however
        // long the number is.
        if (value > 0x7FFFFFFF)
            value = 0x7FFFFFFF;
    }
    return qsizetype(value);
}

} // namespace

void BuildHtmlClipboardText(QString& fragment, const QString& sourceUrl)
{
    // A line break inside the address would end its header line early.
    QString address = sourceUrl;
    address.remove(u'\r');
    address.remove(u'\n');

    QString text = QStringLiteral("Version:0.9\nStartHTML:BBBBBBBBBB\nEndHTML:CCCCCCCCCC\n"
                                  "StartFragment:DDDDDDDDDD\nEndFragment:EEEEEEEEEE\nSourceURL:FFFFFFFFFF\n");
    // The address goes in before any offset is measured, because its length differs from that of
    // its placeholder.
    text.replace(QStringLiteral("FFFFFFFFFF"), address);
    ReplaceFirst(text, QStringLiteral("BBBBBBBBBB"), Utf8Length(text));
    text += QStringLiteral("<html>\n<body>\n<!--StartFragment-->");
    ReplaceFirst(text, QStringLiteral("DDDDDDDDDD"), Utf8Length(text));
    text += fragment;
    // Trimming a blank fragment stops at the start marker, so the StartFragment offset stays
    // valid.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    // This shortens the text, so it has to come before EndFragment is measured. The header has no
    // "\r\n", so the offsets already written still hold.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ReplaceFirst(text, QStringLiteral("EEEEEEEEEE"), Utf8Length(text));
    text += QStringLiteral("<!--EndFragment-->\n</body>\n</html>");
    ReplaceFirst(text, QStringLiteral("CCCCCCCCCC"), Utf8Length(text));
    fragment = text;
}

void ParseHtmlClipboardText(QString& text, QString& sourceUrl)
{
    static const QString startKey = QStringLiteral("StartHTML:");
    static const QString endKey = QStringLiteral("EndHTML:");
    static const QString sourceKey = QStringLiteral("SourceURL:");
    const qsizetype startAt = text.indexOf(startKey);
    if (startAt < 0)
        return;
    const qsizetype sourceAt = text.indexOf(sourceKey);
    if (sourceAt >= 0) {
        const qsizetype valueAt = sourceAt + sourceKey.size();
        const qsizetype lineEnd = text.indexOf(u'\n', valueAt);
        // The caller's `sourceUrl` is left alone when the key or the end of its line is absent.
        if (lineEnd >= 0)
            sourceUrl = text.mid(valueAt, lineEnd - valueAt);
    }
    const qsizetype endAt = text.indexOf(endKey);
    // Also covers an absent end key, whose position is -1. The text then stays as it was, though
    // `sourceUrl` may already be set.
    if (endAt <= startAt)
        return;
    const QByteArray bytes = text.toUtf8();
    // Offsets past the end are cut to the byte count. An end at or before the start gives an empty
    // text.
    const qsizetype first = std::min(NumberAfter(text, startAt, startKey.size()), qsizetype(bytes.size()));
    const qsizetype last = std::min(NumberAfter(text, endAt, endKey.size()), qsizetype(bytes.size()));
    text = last > first ? QString::fromUtf8(bytes.mid(first, last - first)) : QString();
}
