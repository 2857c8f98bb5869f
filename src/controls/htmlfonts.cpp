/*
 * Builds fonts for HTML runs and caches their metrics at two levels: Metrics finds the Measure of
 * a font, and Measure::Width remembers the words measured in it.
 */
#include "controls/htmlfonts.h"

#include <algorithm>

QFont CHTMLFonts::MakeFont(const QString& face, int height, bool bold, bool italic)
{
    QFont font;
    if (!face.isEmpty()) {
        font.setFamily(face);
        if (face.compare(u"Courier New", Qt::CaseInsensitive) == 0)
            font.setStyleHint(QFont::TypeWriter);
    }
    // A negative height is the character height; a positive one the cell height, of which the
    // character takes about four fifths.
    int pixels = height < 0 ? -height : (height > 0 ? std::max(1, height * 4 / 5) : 13);
    // The lower limit matters because Qt does not accept a pixel size of 0 or less.
    font.setPixelSize(std::max(1, pixels));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

int CHTMLFonts::Measure::Width(const QString& text)
{
    const auto it = widths.constFind(text);
    if (it != widths.constEnd())
        return *it;
    const int w = metrics.horizontalAdvance(text);
    // The cap bounds memory; once it is reached, new words are measured at each call.
    if (widths.size() < 100000)
        widths.insert(text, w);
    return w;
}

CHTMLFonts::Measure& CHTMLFonts::Metrics(const QString& face, int height, bool bold, bool italic)
{
    const int style = (bold ? 1 : 0) | (italic ? 2 : 0);
    if (m_lastMeasure && height == m_lastHeight && style == m_lastStyle && face == m_lastFace)
        return *m_lastMeasure;
    // The separator keeps a face name that ends in digits apart from the height that follows it.
    QString key = face;
    key += u'\x1';
    key += QString::number(height);
    key += bold ? u'b' : u'-';
    key += italic ? u'i' : u'-';
    auto it = m_metrics.find(key);
    if (it == m_metrics.end())
        it = m_metrics.insert(key, std::make_shared<Measure>(MakeFont(face, height, bold, italic)));
    m_lastFace = face;
    m_lastHeight = height;
    m_lastStyle = style;
    // The pointer survives a rehash, as the hash holds shared pointers and not the Measure itself.
    m_lastMeasure = it->get();
    return *m_lastMeasure;
}
