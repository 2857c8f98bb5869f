/*
 * Turns HTML text into the document's display list of runs, pictures, breaks and cells, with sizes
 * measured but nothing placed yet. Load resets the document, strips what is not shown, then gives
 * the cleaned text to Parse, which walks it tag by tag with a ParseState. Tables, lists, quotes
 * and realigned blocks cut out their body and call Parse again, mostly into a cell's own children,
 * so nested markup becomes nested cells. Links and pictures are kept once per document and
 * elements refer to them by index.
 */
#include "controls/htmlparser.h"

#include "app/textfunctions.h"
#include "controls/htmlcolors.h"
#include "controls/htmlfonts.h"
#include "controls/htmlprogress.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>

namespace
{

// The tag openings the parser knows, in the order they are tried.
enum Tag
{
    TBr,
    TI,
    TEndI,
    TB,
    TEndB,
    TStrong,
    TEndStrong,
    TU,
    TEndU,
    TA,
    TEndA,
    TSmall,
    TEndSmall,
    TBig,
    TEndBig,
    TCenter,
    TEndCenter,
    TP,
    TFont,
    TEndFont,
    TImg,
    TH1,
    TEndH1,
    TDiv,
    TEndDiv,
    THr,
    TTable,
    TEndTable,
    TTr,
    TEndTr,
    TTd,
    TEndTd,
    TH2,
    TEndH2,
    TH3,
    TEndH3,
    TPre,
    TEndPre,
    TInput,
    TUl,
    TOl,
    TLi,
    TEndUl,
    TEndOl,
    TSub,
    TEndSub,
    TSup,
    TEndSup,
    TStrike,
    TEndStrike,
    TSelect,
    TEndSelect,
    TOption,
    TTextarea,
    TEndTextarea,
    TTh,
    TEndTh,
    TForm,
    TEndForm,
    TBlockquote,
    TEndBlockquote,
    TEndP,
    TagCount
};

// The rows must stand in the same order as the Tag values, since MatchTag returns the row index as
// the tag. A new tag needs an entry at the same place in both; a row too few would leave a null
// pointer at the end.
constexpr const char16_t* kTags[TagCount] = {
    u"<br",      u"<i",       u"</i",     u"<b",          u"</b",          u"<strong",   u"</strong",   u"<u",
    u"</u",      u"<a",       u"</a",     u"<small",      u"</small",      u"<big",      u"</big",      u"<center",
    u"</center", u"<p",       u"<font",   u"</font",      u"<img",         u"<h1",       u"</h1",       u"<div",
    u"</div",    u"<hr",      u"<table",  u"</table",     u"<tr",          u"</tr",      u"<td",        u"</td",
    u"<h2",      u"</h2",     u"<h3",     u"</h3",        u"<pre",         u"</pre",     u"<input",     u"<ul",
    u"<ol",      u"<li",      u"</ul",    u"</ol",        u"<sub",         u"</sub",     u"<sup",       u"</sup",
    u"<strike",  u"</strike", u"<select", u"</select",    u"<option",      u"<textarea", u"</textarea", u"<th",
    u"</th",     u"<form",    u"</form",  u"<blockquote", u"</blockquote", u"</p",
};

bool StartsAt(QStringView text, qsizetype pos, QStringView what)
{
    // The length is compared first, so a name cut off by the end of the text does not match.
    return text.size() - pos >= what.size() && text.mid(pos, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// The tag starting at `pos` (a "<"), or -1. `loose` also lets a tab or line break end the name,
// as the clean-up pass does.
int MatchTag(QStringView text, qsizetype pos, bool loose)
{
    for (int t = 0; t < TagCount; ++t) {
        const QStringView open(kTags[t]);
        if (!StartsAt(text, pos, open))
            continue;
        // A name counts only when it ends here, which is why the order of the rows does not
        // matter: for "<br>" the row "<b" is followed by "r" and fails, while "<br" is followed by
        // ">" and matches. A name that ends the text is accepted as well.
        const qsizetype after = pos + open.size();
        if (after >= text.size())
            return t;
        const QChar c = text.at(after);
        if (c == u' ' || c == u'>')
            return t;
        if (loose && (c == u'\t' || c == u'\n' || c == u'\r'))
            return t;
    }
    return -1;
}

qsizetype IndexOfCi(QStringView text, QStringView what, qsizetype from)
{
    return text.indexOf(what, from, Qt::CaseInsensitive);
}

struct EntityRow
{
    const char16_t* name;
    char16_t ch;
};

constexpr EntityRow kFirstEntities[] = {{u"&quot;", u'"'}, {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}};
// The index is the character: row k stands for U+00A0 + k, so "&nbsp;" at 0 gives U+00A0 and
// "&copy;" at 9 gives U+00A9. Inserting or moving a row shifts the characters of the rows after
// it.
constexpr const char16_t* kLatin1Entities[96] = {
    u"&nbsp;",   u"&iexcl;",  u"&cent;",   u"&pound;",  u"&curren;", u"&yen;",    u"&brvbar;", u"&sect;",   u"&uml;",
    u"&copy;",   u"&ordf;",   u"&laquo;",  u"&not;",    u"&shy;",    u"&reg;",    u"&macr;",   u"&deg;",    u"&plusmn;",
    u"&sup2;",   u"&sup3;",   u"&acute;",  u"&micro;",  u"&para;",   u"&middot;", u"&cedil;",  u"&sup1;",   u"&ordm;",
    u"&raquo;",  u"&frac14;", u"&frac12;", u"&frac34;", u"&iquest;", u"&Agrave;", u"&Aacute;", u"&Acirc;",  u"&Atilde;",
    u"&Auml;",   u"&Aring;",  u"&AElig;",  u"&Ccedil;", u"&Egrave;", u"&Eacute;", u"&Ecirc;",  u"&Euml;",   u"&Igrave;",
    u"&Iacute;", u"&Icirc;",  u"&Iuml;",   u"&ETH;",    u"&Ntilde;", u"&Ograve;", u"&Oacute;", u"&Ocirc;",  u"&Otilde;",
    u"&Ouml;",   u"&times;",  u"&Oslash;", u"&Ugrave;", u"&Uacute;", u"&Ucirc;",  u"&Uuml;",   u"&Yacute;", u"&THORN;",
    u"&szlig;",  u"&agrave;", u"&aacute;", u"&acirc;",  u"&atilde;", u"&auml;",   u"&aring;",  u"&aelig;",  u"&ccedil;",
    u"&egrave;", u"&eacute;", u"&ecirc;",  u"&euml;",   u"&igrave;", u"&iacute;", u"&icirc;",  u"&iuml;",   u"&eth;",
    u"&ntilde;", u"&ograve;", u"&oacute;", u"&ocirc;",  u"&otilde;", u"&ouml;",   u"&divide;", u"&oslash;", u"&ugrave;",
    u"&uacute;", u"&ucirc;",  u"&uuml;",   u"&yacute;", u"&thorn;",  u"&yuml;",
};
// Some rows give a plain look-alike instead of the exact character, such as "-" for both dashes
// and a straight quote for "&ldquo;" and "&rdquo;".
constexpr EntityRow kLastEntities[] = {
    {u"&OElig;", u'E'},       {u"&oelig;", u'e'},       {u"&Scaron;", u'S'},      {u"&scaron;", u's'},
    {u"&Yuml;", u'\u00FF'},   {u"&fnof;", u'f'},        {u"&circ;", u'^'},        {u"&tilde;", u'~'},
    {u"&ndash;", u'-'},       {u"&mdash;", u'-'},       {u"&lsquo;", u'\u2018'},  {u"&rsquo;", u'\u2019'},
    {u"&sbquo;", u','},       {u"&ldquo;", u'"'},       {u"&rdquo;", u'"'},       {u"&bdquo;", u'\u201E'},
    {u"&dagger;", u'\u2020'}, {u"&Dagger;", u'\u2021'}, {u"&bull;", u'\u2022'},   {u"&hellip;", u'\u2026'},
    {u"&permil;", u'\u2030'}, {u"&lsaquo;", u'\u2039'}, {u"&rsaquo;", u'\u203A'}, {u"&euro;", u'\u20AC'},
    {u"&trade;", u'\u2122'},
};

bool IsSpaceChar(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// An unknown or missing value keeps `current`, so an element inherits its surroundings' alignment.
// With `withLeft` false, "left" counts as unknown too; table rows and cells are read that way.
int AlignValue(const QString& value, int current, bool withLeft)
{
    if (withLeft && value.compare(u"left", Qt::CaseInsensitive) == 0)
        return HtmlElement::Left;
    if (value.compare(u"right", Qt::CaseInsensitive) == 0)
        return HtmlElement::Right;
    if (value.compare(u"center", Qt::CaseInsensitive) == 0 || value.compare(u"middle", Qt::CaseInsensitive) == 0)
        return HtmlElement::Centre;
    if (value.compare(u"justify", Qt::CaseInsensitive) == 0)
        return HtmlElement::Justify;
    return current;
}

int ClampSpan(int value)
{
    // A span of 0 or less, or one that is no number, becomes 1. The table code adds the span to
    // its column counter, so each cell must take at least one column.
    return std::clamp(value, 1, 1000);
}

// Walks the known tags of `text` from `from`; returns the position of the first tag for which
// `stop(tag, position)` holds, or -1 when none does.
template <typename Stop>
qsizetype FindTag(QStringView text, qsizetype from, Stop stop)
{
    for (qsizetype pos = from; pos < text.size();) {
        const qsizetype lt = text.indexOf(u'<', pos);
        if (lt < 0)
            break;
        if (stop(MatchTag(text, lt, true), lt))
            return lt;
        // The search goes on one character after the "<", not after the tag, so each "<" is
        // offered to `stop`, also with -1 for an unknown tag. A `stop` that keeps returning false
        // turns this into a plain visit of all tags, which the list code uses.
        pos = lt + 1;
    }
    return -1;
}

// The first tag that `wanted` accepts outside the tables nested in the text, or -1.
template <typename Wanted>
qsizetype FindOutsideTables(QStringView text, qsizetype from, Wanted wanted)
{
    int tables = 0;
    return FindTag(text, from, [&](int tag, qsizetype) {
        // The tags of a nested table never reach `wanted`, nor does anything between them. A
        // closing "</table" without an opening one leaves the counter at 0 and is offered to
        // `wanted` like other tags.
        if (tag == TTable) {
            ++tables;
            return false;
        }
        if (tag == TEndTable && tables > 0) {
            --tables;
            return false;
        }
        return tables == 0 && wanted(tag);
    });
}

// The position after the closing tag `close` that matches the opening `open`, counting nested
// openings; the position of the closing tag is stored in `closeAt` (the text's end when missing).
qsizetype FindMatching(QStringView text, qsizetype from, int open, int close, qsizetype& closeAt)
{
    // The level starts at 1 for the opening tag the caller has already passed. In
    // "a<div>b</div>c</div>" it goes 2, 1, 0, so the second closing tag ends the block. The level
    // drops only on a closing tag, because && skips the decrement for others.
    int level = 1;
    closeAt = FindTag(text, from, [&](int tag, qsizetype) {
        if (tag == open)
            ++level;
        return tag == close && --level == 0;
    });
    // A block that is never closed takes the rest of the text, and the caller continues at the
    // end.
    if (closeAt < 0) {
        closeAt = text.size();
        return text.size();
    }
    const qsizetype gt = text.indexOf(u'>', closeAt);
    return gt < 0 ? text.size() : gt + 1;
}

// The end of the tag that starts at `lt`: just after its ">" (the text's end when there is none).
qsizetype TagEnd(QStringView text, qsizetype lt)
{
    const qsizetype gt = text.indexOf(u'>', lt);
    return gt < 0 ? text.size() : gt + 1;
}

// Every number a document gives (a length, a size, a span) is kept within this, so that the layout's
// sums of them cannot overflow.
constexpr int kMaxHtmlNumber = 32767;
// Font heights in pixels, either sign; repeated <big> or <h1> would otherwise grow them without end.
constexpr int kMaxFontHeight = 1000;

// A leading (signed) decimal number, read as the C library reads it; anything after it is ignored.
int ToInt(const QString& value)
{
    // "120px" gives 120 and "99999" gives 32767. A percent sign is ignored here as well, so
    // callers look for "%" themselves where it matters.
    return int(std::clamp<qint64>(ReadLeadingInteger(value), -kMaxHtmlNumber, kMaxHtmlNumber));
}

int ClampFontHeight(int height)
{
    return std::clamp(height, -kMaxFontHeight, kMaxFontHeight);
}

// The body of a block that runs to the next closing tag `close` (or to the end of the text):
// returns where the body ends and sets `next` to the position after the closing tag.
qsizetype BodyUntil(QStringView text, qsizetype from, QStringView close, qsizetype& next)
{
    // Unlike FindMatching this does not count nested openings: the first closing tag ends the
    // body, whatever was opened in between.
    const qsizetype closeAt = IndexOfCi(text, close, from);
    if (closeAt < 0) {
        next = text.size();
        return text.size();
    }
    next = TagEnd(text, closeAt);
    return closeAt;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Entities, attributes, addresses

void DecodeEntities(QString& text)
{
    // Most words hold nothing to decode and leave here without a copy. The two code points are in
    // the test because the loop below also replaces them when they stand in the text directly.
    if (!text.contains(u'&') && !text.contains(QChar(0x97)) && !text.contains(QChar(0xA0)))
        return;
    QString out;
    out.reserve(text.size());
    const QStringView view(text);
    qsizetype i = 0;
    auto tryRow = [&](const char16_t* name, QStringView ch) {
        const QStringView n(name);
        // Entity names are compared with case, since "&Agrave;" and "&agrave;" are different
        // letters, and the semicolon is part of the name. The position moves only on a match, so
        // the next row can be tried at the same place.
        if (view.mid(i, n.size()) == n) {
            out += ch;
            i += n.size();
            return true;
        }
        return false;
    };
    while (i < view.size()) {
        const QChar c = view.at(i);
        if (c == u'&') {
            bool done = false;
            for (const EntityRow& row : kFirstEntities)
                if ((done = tryRow(row.name, QStringView(&row.ch, 1))))
                    break;
            // The common four were tried first. `done` stops this loop and the next as soon as a
            // row has matched; otherwise a second row would be tried at the position already moved
            // on.
            for (int k = 0; !done && k < 96; ++k) {
                const char16_t ch = char16_t(0xA0 + k);
                done = tryRow(kLatin1Entities[k], QStringView(&ch, 1));
            }
            for (const EntityRow& row : kLastEntities)
                if (!done && (done = tryRow(row.name, QStringView(&row.ch, 1))))
                    break;
            if (done)
                continue;
            if (i + 1 < view.size() && view.at(i + 1) == u'#') {
                qsizetype j = i + 2;
                quint64 value = 0;
                bool any = false;
                while (j < view.size() && view.at(j).unicode() >= u'0' && view.at(j).unicode() <= u'9') {
                    any = true;
                    // Digits are still skipped after the value has passed the last code point, but
                    // no longer added. The value thus stays below 0x10FFFF * 10 + 10 and cannot
                    // wrap round to a valid character however many digits follow.
                    if (value <= 0x10FFFF)
                        value = value * 10 + (view.at(j).unicode() - u'0');
                    ++j;
                }
                // Code points that are no characters (NUL, a lone surrogate, beyond U+10FFFF) would
                // cut or corrupt the text; they show as the replacement character.
                if (!any || value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
                    value = 0xFFFD;
                const char32_t cp = char32_t(value);
                out += QString::fromUcs4(&cp, 1);
                // Whatever stands between the digits and the next ";" or space is dropped together
                // with that end mark: both "&#65;B" and "&#65 B" give "AB".
                while (j < view.size() && view.at(j) != u';' && view.at(j) != u' ')
                    ++j;
                i = j < view.size() ? j + 1 : j;
                continue;
            }
        } else if (c.unicode() == 0x97) {
            out += u'-';
            ++i;
            continue;
        } else if (c.unicode() == 0xA0) {
            out += u' ';
            ++i;
            continue;
        }
        // Ordinary characters land here, and so does an "&" that starts no known entity, which is
        // kept as written.
        out += c;
        ++i;
    }
    text = out;
}

// The text may run on far behind the tag, as Load passes everything from "<body" on; the first ">"
// cuts it. What stands before the first space is the tag's name. `<font size="+1" color=red>`
// gives the rows size "+1" and color "red".
HtmlAttributes::HtmlAttributes(QStringView tag)
{
    const qsizetype gt = tag.indexOf(u'>');
    if (gt >= 0)
        tag = tag.left(gt);
    qsizetype i = tag.indexOf(u' ');
    if (i < 0)
        return;
    // Every turn consumes at least one character, even for a stray "=", which makes a row with an
    // empty name. A name without "=", such as nowrap, gets an empty value, so callers use Has to
    // see that it was given.
    while (i < tag.size()) {
        while (i < tag.size() && tag.at(i) == u' ')
            ++i;
        if (i >= tag.size())
            break;
        const qsizetype nameStart = i;
        while (i < tag.size() && tag.at(i) != u'=' && tag.at(i) != u' ')
            ++i;
        HtmlAttribute row{tag.mid(nameStart, i - nameStart).toString(), {}};
        if (i < tag.size() && tag.at(i) == u'=') {
            ++i;
            while (i < tag.size() && tag.at(i) == u' ')
                ++i;
            if (i < tag.size() && (tag.at(i) == u'"' || tag.at(i) == u'\'')) {
                const QChar quote = tag.at(i++);
                const qsizetype end = tag.indexOf(quote, i);
                // A quote that is never closed makes the value run to the end of the tag.
                const qsizetype stop = end < 0 ? tag.size() : end;
                row.value = tag.mid(i, stop - i).toString();
                i = end < 0 ? tag.size() : end + 1;
            } else {
                const qsizetype start = i;
                while (i < tag.size() && tag.at(i) != u' ')
                    ++i;
                row.value = tag.mid(start, i - start).toString();
            }
        }
        m_rows.push_back(std::move(row));
    }
}

QString HtmlAttributes::Value(QStringView name) const
{
    // When an attribute is repeated the first one counts. A missing attribute and an empty one
    // both return an empty string.
    for (const HtmlAttribute& row : m_rows)
        if (QStringView(row.name).compare(name, Qt::CaseInsensitive) == 0)
            return row.value;
    return {};
}

bool HtmlAttributes::Has(QStringView name) const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [&](const HtmlAttribute& row) {
        return QStringView(row.name).compare(name, Qt::CaseInsensitive) == 0;
    });
}

QString ResolveUrl(const QString& address)
{
    const qsizetype scheme = address.indexOf(u"://");
    const qsizetype slash = address.indexOf(u'/');
    QString url;
    if (scheme >= 0 && scheme <= slash)
        url = address;
    else {
        QStringView rest(address);
        while (rest.startsWith(u"../"))
            rest = rest.mid(3);
        url = u'/' + rest.toString();
    }
    return url.left(1023);
}

QString HtmlPicturePath(const QString& source)
{
    const QString src = source.trimmed();
    // The program's resources: ":/name", "qrc:/name" or "qrc:///name".
    if (src.startsWith(QLatin1String(":/")))
        return src;
    if (src.startsWith(QLatin1String("qrc:"), Qt::CaseInsensitive)) {
        QString rest = src.mid(4);
        while (rest.startsWith(u'/'))
            rest.remove(0, 1);
        return rest.isEmpty() ? QString() : QStringLiteral(":/") + rest;
    }
    // A relative path names a file in the program's folder or below it; nothing else of the
    // file system (absolute paths, "..", other schemes) is read for a text.
    if (src.isEmpty() || src.contains(u':') || src.startsWith(u'/') || src.startsWith(u'\\'))
        return {};
    // Backslashes become slashes before the split, so that a ".." written with either one is
    // found. Empty parts vanish: "pics//a.png" ends in "pics/a.png". An empty result means that no
    // file is read.
    const QStringList parts = QString(src).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")))
        return {};
    return QCoreApplication::applicationDirPath() + u'/' + parts.join(u'/');
}

// ---------------------------------------------------------------------------------------------
// Parser

CHTMLParser::CHTMLParser(HtmlDocument& doc, CHTMLProgress& host, CHTMLFonts& fonts, ColorRef linkColor)
    : m_doc(doc)
    , m_host(host)
    , m_fonts(fonts)
    , m_linkColor(linkColor)
{}

int CHTMLParser::FindPicture(const QString& source)
{
    // A picture used several times is loaded once, found by its source exactly as written. Failed
    // sources are not remembered and are tried again at the next use. The result is an index into
    // the document's pictures; it keeps its meaning while parsing because the list only grows
    // until the next Load.
    for (std::size_t k = 0; k < m_doc.pictures.size(); ++k)
        if (m_doc.pictures[k].source == source)
            return int(k);
    const QString path = HtmlPicturePath(source);
    if (path.isEmpty())
        return -1;
    QImage image(path);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return -1;
    m_doc.pictures.push_back({source, std::move(image)});
    return int(m_doc.pictures.size() - 1);
}

int CHTMLParser::AddLink(const QString& url)
{
    // Addresses that differ only in case share one index, and the first spelling is the one kept.
    // Runs and pictures store this index, with -1 for no link.
    for (int i = 0; i < m_doc.links.size(); ++i)
        if (m_doc.links.at(i).compare(url, Qt::CaseInsensitive) == 0)
            return i;
    m_doc.links.append(url);
    return int(m_doc.links.size() - 1);
}

std::unique_ptr<HtmlElement> CHTMLParser::MakeRun(const QString& text, int frameMask, int lines, qint64 frameColor,
                                                  const QString& face, int height, bool bold, bool italic,
                                                  ColorRef color, qint64 back, int align, int link, bool noWrap)
{
    auto e = std::make_unique<HtmlElement>();
    e->type = HtmlElement::Run;
    e->text = text;
    // The text is decoded before it is measured, so the width fits what is drawn: "&amp;" is
    // measured as one character, not five.
    DecodeEntities(e->text);
    e->frameMask = frameMask;
    e->frameLines = lines;
    e->frameColor = frameColor;
    // A list such as "Arial, Helvetica" is cut to its first name. The shortened face is used for
    // measuring and is also the one the painter builds its font from, so both work with the same
    // name.
    const qsizetype comma = face.indexOf(u',');
    e->face = (comma >= 0 ? face.left(comma) : face).left(100);
    e->fontHeight = height;
    e->bold = bold;
    e->italic = italic;
    e->textColor = color;
    e->backColor = back;
    e->align = align;
    e->link = link;
    e->noWrap = noWrap;
    CHTMLFonts::Measure& measure = m_fonts.Metrics(e->face, height, bold, italic);
    // This is the size of the bare text. Callers that need a box, such as form fields, enlarge or
    // replace it afterwards.
    e->width = measure.Width(e->text);
    e->height = measure.height;
    return e;
}

namespace
{

std::unique_ptr<HtmlElement> MakeBreak(int height, int width, int align, bool clear)
{
    auto e = std::make_unique<HtmlElement>();
    e->type = HtmlElement::Break;
    e->height = height;
    e->width = width;
    e->align = align;
    e->clear = clear;
    // A width other than 0 marks the break as a rule and gives it a one-pixel sunken frame on all
    // four sides. Breaks of width 0 have no frame, and the painter leaves them out unless they
    // have an area to fill.
    if (width != 0) {
        e->frameMask = 15;
        e->frameLines = 1;
        e->frameColor = -1;
    }
    return e;
}

struct CellArgs
{
    int row = 0;
    int column = 0;
    int width = 0;
    int align = 0;
    // 0 is top, 1 bottom and 2 middle.
    int valign = 0;
    // -1 means no background of its own, so the painter fills nothing.
    qint64 back = -1;
    int border = 0;
    int colSpan = 1;
    int rowSpan = 1;
    int padding = 0;
    int spacing = 0;
    // Pixels when positive, a percentage when negative (-80 for "80%"), 0 when not given.
    int tableWidth = 0;
    int backPicture = -1;
    int height = 0;
    int tableHeight = 0;
    qint64 frameColor = -1;
    // -1 stays in the flow, 0 floats at the left and 1 at the right.
    int floatSide = -1;
};

std::unique_ptr<HtmlElement> MakeCell(const CellArgs& a)
{
    auto e = std::make_unique<HtmlElement>();
    e->type = HtmlElement::Cell;
    e->row = a.row;
    e->column = a.column;
    e->cellWidth = a.width;
    e->align = a.align;
    e->valign = a.valign;
    e->backColor = a.back;
    e->border = a.border;
    // Spans are clamped here for all cells. Code that counts columns must read the span back from
    // the cell, not from the arguments.
    e->colSpan = ClampSpan(a.colSpan);
    e->rowSpan = ClampSpan(a.rowSpan);
    e->padding = a.padding;
    e->spacing = a.spacing;
    e->tableWidth = a.tableWidth;
    e->backPicture = a.backPicture;
    e->cellHeight = a.height;
    e->tableHeight = a.tableHeight;
    e->frameColor = a.frameColor;
    e->floatSide = a.floatSide;
    // Any border width gives the cell a one-pixel frame; the width itself stays in `border`. The
    // extra pixel of padding keeps the content off that line, so a padding of 4 becomes 5.
    if (a.border) {
        e->frameMask = 15;
        e->frameLines = 1;
        e->frameColor = -1;
        e->padding = a.padding + 1;
    }
    return e;
}

} // namespace

void CHTMLParser::Load(const QString& text, const QString& baseFace, int baseHeight, ColorRef textColor)
{
    // White unless a <body> tag with bgcolor replaces it below. Old links, pictures and elements
    // go together, since the elements hold indexes into the other two lists.
    m_doc.backColor = 0xFFFFFF;
    m_doc.links.clear();
    m_doc.elements.clear();
    m_doc.pictures.clear();
    m_listDepth = 0;
    m_deepest = 0;

    // Clean-up pass: scripts, comments, styles and unknown tags go; whitespace outside
    // preformatted text collapses to single spaces; the title goes to the host.
    const QStringView src(text);
    QString clean;
    clean.reserve(text.size());
    int pre = 0;
    qsizetype i = 0;
    while (i < src.size()) {
        const QChar c = src.at(i);
        if (c == u'<') {
            if (StartsAt(src, i, u"<script")) {
                const qsizetype end = IndexOfCi(src, u"</script", i);
                // Everything up to the closing tag is skipped, so a "<" inside a script is never
                // taken for a tag. Without a closing tag the rest of the text is dropped.
                i = end < 0 ? src.size() : TagEnd(src, end);
                continue;
            }
            if (StartsAt(src, i, u"<!--")) {
                const qsizetype end = src.indexOf(u"-->", i + 4);
                i = end < 0 ? src.size() : end + 3;
                continue;
            }
            if (StartsAt(src, i, u"<style")) {
                const qsizetype end = IndexOfCi(src, u"</style", i);
                // Unlike a script, a style that is never closed loses just its opening tag, and
                // what follows is still read as text.
                i = end < 0 ? TagEnd(src, i) : TagEnd(src, end);
                continue;
            }
            if (StartsAt(src, i, u"<title")) {
                // 7 is the length of "<title>"; the minimum keeps the start inside the text when
                // it ends right there. The title is trimmed and decoded, then reported to the host
                // before any element exists, and none of it reaches the cleaned text.
                qsizetype start = std::min(src.size(), i + 7);
                while (start < src.size() && IsSpaceChar(src.at(start)))
                    ++start;
                const qsizetype end = IndexOfCi(src, u"</title>", start);
                QString title = src.mid(start, (end < 0 ? src.size() : end) - start).toString();
                while (!title.isEmpty() && IsSpaceChar(title.back()))
                    title.chop(1);
                DecodeEntities(title);
                m_host.OnTitle(title);
                const qsizetype close = IndexOfCi(src, u"</title", start);
                i = close < 0 ? src.size() : TagEnd(src, close);
                continue;
            }
            if (StartsAt(src, i, u"<body")) {
                const HtmlAttributes attrs(src.mid(i));
                if (attrs.Has(u"bgcolor"))
                    m_doc.backColor = ParseHtmlColor(attrs.Value(u"bgcolor"));
                i = TagEnd(src, i);
                continue;
            }
            const int tag = MatchTag(src, i, true);
            // The counter tells the whitespace rule below whether it is inside preformatted text,
            // where spaces, tabs and line breaks must survive for Parse.
            if (tag == TPre)
                ++pre;
            else if (tag == TEndPre)
                --pre;
            // A known tag is copied whole, so spaces inside its attributes are not collapsed. An
            // unknown tag goes but the text around it stays: "<span>hi</span>" becomes "hi".
            if (tag >= 0) {
                const qsizetype end = TagEnd(src, i);
                clean += src.mid(i, end - i);
                i = end;
            } else
                i = TagEnd(src, i);
            continue;
        }
        // Whitespace adds a space only when the cleaned text does not end in one, so a space, a
        // line break and a tab between two words leave a single space. A tag in between ends in
        // ">", so spaces on both sides of it are kept here.
        if (pre > 0 || !IsSpaceChar(c))
            clean += c;
        else if (clean.isEmpty() || clean.back() != u' ')
            clean += u' ';
        ++i;
    }

    // Parse gets a view of `clean`, which therefore has to live until it returns. The elements
    // copy their text and do not depend on it afterwards.
    Parse(clean, m_doc.elements, baseFace, baseHeight, textColor, 0, HtmlElement::Left, false);
    m_host.OnProgress(0, int(clean.size()), int(clean.size()));
}

// The walk over one piece of text; nested constructs recurse with a fresh state.
struct CHTMLParser::ParseState
{
    CHTMLParser& r;
    HtmlElementList& list;
    QString face;
    int height;
    // The base values are what the piece started with. Closing tags such as </font>, </big> and
    // </h1> go back to them instead of to the enclosing tag's values, as there is no stack of
    // styles within one piece.
    const QString baseFace;
    const int baseHeight;
    ColorRef color;
    const ColorRef baseColor;
    const int depth;
    const int align;
    const bool noWrap;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool inLink = false;
    int link = -1;
    // While this is set it overrides `align`, which is fixed for the whole piece.
    bool centring = false;
    bool sub = false;
    bool sup = false;
    bool strike = false;
    // Tells whether the line has a word, picture or field so far. Spaces before the first one are
    // dropped, and a <p> on an empty line adds no blank line.
    bool lineHasContent = false;

    int CurrentAlign() const { return centring ? int(HtmlElement::Centre) : align; }

    void AddRun(const QString& text)
    {
        // The mask bits are the painter's: 8 underlines and 16 strikes through, so a struck link
        // has 24. A link replaces the current colour by the link colour and is underlined without
        // looking at `underline`.
        int mask = 0;
        int lines = 0;
        qint64 frameColor = 0;
        ColorRef runColor = color;
        if (inLink) {
            runColor = r.m_linkColor;
            mask = 8;
            lines = 1;
            frameColor = r.m_linkColor;
        } else if (underline) {
            mask = 8;
            lines = 1;
        }
        if (strike) {
            mask |= 16;
            lines = 1;
        }
        // A subscript is measured at two thirds, 10 for a height of 15, so its box is small as
        // well.
        const int h = sub ? height * 2 / 3 : height;
        auto e = r.MakeRun(text, mask, lines, frameColor, face, h, bold, italic, runColor, -1, CurrentAlign(),
                           inLink ? link : -1, noWrap);
        // A superscript was measured at full height and only its font shrinks afterwards. The box
        // stays as tall as the text beside it, and the painter, which draws from the top of the
        // box, puts the small letters high.
        if (sup)
            e->fontHeight = height * 2 / 3;
        list.push_back(std::move(e));
    }

    void AddBreak(int h = 0, int w = 0, bool clear = false) { list.push_back(MakeBreak(h, w, CurrentAlign(), clear)); }

    void BlockEnd(int tag, bool clear = false)
    {
        const bool hadContent = lineHasContent;
        // The space gives the line a height in the current font. A <br> adds it even on an empty
        // line, so that two in a row leave a blank line instead of two breaks without height.
        if (lineHasContent || tag == TBr)
            AddRun(QStringLiteral(" "));
        if (tag == THr)
            AddBreak(2, 1);
        else
            AddBreak(0, 0, clear);
        // One more line holding a space makes the gap. "a<p>b" becomes "a", space, break, space,
        // break, "b". The flag was saved above because the gap depends on the line that has just
        // ended.
        if ((tag == TP && hadContent) || tag == THr) {
            AddRun(QStringLiteral(" "));
            AddBreak();
        }
        // The new line starts empty, so spaces after the tag are dropped. Unwrapped text keeps the
        // flag, as its spaces count anyway.
        if (!noWrap && (tag == TBr || tag == TP))
            lineHasContent = false;
    }
};

void CHTMLParser::Parse(QStringView text, HtmlElementList& list, const QString& face, int height, ColorRef color,
                        int depth, int align, bool noWrap)
{
    m_deepest = std::max(m_deepest, depth);
    if (depth > 200) // a pathological nesting would exhaust the stack; the rest is dropped
        return;
    // Face, height and colour are passed twice: once as the values that tags change and once as
    // the base they return to.
    ParseState s{*this, list, face, height, face, height, color, color, depth, align, noWrap};
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // Nested calls see positions within their own piece, so only the outermost walk can report
        // how far the whole text is.
        if (depth == 0)
            m_host.OnProgress(0, int(i), int(n));
        const QChar c = text.at(i);
        if (c == u'\n' || c == u'\r' || c == u' ') {
            if (s.lineHasContent || noWrap)
                s.AddRun(QStringLiteral(" "));
            if (c != u' ') {
                // The clean-up pass turned line breaks outside preformatted text into spaces, so
                // one met here as text starts a new line. "\r\n" counts as one break.
                list.push_back(MakeBreak(0, 0, align, false));
                if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                    ++i;
            }
            ++i;
            continue;
        }
        if (c == u'\t') {
            int count = 0;
            // Counts the characters on the line so far by going back over the runs up to the last
            // element that is not a run.
            for (auto it = list.rbegin(); it != list.rend() && (*it)->type == HtmlElement::Run; ++it)
                count += int((*it)->text.size());
            // Fills up to the next multiple of 5: after 7 characters 3 spaces are added, after 5
            // characters a full 5. There is always at least one space.
            s.AddRun(QString(5 - count % 5, u' '));
            ++i;
            continue;
        }
        if (c != u'<') {
            // Each word becomes a run of its own, and a tag in the middle of a word splits it into
            // two runs with different styles.
            qsizetype j = i;
            while (j < n && !IsSpaceChar(text.at(j)) && text.at(j) != u'<')
                ++j;
            s.AddRun(text.mid(i, j - i).toString());
            s.lineHasContent = true;
            i = j;
            continue;
        }
        const int tag = MatchTag(text, i, false);
        if (tag < 0) {
            ++i; // a "<" that starts no known tag is dropped; what follows is text
            continue;
        }
        const qsizetype tagEnd = TagEnd(text, i);
        const QStringView tagText = text.mid(i, tagEnd - i);
        // Tags with a body move this past the body; the others continue just behind the tag.
        qsizetype next = tagEnd;
        switch (tag) {
        case TB:
        case TStrong:
            s.bold = true;
            break;
        case TEndB:
        case TEndStrong:
            s.bold = false;
            break;
        case TI:
            s.italic = true;
            break;
        case TEndI:
            s.italic = false;
            break;
        case TU:
            s.underline = true;
            break;
        case TEndU:
            s.underline = false;
            break;
        case TSmall:
            // Works on the current height, so repeated tags add up: 15 becomes 10 with <small> and
            // 20 with <big>. One closing tag undoes them all.
            s.height = ClampFontHeight(s.height - s.height / 3);
            break;
        case TBig:
            s.height = ClampFontHeight(s.height + s.height / 3);
            break;
        case TEndSmall:
        case TEndBig:
            s.height = s.baseHeight;
            break;
        case TSub:
            s.sub = true;
            break;
        case TEndSub:
            s.sub = false;
            break;
        case TSup:
            s.sup = true;
            break;
        case TEndSup:
            s.sup = false;
            break;
        case TStrike:
            s.strike = true;
            break;
        case TEndStrike:
            s.strike = false;
            break;
        case TFont: {
            const HtmlAttributes attrs(tagText);
            if (attrs.Has(u"face"))
                s.face = attrs.Value(u"face");
            if (attrs.Has(u"color"))
                s.color = ParseHtmlColor(attrs.Value(u"color"));
            const QString size = attrs.Value(u"size");
            const int value = ToInt(size);
            // A signed size is added to the base height, so "+2" on 15 gives 17. A plain one is
            // turned into pixels: "3" gives 3 * 4 + 8 = 20. A missing, zero or unreadable size
            // keeps the current height.
            if (value != 0) {
                if (size.startsWith(u'+') || size.startsWith(u'-'))
                    s.height = ClampFontHeight(s.baseHeight + value);
                else
                    s.height = ClampFontHeight(value * 4 + 8);
            }
            break;
        }
        case TEndFont:
            s.face = s.baseFace;
            s.height = s.baseHeight;
            s.color = s.baseColor;
            break;
        case TA: {
            const HtmlAttributes attrs(tagText);
            // An anchor without href is a mere name and starts no link.
            if (attrs.Has(u"href")) {
                s.link = AddLink(ResolveUrl(attrs.Value(u"href")));
                s.inLink = true;
            }
            if (attrs.Has(u"color")) {
                s.color = ParseHtmlColor(attrs.Value(u"color"));
                s.underline = true;
                s.inLink = false;
            }
            break;
        }
        case TEndA:
            s.inLink = false;
            s.link = -1;
            break;
        case TCenter:
        case TEndCenter:
            s.centring = tag == TCenter;
            s.BlockEnd(tag);
            break;
        case TBr:
            s.BlockEnd(tag, HtmlAttributes(tagText).Has(u"clear"));
            break;
        case THr:
            s.BlockEnd(tag);
            break;
        case TH1:
        case TH2:
        case TH3: {
            // The line before is closed first, still in the old size. The second space is added in
            // the heading's size, which leaves a blank line of that height above it.
            s.AddRun(QStringLiteral(" "));
            s.AddBreak();
            // From a height of 16 this gives 32, 24 and 21.
            s.height = ClampFontHeight(tag == TH1 ? s.height * 2
                                                  : (tag == TH2 ? s.height + s.height / 2 : s.height + s.height / 3));
            s.bold = true;
            s.AddRun(QStringLiteral(" "));
            s.BlockEnd(tag);
            break;
        }
        case TEndH1:
        case TEndH2:
        case TEndH3:
            s.height = s.baseHeight;
            s.bold = false;
            s.BlockEnd(tag);
            break;
        case TP:
        case TDiv: {
            // 2 and 4 are the lengths of "<p" and "<div"; a space right after the name means that
            // attributes follow.
            const bool withAttributes = i + (tag == TP ? 2 : 4) < n && text.at(i + (tag == TP ? 2 : 4)) == u' ';
            const HtmlAttributes attrs(tagText);
            const int blockAlign =
                withAttributes ? AlignValue(attrs.Value(u"align"), s.CurrentAlign(), true) : s.CurrentAlign();
            // The body is parsed on its own only when its alignment differs, or inside <center>.
            // Other paragraphs and blocks just end the line, and their text is read by this same
            // loop.
            if (withAttributes &&
                (blockAlign != s.CurrentAlign() || (s.centring && blockAlign != HtmlElement::Right))) {
                qsizetype closeAt = n;
                if (tag == TDiv)
                    next = FindMatching(text, tagEnd, TDiv, TEndDiv, closeAt);
                else {
                    // A paragraph ends at the next "</p", "<p" or "<hr" outside nested tables.
                    const qsizetype end =
                        FindOutsideTables(text, tagEnd, [](int t) { return t == TEndP || t == TP || t == THr; });
                    closeAt = end < 0 ? n : end;
                    // A "</p" is consumed, but a "<p" or "<hr" that ends the paragraph is left in
                    // place so that the loop handles it as a tag of its own.
                    next = end < 0 ? n : (MatchTag(text, end, true) == TEndP ? TagEnd(text, end) : end);
                }
                list.push_back(MakeBreak(0, 0, blockAlign, false));
                if (tag == TP)
                    list.push_back(MakeBreak(0, 0, blockAlign, false));
                // The piece goes into the same list, not into a cell, so the breaks around it are
                // what separates its alignment from the text before and after.
                Parse(text.mid(tagEnd, closeAt - tagEnd), list, s.face, s.height, s.color, depth + 1, blockAlign,
                      noWrap);
                list.push_back(MakeBreak(0, 0, s.CurrentAlign(), false));
                s.lineHasContent = false;
            } else if (tag == TP)
                s.BlockEnd(TP);
            else
                s.BlockEnd(TDiv);
            break;
        }
        case TEndDiv:
            s.BlockEnd(TDiv);
            break;
        case TPre: {
            qsizetype closeAt = n;
            next = FindMatching(text, tagEnd, TPre, TEndPre, closeAt);
            s.AddBreak();
            CellArgs a;
            auto cell = MakeCell(a);
            // The text starts from the base size and colour, not the current ones, and `noWrap` is
            // what keeps leading spaces. Line breaks inside it become breaks in the cell's own
            // list.
            Parse(text.mid(tagEnd, closeAt - tagEnd), cell->children, QStringLiteral("Courier New"), s.baseHeight,
                  s.baseColor, depth + 1, HtmlElement::Left, true);
            list.push_back(std::move(cell));
            s.AddBreak();
            // Spaces behind the closing tag would otherwise start the next line.
            while (next < n && text.at(next) == u' ')
                ++next;
            s.lineHasContent = false;
            break;
        }
        case TImg: {
            const HtmlAttributes attrs(tagText);
            const QString alignText = attrs.Value(u"align");
            const bool floating = alignText.compare(u"left", Qt::CaseInsensitive) == 0 ||
                                  alignText.compare(u"right", Qt::CaseInsensitive) == 0;
            if (floating) {
                // The picture floats in a cell of its own; the tag is parsed again inside it with
                // its alignment blotted out, so that it does not float a second time.
                QString inner = tagText.toString();
                // The replacement has the same length as "align", so the rest of the tag keeps its
                // shape, and the inner call finds no such attribute and takes the normal path
                // below.
                const qsizetype at = inner.indexOf(u"align", 0, Qt::CaseInsensitive);
                if (at >= 0)
                    inner.replace(at, 5, QStringLiteral("xxxxx"));
                list.push_back(MakeBreak(0, 0, s.CurrentAlign(), false));
                CellArgs a;
                a.padding = 4;
                a.floatSide = alignText.compare(u"left", Qt::CaseInsensitive) == 0 ? 0 : 1;
                auto cell = MakeCell(a);
                Parse(inner, cell->children, s.face, s.height, s.color, depth + 1, HtmlElement::Left, false);
                list.push_back(std::move(cell));
                list.push_back(MakeBreak(0, 0, s.CurrentAlign(), false));
                list.push_back(MakeBreak(0, 0, s.CurrentAlign(), false));
                break;
            }
            const QString w = attrs.Value(u"width");
            const QString h = attrs.Value(u"height");
            // A width or height that is given but comes out as 0 hides the picture: no element is
            // made at all. Percentages are not meant here and count as not given further down.
            if ((attrs.Has(u"width") && !w.contains(u'%') && ToInt(w) == 0) ||
                (attrs.Has(u"height") && !h.contains(u'%') && ToInt(h) == 0))
                break;
            // A picture that cannot be read is an empty box of its given size.
            auto e = std::make_unique<HtmlElement>();
            e->type = HtmlElement::Picture;
            e->picture = FindPicture(attrs.Value(u"src"));
            e->text = ResolveUrl(attrs.Value(u"src"));
            e->align = s.CurrentAlign();
            e->link = s.inLink ? s.link : -1;
            e->noWrap = noWrap;
            e->width = w.contains(u'%') ? 0 : ToInt(w);
            e->height = h.contains(u'%') ? 0 : ToInt(h);
            if (e->picture >= 0) {
                // A given width or height alone keeps the picture's proportions; missing values
                // are the picture's own.
                const QSize own = m_doc.pictures[std::size_t(e->picture)].image.size();
                if (e->width > 0 && e->height <= 0)
                    e->height = int(qint64(e->width) * own.height() / own.width());
                else if (e->height > 0 && e->width <= 0)
                    e->width = int(qint64(e->height) * own.width() / own.height());
                if (e->width <= 0)
                    e->width = own.width();
                if (e->height <= 0)
                    e->height = own.height();
            }
            const int border = ToInt(attrs.Value(u"border"));
            // The frame lies inside the size set above: the painter shrinks the image by the
            // border on each side, so the element takes no more room. Inside a link the frame has
            // the link colour.
            if (border > 0) {
                e->frameMask = 15;
                e->frameLines = border;
                e->frameColor = s.inLink ? qint64(m_linkColor) : qint64(s.color);
            }
            list.push_back(std::move(e));
            s.lineHasContent = true;
            break;
        }
        case TTable: {
            qsizetype closeAt = n;
            next = FindMatching(text, tagEnd, TTable, TEndTable, closeAt);
            const QStringView body = text.mid(tagEnd, closeAt - tagEnd);
            const HtmlAttributes attrs(tagText);
            const qint64 tableBack = attrs.Has(u"bgcolor") ? qint64(ParseHtmlColor(attrs.Value(u"bgcolor"))) : -1;
            const qint64 borderColor =
                attrs.Has(u"bordercolor") ? qint64(ParseHtmlColor(attrs.Value(u"bordercolor"))) : -2;
            const QString widthText = attrs.Value(u"width");
            int tableWidth = ToInt(widthText);
            // The sign tells a percentage from pixels: "80%" is stored as -80. A percentage for
            // the height is dropped instead.
            if (widthText.contains(u'%'))
                tableWidth = -tableWidth;
            const QString heightText = attrs.Value(u"height");
            const int tableHeight = heightText.contains(u'%') ? 0 : ToInt(heightText);
            const int border = ToInt(attrs.Value(u"border"));
            const int padding = attrs.Has(u"cellpadding") ? ToInt(attrs.Value(u"cellpadding")) : 4;
            const int spacing = attrs.Has(u"cellspacing") ? ToInt(attrs.Value(u"cellspacing")) : 4;
            const QString tableAlign = attrs.Value(u"align");
            // Only centring changes the alignment of the table's breaks. Left and right make the
            // table float at that side, and every cell carries the side.
            int frameAlign = s.CurrentAlign();
            int floatSide = -1;
            if (tableAlign.compare(u"center", Qt::CaseInsensitive) == 0 ||
                tableAlign.compare(u"middle", Qt::CaseInsensitive) == 0)
                frameAlign = HtmlElement::Centre;
            else if (tableAlign.compare(u"right", Qt::CaseInsensitive) == 0)
                floatSide = 1;
            else if (tableAlign.compare(u"left", Qt::CaseInsensitive) == 0)
                floatSide = 0;

            // This break ends the text before the table and carries the table's background and
            // alignment, as there is no element for the table itself. The cells follow it in the
            // same list, told apart by their row and column.
            auto frame = MakeBreak(0, 0, frameAlign, false);
            frame->backColor = tableBack;
            list.push_back(std::move(frame));

            // Stays -1 until the first <tr>, so cells that come without one still go into row 0.
            int row = -1;
            int column = 0;
            int rowAlign = HtmlElement::Left;
            qint64 rowBack = -1;
            bool rowHasCells = false;
            auto endRow = [&] {
                // A row without cells adds no break, though its <tr> has still raised the row
                // number.
                if (rowHasCells)
                    list.push_back(MakeBreak(0, 0, frameAlign, false));
                rowHasCells = false;
            };
            qsizetype pos = 0;
            // Only row and cell tags matter in this loop, so text between cells is dropped. Tables
            // inside a cell are not seen here, because the position jumps to the end of the cell.
            while (pos < body.size()) {
                const qsizetype lt = body.indexOf(u'<', pos);
                if (lt < 0)
                    break;
                const int t = MatchTag(body, lt, true);
                const qsizetype end = TagEnd(body, lt);
                if (t == TTr) {
                    endRow();
                    ++row;
                    column = 0;
                    const HtmlAttributes rowAttrs(body.mid(lt, end - lt));
                    rowBack = rowAttrs.Has(u"bgcolor") ? qint64(ParseHtmlColor(rowAttrs.Value(u"bgcolor"))) : -1;
                    rowAlign = AlignValue(rowAttrs.Value(u"align"), rowAlign, false);
                    pos = end;
                    continue;
                }
                if (t == TTd || t == TTh) {
                    if (row < 0)
                        row = 0;
                    // The cell runs to the next cell or row tag outside nested tables.
                    qsizetype cellEnd = FindOutsideTables(body, end, [](int t2) {
                        return t2 == TTd || t2 == TEndTd || t2 == TTh || t2 == TEndTh || t2 == TTr || t2 == TEndTr;
                    });
                    if (cellEnd < 0)
                        cellEnd = body.size();
                    const HtmlAttributes cellAttrs(body.mid(lt, end - lt));
                    CellArgs a;
                    a.row = row;
                    a.column = column;
                    const QString cw = cellAttrs.Value(u"width");
                    a.width = ToInt(cw);
                    // A percentage can be worked out only against a width in pixels: 25% of 400 is
                    // 100. In other tables it becomes 0, the same as no width. Both factors are at
                    // most 32767, so the product fits an int.
                    if (cw.contains(u'%'))
                        a.width = tableWidth > 0 ? tableWidth * a.width / 100 : 0;
                    a.height = ToInt(cellAttrs.Value(u"height"));
                    // The nearest background wins: the cell's own, then the row's, then the
                    // table's.
                    a.back = cellAttrs.Has(u"bgcolor") ? qint64(ParseHtmlColor(cellAttrs.Value(u"bgcolor")))
                                                       : (rowBack != -1 ? rowBack : tableBack);
                    a.colSpan = cellAttrs.Has(u"colspan") ? ToInt(cellAttrs.Value(u"colspan")) : 1;
                    a.rowSpan = cellAttrs.Has(u"rowspan") ? ToInt(cellAttrs.Value(u"rowspan")) : 1;
                    a.align = t == TTh ? int(HtmlElement::Centre) : rowAlign;
                    a.align = AlignValue(cellAttrs.Value(u"align"), a.align, false);
                    const QString valign = cellAttrs.Value(u"valign");
                    a.valign = valign.compare(u"bottom", Qt::CaseInsensitive) == 0 ? 1
                               : (valign.compare(u"center", Qt::CaseInsensitive) == 0 ||
                                  valign.compare(u"middle", Qt::CaseInsensitive) == 0)
                                   ? 2
                                   : 0;
                    a.border = border;
                    a.padding = padding;
                    a.spacing = spacing;
                    a.tableWidth = tableWidth;
                    a.tableHeight = tableHeight;
                    a.frameColor = borderColor;
                    a.floatSide = floatSide;
                    // An explicit width switches the cell's own nowrap off, but unwrapped text
                    // around the table still applies to the cell.
                    const bool cellNoWrap = (cellAttrs.Has(u"nowrap") || cellAttrs.Has(u"nobreak")) && a.width == 0;
                    auto cell = MakeCell(a);
                    // A header cell's text is 4 units bigger, whichever way the height is counted.
                    const int cellHeight = t != TTh ? s.height : (s.height < 0 ? s.height - 4 : s.height + 4);
                    Parse(body.mid(end, cellEnd - end), cell->children, s.face, cellHeight, s.color, depth + 1, a.align,
                          cellNoWrap || noWrap);
                    // Takes the clamped span from the cell, so a colspan of 0 still moves on by
                    // one column.
                    column += cell->colSpan;
                    list.push_back(std::move(cell));
                    rowHasCells = true;
                    pos = cellEnd;
                    continue;
                }
                pos = end;
            }
            endRow();
            // Ends the last row's line in the alignment of the surrounding text, which may differ
            // from the table's.
            list.push_back(MakeBreak(0, 0, s.CurrentAlign(), false));
            s.lineHasContent = false;
            break;
        }
        case TUl:
        case TOl: {
            qsizetype closeAt = n;
            next = FindMatching(text, tagEnd, tag, tag == TUl ? TEndUl : TEndOl, closeAt);
            const QStringView body = text.mid(tagEnd, closeAt - tagEnd);
            s.AddBreak();
            // Items end at the next "<li" outside nested lists.
            std::vector<std::pair<qsizetype, qsizetype>> items;
            // In "<li>a<ul><li>b</ul><li>c" the counter hides the inner <li>, which leaves two
            // items, "a<ul><li>b</ul>" and "c". The inner list is read when the first item is
            // parsed. Text before the first <li> belongs to no item and is dropped.
            int nested = 0;
            qsizetype itemStart = -1;
            FindTag(body, 0, [&](int t, qsizetype lt) {
                if (t == TUl || t == TOl)
                    ++nested;
                else if ((t == TEndUl || t == TEndOl) && nested > 0)
                    --nested;
                else if (t == TLi && nested == 0) {
                    if (itemStart >= 0)
                        items.emplace_back(itemStart, lt);
                    itemStart = TagEnd(body, lt);
                }
                // Never stops, so the whole body is visited and the result of FindTag is of no use
                // here.
                return false;
            });
            if (itemStart >= 0)
                items.emplace_back(itemStart, body.size());
            int number = 0;
            for (const auto& [from, to] : items) {
                QString marker;
                // The look alternates with the depth, counted over both kinds of list: filled
                // bullets or numbers at even depths, hollow bullets or letters at odd ones.
                // Letters start again after z, so item 27 is "a" once more.
                if (tag == TUl)
                    marker = m_listDepth % 2 == 0 ? QStringLiteral(" \u2022 ") : QStringLiteral(" \u25E6 ");
                else if (m_listDepth % 2 == 0)
                    marker = QStringLiteral("   ") + QString::number(number + 1) + QStringLiteral(".    ");
                else
                    marker = QStringLiteral("   ") + QChar(u'a' + (number % 26)) + QStringLiteral(".    ");
                // Each item is a table row of two cells, the marker in column 0 and the content in
                // column 1. That keeps wrapped lines of the content clear of the marker.
                CellArgs markerArgs;
                markerArgs.row = number + 1;
                markerArgs.padding = 2;
                markerArgs.spacing = 0;
                auto markerCell = MakeCell(markerArgs);
                markerCell->children.push_back(MakeRun(marker, 0, 0, 0, s.baseFace, s.baseHeight, false, false,
                                                       s.baseColor, -1, HtmlElement::Left, -1, true));
                list.push_back(std::move(markerCell));
                // Raised only around the content, after this item's marker was chosen, so that
                // lists inside see the next depth. It has to be lowered again before the next
                // item.
                ++m_listDepth;
                CellArgs contentArgs;
                contentArgs.row = number + 1;
                contentArgs.column = 1;
                contentArgs.padding = 2;
                contentArgs.spacing = 0;
                auto content = MakeCell(contentArgs);
                // Items start from the base font and colour of the surrounding piece, not from a
                // <font> that is open at the list.
                Parse(body.mid(from, to - from), content->children, s.baseFace, s.baseHeight, s.baseColor, depth + 1,
                      align, noWrap);
                list.push_back(std::move(content));
                list.push_back(MakeBreak(0, 0, s.CurrentAlign(), false));
                --m_listDepth;
                ++number;
            }
            s.AddBreak();
            s.lineHasContent = false;
            break;
        }
        case TBlockquote: {
            const qsizetype closeAt = BodyUntil(text, tagEnd, u"</blockquote", next);
            s.AddBreak();
            CellArgs a;
            // The indent is nothing but the padding of a cell without a border, so quotes inside
            // quotes would each add their own.
            a.padding = 15;
            auto cell = MakeCell(a);
            Parse(text.mid(tagEnd, closeAt - tagEnd), cell->children, s.face, s.height, s.color, depth + 1, align,
                  noWrap);
            list.push_back(std::move(cell));
            s.AddBreak();
            s.lineHasContent = false;
            break;
        }
        case TInput: {
            const HtmlAttributes attrs(tagText);
            const QString type = attrs.Value(u"type").toLower();
            const QString value = attrs.Value(u"value");
            std::unique_ptr<HtmlElement> e;
            if (type.isEmpty() || type == u"text" || type == u"password") {
                const int size = attrs.Has(u"size") ? std::clamp(ToInt(attrs.Value(u"size")), 0, 1000) : 10;
                // The field is measured with as many zeros as its size says, then gets its real
                // text. Its width therefore follows the size attribute, 10 when missing, and not
                // the length of the value.
                e = MakeRun(QString(size, u'0'), 15, 2, -1, QStringLiteral("MS Sans serif"), 15, false, false, s.color,
                            0xFFFFFF, s.CurrentAlign(), -1, noWrap);
                // Room for the frame: the painter moves the text 2 pixels right and 4 down inside
                // a two-line frame.
                e->width += 8;
                e->height += 4;
                e->text = type == u"password" ? QString(value.size(), u'*') : value;
            } else if (type == u"button" || type == u"submit") {
                // Frame colour -2 makes the painter draw a raised edge, while the -1 of the text
                // fields looks sunken.
                e = MakeRun(value, 15, 1, -2, QStringLiteral("MS Sans serif"), 15, false, false, 0, 0xC0C0C0,
                            s.CurrentAlign(), -1, noWrap);
                e->width += 8;
                e->height += 4;
            } else if (type == u"radio" || type == u"checkbox") {
                e = MakeRun(QStringLiteral("    "), 15, 1, -1, s.face, s.height, false, false, s.color, 0xFFFFFF,
                            s.CurrentAlign(), -1, noWrap);
                // The four spaces were only there to build a run; the box has a fixed size and
                // shows no text, just its frame.
                e->width = 13;
                e->height = 13;
                e->text.clear();
            } else if (type == u"hidden") {
                // A hidden field stays in the list as an empty run of no size, so the painter
                // draws nothing for it.
                e = MakeRun(QString(), 0, 0, 0, s.face, s.height, false, false, s.color, -1, s.CurrentAlign(), -1,
                            noWrap);
                e->width = 0;
                e->height = 0;
            }
            // Other types leave the pointer null and add nothing.
            if (e) {
                list.push_back(std::move(e));
                s.lineHasContent = true;
            }
            break;
        }
        case TSelect: {
            const qsizetype closeAt = BodyUntil(text, tagEnd, u"</select", next);
            const QStringView body = text.mid(tagEnd, closeAt - tagEnd);
            QStringList options;
            qsizetype pos = 0;
            while ((pos = IndexOfCi(body, u"<option", pos)) >= 0) {
                const qsizetype start = TagEnd(body, pos);
                // An option's text ends at the next tag of any kind, so the closing tag is not
                // needed. The search goes on from there and always moves forward.
                qsizetype stop = body.indexOf(u'<', start);
                if (stop < 0)
                    stop = body.size();
                QString option = body.mid(start, stop - start).toString().trimmed();
                DecodeEntities(option);
                options.append(option);
                pos = stop;
            }
            CHTMLFonts::Measure& measure = m_fonts.Metrics(QStringLiteral("MS Sans serif"), 15, false, false);
            int widest = 0;
            // The box is as wide as the widest option although it shows only the first, plus 16
            // and 8 pixels. Without options the text is empty and the box keeps just that extra
            // width.
            for (const QString& option : options)
                widest = std::max(widest, measure.Width(option));
            auto e = MakeRun(options.value(0), 15, 2, -1, QStringLiteral("MS Sans serif"), 15, false, false, 0,
                             0xFFFFFF, s.CurrentAlign(), -1, noWrap);
            e->width = widest + 16 + 8;
            e->height += 4;
            list.push_back(std::move(e));
            s.lineHasContent = true;
            break;
        }
        case TTextarea: {
            const qsizetype closeAt = BodyUntil(text, tagEnd, u"</textarea", next);
            const HtmlAttributes attrs(tagText);
            const int cols = attrs.Has(u"cols") ? std::clamp(ToInt(attrs.Value(u"cols")), 0, 1000) : 15;
            const int rows = attrs.Has(u"rows") ? std::clamp(ToInt(attrs.Value(u"rows")), 0, 1000) : 3;
            CHTMLFonts::Measure& courier = m_fonts.Metrics(QStringLiteral("Courier New"), 15, false, false);
            auto e = MakeRun(text.mid(tagEnd, closeAt - tagEnd).toString(), 15, 2, -1, QStringLiteral("Courier New"),
                             15, false, false, 0, 0xFFFFFF, s.CurrentAlign(), -1, noWrap);
            // The size comes from the columns and rows, 15 by 3 when missing, and replaces what
            // MakeRun measured for the text. The limit of 1000 on each keeps the products small.
            e->width = cols * courier.Width(QStringLiteral(" ")) + 4;
            e->height = rows * courier.height + 4;
            list.push_back(std::move(e));
            s.lineHasContent = true;
            break;
        }
        default:
            break; // the other known tags, closing tags of blocks and form tags change nothing here
        }
        // No case sets this before the end of its own tag, so each turn moves ahead and the loop
        // ends.
        i = next;
    }
}
