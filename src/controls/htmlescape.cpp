/*
 * Copies the text in a single pass, so the "&" of an entity just written is not escaped again; "<"
 * becomes "&lt;", not "&amp;lt;".
 */
#include "controls/htmlescape.h"

QString HtmlEscape(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}
