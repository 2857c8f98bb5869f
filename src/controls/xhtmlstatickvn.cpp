/*
 * Shows text with a small set of HTML-like tags in a widget. One function, Format, scans the text
 * once from left to right and serves two callers: without a painter it measures for
 * heightForWidth, with one it draws into the pixmap that paintEvent copies to the screen. Painting
 * also yields the link rectangles that the mouse handlers test, so links react after the first
 * paint. Reset marks the pixmap as stale and drops those rectangles; text, size, font and palette
 * changes go through it.
 */
#include "controls/xhtmlstatickvn.h"

#include "controls/htmlcolors.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <string_view>

namespace
{

// The entities the label knows; each becomes a placeholder (U+0001 and a code character) before
// formatting, so that an entity can never start or end a tag.
struct LabelEntity
{
    const char16_t* name;
    char16_t ch;
};
// The code character is the index plus 2, so "&amp;" becomes U+0001 U+0002. Reordering is
// harmless, since NextWord subtracts the same 2. Codes can equal control characters: "&para;" at
// index 8 gives 10, a line feed, which is why a placeholder is always read together with its code.
constexpr LabelEntity kLabelEntities[] = {
    {u"&amp;", u'&'},        {u"&bull;", u'\u2022'},   {u"&copy;", u'\u00A9'}, {u"&euro;", u'\u20AC'},
    {u"&gt;", u'>'},         {u"&iquest;", u'\u00BF'}, {u"&lt;", u'<'},        {u"&nbsp;", u' '},
    {u"&para;", u'\u00B6'},  {u"&pound;", u'\u00A3'},  {u"&quot;", u'"'},      {u"&reg;", u'\u00AE'},
    {u"&trade;", u'\u2122'},
};
constexpr char16_t kPlaceholder = 1;
constexpr int kNbspCode = 7 + 2;

// Tests for a prefix, ignoring case. Tag names passed with their ">" match exactly, so "<B>" does
// not catch "<BR>"; names passed without it, such as "<FONT", leave room for attributes.
bool StartsCi(QStringView text, qsizetype pos, QStringView what)
{
    return text.size() - pos >= what.size() && text.mid(pos, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

struct LabelFont
{
    QString face;
    int height = -13; // negative: character height in pixels
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strike = false;

    QFont ToFont() const
    {
        QFont f;
        f.setFamily(face);
        // A positive height is taken as a full line height, of which four fifths are the
        // characters: 20 gives 16 pixels. The lower limit of 1 matters because size tags can bring
        // the height to zero, which QFont does not accept.
        f.setPixelSize(std::max(1, height < 0 ? -height : height * 4 / 5));
        f.setBold(weight >= 700);
        f.setItalic(italic);
        f.setUnderline(underline);
        f.setStrikeOut(strike);
        return f;
    }
};

// The next word of `run` from `pos`: up to and including the first space; a carriage return
// before a line feed is dropped and a line feed ends the word as a space, marking a break. A
// placeholder becomes its entity character; a non-breaking space never ends a word.
// Chinese, Japanese and Korean text has no spaces: a line may break between any two of its
// characters, except before closing punctuation.
bool IsIdeographic(char16_t c)
{
    // Tests single UTF-16 units. Surrogates lie outside these ranges, so the two halves of a pair
    // stay in one word.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

bool MayNotStartLine(char16_t c)
{
    static constexpr std::u16string_view kClosing = u"，。、；：？！）》」』】〕〉”’％・ー…,.;:?!)]}%";
    return kClosing.find(c) != std::u16string_view::npos;
}

QString NextWord(const QString& run, qsizetype& pos, bool& breakSeen)
{
    QString word;
    while (pos < run.size()) {
        const QChar c = run.at(pos);
        // Breaks before an ideograph that follows other text, without consuming it: "ab中" gives
        // "ab" first. The matching test at the loop's end breaks after an ideograph, so "中文。" is
        // split into "中" and "文。", with the full stop kept on its character.
        if (!word.isEmpty() && IsIdeographic(c.unicode()) && !MayNotStartLine(c.unicode()))
            break;
        ++pos;
        if (c == u'\r' && pos < run.size() && run.at(pos) == u'\n')
            continue;
        if (c == u'\n') {
            word += u' ';
            breakSeen = true;
            break;
        }
        // Takes the code character along with its placeholder, so a code of 10 or 13 is not
        // mistaken for a line end. The decoded character skips the space and ideograph tests
        // below.
        if (c.unicode() == kPlaceholder && pos < run.size()) {
            const int code = run.at(pos++).unicode() - 2;
            word += code >= 0 && code < int(std::size(kLabelEntities)) ? QChar(kLabelEntities[code].ch) : QChar(u' ');
            continue;
        }
        word += c;
        if (c == u' ')
            break;
        if (IsIdeographic(c.unicode()) && pos < run.size() && !MayNotStartLine(run.at(pos).unicode()))
            break;
    }
    return word;
}

} // namespace

CXHTMLStaticKVN::CXHTMLStaticKVN(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent covers the whole widget with its pixmap, so Qt need not erase the background
    // first. Mouse tracking delivers moves without a pressed button, which the hand cursor over
    // links depends on, and the height-for-width flag makes layouts ask for the wrapped height.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

CXHTMLStaticKVN::~CXHTMLStaticKVN() = default;

// Reset comes first so that no rectangle of the old text can be clicked. The repaint is immediate
// rather than queued, so a visible label has its new link rectangles when this returns.
void CXHTMLStaticKVN::SetWindowText(const QString& text)
{
    Reset();
    m_text = text;
    updateGeometry();
    repaint();
}

// Until the next paint the label has no links, so clicks pass on to the parent.
void CXHTMLStaticKVN::Reset()
{
    m_reformat = true;
    m_overLink = false;
    m_pressedLink = -1;
    m_linkRects.clear();
    m_linkTargets.clear();
    unsetCursor();
}

// The list is consulted when a link is clicked, so it can be replaced without formatting the text
// again.
void CXHTMLStaticKVN::SetAppLinks(const HtmlLinkCommandList& links)
{
    m_appLinks = links;
}

// A negative stored value means that no colour was set and the palette decides, so the label
// follows palette changes until SetBkColor is called.
ColorRef CXHTMLStaticKVN::BkColor() const
{
    if (m_backColor >= 0)
        return ColorRef(m_backColor);
    return FromQColor(palette().color(g_HighContrast ? QPalette::Button : QPalette::Base));
}

ColorRef CXHTMLStaticKVN::TextColor() const
{
    if (m_textColor >= 0)
        return ColorRef(m_textColor);
    return FromQColor(palette().color(g_HighContrast ? QPalette::ButtonText : QPalette::Text));
}

ColorRef CXHTMLStaticKVN::SetBkColor(const QString& colour)
{
    return SetBkColor(ColorFromLabelText(colour));
}

// Returns the colour in effect before, which may have come from the palette; setting it back pins
// that colour. The pixmap is not marked as stale here, so the colour shows with the next
// formatting, for example after SetWindowText.
ColorRef CXHTMLStaticKVN::SetBkColor(ColorRef colour)
{
    const ColorRef previous = BkColor();
    m_backColor = colour;
    return previous;
}

ColorRef CXHTMLStaticKVN::SetTextColor(const QString& colour)
{
    return SetTextColor(ColorFromLabelText(colour));
}

ColorRef CXHTMLStaticKVN::SetTextColor(ColorRef colour)
{
    const ColorRef previous = TextColor();
    m_textColor = colour;
    return previous;
}

// Keeps a cursor while scanning: curY is the top of the current line, and x is where the next run
// starts, with 0 standing for the start of a line. Measuring and drawing share all position
// arithmetic, so the painter may affect drawing only; otherwise the measured height would no
// longer match the picture.
CXHTMLStaticKVN::FormatResult CXHTMLStaticKVN::Format(QPainter* painter, QSize size) const
{
    FormatResult result;
    QString text = m_text;
    // Replaced before the scan, so "&lt;B&gt;" shows as text and does not switch on bold. In
    // "&amp;lt;" the ampersand is already gone when "&lt;" is looked up, so the result is the
    // literal "&lt;". The match is case-sensitive.
    for (size_t k = 0; k < std::size(kLabelEntities); ++k)
        text.replace(QString::fromUtf16(kLabelEntities[k].name), QString(QChar(kPlaceholder)) + QChar(char16_t(k + 2)));

    const QRect client(QPoint(0, 0), size);
    QRect rect = m_inset ? client.adjusted(4, 4, -4, -4) : client;
    rect.setLeft(rect.left() + m_leftMargin);
    rect.setRight(rect.right() - m_rightMargin);
    int curY = rect.top();
    int x = 0;

    // The starting font and colours are kept aside, because closing tags go back to them and not
    // to the state before the opening tag.
    LabelFont initial;
    initial.face = font().family();
    initial.height = -QFontInfo(font()).pixelSize();
    LabelFont lf = initial;
    const ColorRef initialText = TextColor();
    const ColorRef initialBack = BkColor();
    ColorRef textColor = initialText;
    ColorRef backColor = initialBack;
    int bold = 0, italic = 0, underline = 0, strike = 0, sub = 0, sup = 0, noWrap = 0, pendingRules = 0;
    int ruleThickness = 2;
    bool inLink = false;
    QString linkTarget;
    bool sizeChanged = false;
    int lastDescent = 0;

    if (painter)
        painter->fillRect(client, ToQColor(initialBack));

    // Draws one run with word wrap from x; returns the x where it ended (0 after a break).
    auto drawWrapped = [&](const QString& run, const QFontMetrics& fm) -> int {
        // An earlier run that used up the height has moved the top down to the bottom; later runs
        // then draw nothing. Measuring passes a height of 100000 to stay clear of this.
        if (rect.top() >= rect.bottom() - 1)
            return 0;
        const int lineHeight = fm.height();
        qsizetype pos = 0;
        // Spaces at the start of a line are skipped, so text after a break aligns with the left
        // edge. In the middle of a line they separate this run from the previous one.
        if (x == 0)
            while (pos < run.size() && run.at(pos) == u' ')
                ++pos;
        QString line;
        QString pending;
        bool breakSeen = false;
        int endX = x;
        while (pos < run.size() || !pending.isEmpty()) {
            QString word;
            if (!pending.isEmpty())
                word = std::exchange(pending, QString());
            else
                word = NextWord(run, pos, breakSeen);
            const int lineX = x == 0 ? rect.left() : x;
            // With the area running from 4 to 203 there are 197 pixels available, and the text
            // must stay below that: 196 fits, 197 wraps.
            const int available = rect.right() - lineX - 2;
            bool output = false;
            // Blank words always fit, so a trailing space does not start a new line, and in
            // no-wrap mode everything fits and is shortened when drawn.
            const bool fits = noWrap || word.trimmed().isEmpty() || fm.horizontalAdvance(line + word) < available;
            if (line.isEmpty() && x != 0 && !fits) {
                // The run goes on a line that other runs began, and its first word does not fit
                // there: that word starts the next line.
                curY += lineHeight + m_lineSpacing;
                x = 0;
                endX = 0;
                pending = word;
                continue;
            }
            // The first word of a line is accepted even if it is too wide. Without this a word
            // wider than the label would stay pending and the loop would not end.
            if (line.isEmpty() || fits) {
                line += word;
                output = breakSeen || pos >= run.size();
            } else {
                pending = word;
                output = true;
            }
            if (!output)
                continue;
            const int lineWidth = fm.horizontalAdvance(line);
            // A line that does not fit completely is left out rather than cut in half, but curY
            // moves on regardless, so positions do not depend on what was drawn.
            if (curY + lineHeight <= rect.bottom() + 1) {
                DrawnLine drawn{line, QRect(lineX, curY, lineWidth, lineHeight), lf.weight >= 700, lf.italic,
                                textColor};
                // A no-wrap line is shortened with an ellipsis to the room between its start and
                // the right edge; the end position below is limited in the same way.
                if (noWrap) {
                    const QRect lineRect = QRect(lineX, curY, rect.right() - lineX + 1, lineHeight) & client;
                    drawn.text = fm.elidedText(line, Qt::ElideRight, lineRect.width());
                    drawn.rect = lineRect;
                    if (painter)
                        painter->drawText(lineRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, drawn.text);
                } else if (painter)
                    painter->drawText(lineX, curY + fm.ascent(), line);
                if (!line.trimmed().isEmpty())
                    result.lines.push_back(std::move(drawn));
            }
            endX = lineX + std::min(lineWidth, noWrap ? rect.right() - lineX : lineWidth);
            line.clear();
            // Goes to a new line if text remains or a line feed was read. Otherwise the line stays
            // open and the next run, perhaps in another font, continues at endX.
            if (pos < run.size() || !pending.isEmpty() || breakSeen) {
                curY += lineHeight + m_lineSpacing;
                x = 0;
                endX = 0;
                breakSeen = false;
            } else
                x = endX;
        }
        // Moves the top of the free area to the current line. With the bottom at 99, curY at 90
        // and a line height of 16, only 9 pixels are left, so the top goes to 99 and the check at
        // the start stops later runs.
        rect.setTop(rect.bottom() - curY < lineHeight ? rect.bottom() : curY);
        return endX;
    };

    const QStringView view(text);
    qsizetype i = 0;
    while (i < view.size()) {
        QString run;
        bool isBreak = false;
        if (view.at(i) == u'<') {
            auto consume = [&] {
                // Takes the tag up to the first ">", even one inside quotes. A tag without ">"
                // swallows the rest of the text.
                const qsizetype gt = view.indexOf(u'>', i);
                const qsizetype start = i;
                i = gt < 0 ? view.size() : gt + 1;
                return view.mid(start, i - start);
            };
            // Counters instead of switches let tags nest: in "<B><B>x</B>y</B>" the y is still
            // bold. They stop at zero, so a stray closing tag does not cancel a later opening one.
            struct Counter
            {
                const char16_t* open;
                const char16_t* close;
                int* counter;
            };
            const Counter counters[] = {{u"<B>", u"</B>", &bold},
                                        {u"<I>", u"</I>", &italic},
                                        {u"<U>", u"</U>", &underline},
                                        {u"<STRIKE>", u"</STRIKE>", &strike},
                                        {u"<SUB>", u"</SUB>", &sub},
                                        {u"<SUP>", u"</SUP>", &sup},
                                        {u"<NOWRAP>", u"</NOWRAP>", &noWrap}};
            bool handled = false;
            for (const Counter& c : counters) {
                if (StartsCi(view, i, c.open)) {
                    ++*c.counter;
                    consume();
                    handled = true;
                    break;
                }
                if (StartsCi(view, i, c.close)) {
                    *c.counter = std::max(0, *c.counter - 1);
                    consume();
                    handled = true;
                    break;
                }
            }
            if (handled)
                continue;
            // Each step is one pixel away from zero, so -13 becomes -14. Closing "SMALL" is the
            // same step as opening "BIG", which makes a matched pair cancel out.
            if (StartsCi(view, i, u"<BIG>") || StartsCi(view, i, u"</SMALL>")) {
                lf.height += lf.height > 0 ? 1 : -1;
                consume();
                continue;
            }
            if (StartsCi(view, i, u"<SMALL>") || StartsCi(view, i, u"</BIG>")) {
                lf.height -= lf.height > 0 ? 1 : -1;
                consume();
                continue;
            }
            // Font tags do not nest: the first closing tag restores the starting font and colours.
            // If a size was given, the text that follows is moved down by the descent of the last
            // run. Bold and italic survive, since they are set again from their counters.
            if (StartsCi(view, i, u"</FONT>")) {
                consume();
                textColor = initialText;
                backColor = initialBack;
                lf = initial;
                if (sizeChanged)
                    curY += lastDescent;
                sizeChanged = false;
                continue;
            }
            if (StartsCi(view, i, u"<FONT")) {
                const QStringView tag = consume();
                qsizetype k = 5;
                const qsizetype end = tag.endsWith(u'>') ? tag.size() - 1 : tag.size();
                // Reads the next quoted value from k on, tolerating spaces around the equals sign.
                // Without a further quote it fails and the rest of the tag is ignored; without a
                // closing quote the value runs to the end of the tag.
                auto quoted = [&](QString& value) {
                    const qsizetype open = tag.indexOf(u'"', k);
                    if (open < 0 || open >= end)
                        return false;
                    const qsizetype close = tag.indexOf(u'"', open + 1);
                    const qsizetype stop = close < 0 || close > end ? end : close;
                    value = tag.mid(open + 1, stop - open - 1).toString();
                    k = stop + 1;
                    return true;
                };
                while (k < end) {
                    if (tag.at(k) == u' ') {
                        ++k;
                        continue;
                    }
                    QString value;
                    if (StartsCi(tag, k, u"COLOR")) {
                        k += 5;
                        if (!quoted(value))
                            break;
                        textColor = ColorFromLabelText(value);
                    } else if (StartsCi(tag, k, u"BGCOLOR")) {
                        k += 7;
                        if (!quoted(value))
                            break;
                        backColor = ColorFromLabelText(value);
                    } else if (StartsCi(tag, k, u"FACE")) {
                        k += 4;
                        if (!quoted(value))
                            break;
                        lf.face = value.left(31);
                    } else if (StartsCi(tag, k, u"SIZE")) {
                        k += 4;
                        if (!quoted(value))
                            break;
                        // The size is relative to the current one: 3 turns -13 into -16, and -3
                        // turns it into -10. Text that is not a number counts as 0.
                        const int n = value.trimmed().toInt();
                        lf.height = lf.height < 0 ? lf.height - n : lf.height + n;
                        sizeChanged = true;
                    } else {
                        while (k < end && tag.at(k) != u' ')
                            ++k;
                    }
                }
                continue;
            }
            if (StartsCi(view, i, u"<CODE>")) {
                consume();
                lf.face = QStringLiteral("Courier New");
                continue;
            }
            // Restores the whole starting font, so a size or face set by an enclosing tag ends
            // here too, while the colours stay.
            if (StartsCi(view, i, u"</CODE>")) {
                consume();
                lf = initial;
                continue;
            }
            if (StartsCi(view, i, u"<A HREF=")) {
                const QStringView tag = consume();
                // Position 9 is the first character after the opening quote of <A HREF="x">, and
                // the last two characters, the closing quote and ">", are cut off. The target must
                // therefore be quoted; an empty one gives an empty string.
                const qsizetype from = 9;
                const qsizetype to = tag.endsWith(u'>') ? tag.size() - 2 : tag.size() - 1;
                linkTarget = to > from ? tag.mid(from, to - from).toString() : QString();
                inLink = true;
                continue;
            }
            if (StartsCi(view, i, u"</A>")) {
                consume();
                inLink = false;
                continue;
            }
            if (StartsCi(view, i, u"<HR")) {
                const QStringView tag = consume();
                // A thickness stays in force for later rules that name none. It must be the last
                // attribute: in "SIZE=5 WIDTH=3" the rest is not a number, so the thickness stays
                // as it was.
                const qsizetype eq = tag.indexOf(u"SIZE=", 0, Qt::CaseInsensitive);
                if (eq >= 0) {
                    const QString value = tag.mid(eq + 5).toString().remove(u'>').remove(u'"');
                    bool ok = false;
                    const int n = value.trimmed().toInt(&ok);
                    if (ok)
                        ruleThickness = std::clamp(n, 0, 100);
                }
                // The rule is only noted here. The line break is formatted first to finish the
                // current line, and the rule is drawn below it after that.
                ++pendingRules;
                run = QStringLiteral("\r\n");
                isBreak = true;
            } else if (StartsCi(view, i, u"<BR>")) {
                consume();
                run = QStringLiteral("\r\n");
                isBreak = true;
            } else {
                // An unknown tag or a lone "<" is shown as it stands: the sign becomes a run of
                // its own and the rest follows as plain text.
                run = QStringLiteral("<");
                ++i;
            }
        } else {
            qsizetype next = view.indexOf(u'<', i);
            if (next < 0)
                next = view.size();
            run = view.mid(i, next - i).toString();
            i = next;
        }

        // Set anew for each run from the counters, which is why tags that replace the whole font
        // leave these four styles intact.
        lf.weight = bold ? 700 : 400;
        lf.italic = italic != 0;
        lf.underline = underline != 0;
        lf.strike = strike != 0;
        const QFont runFont = lf.ToFont();
        const QFontMetrics fm(runFont);
        lastDescent = fm.descent();
        if (painter) {
            painter->setFont(runFont);
            painter->setPen(ToQColor(textColor));
            painter->setBackgroundMode(backColor != initialBack ? Qt::OpaqueMode : Qt::TransparentMode);
            painter->setBackground(ToQColor(backColor));
        }
        // Subscript moves down and superscript up by half the ascent, 6 pixels for an ascent of
        // 12. The area and curY move together and go back afterwards, so the baseline of the
        // following text is unaffected.
        const int shift = sub ? fm.ascent() / 2 : (sup ? -fm.ascent() / 2 : 0);
        rect.translate(0, shift);
        curY += shift;
        const int endX = drawWrapped(run, fm);
        rect.translate(0, -shift);
        curY -= shift;
        if (isBreak)
            x = 0;
        else
            x = endX;
        // The rectangle is reckoned back from the end of the run: text 30 wide ending at 80 covers
        // 50 to 80. Markup inside a link splits it into several runs, each with its own rectangle
        // and the same target. Rectangles and targets must be added in pairs, because they are
        // matched by index.
        if (inLink && !isBreak) {
            QString shown = run;
            shown.replace(QString(QChar(kPlaceholder)), QString());
            const int w = fm.horizontalAdvance(shown.trimmed());
            QRect link(endX - w, rect.top(), w, fm.height());
            // An end of 0 means that the run finished with a line break and the top is already on
            // the next line, so the rectangle goes one line up.
            if (endX == 0)
                link = QRect(rect.left(), rect.top() - fm.height(), w, fm.height());
            result.linkRects.push_back(link);
            result.linkTargets.append(linkTarget);
        }
        while (pendingRules > 0) {
            if (painter && ruleThickness > 0) {
                painter->setPen(QPen(ToQColor(textColor), ruleThickness));
                const int y = rect.top();
                painter->drawLine(rect.left() - m_leftMargin, y, rect.right() + m_rightMargin, y);
            }
            // The rule takes its thickness plus half a line: 2 + 8 = 10 pixels for a line height
            // of 16. The step is made without a painter too, so that the measured height includes
            // it.
            const int step = ruleThickness + fm.height() / 2;
            rect.setTop(rect.top() + step);
            curY += step;
            rect.setBottom(rect.bottom() + ruleThickness);
            x = 0;
            --pendingRules;
        }
    }
    // A line that is still open has not been added to curY, so its height is added here; after a
    // final break it is already included.
    result.bottom = std::max(curY, rect.top()) + (x != 0 ? QFontMetrics(lf.ToFont()).height() : 0);
    (void)kNbspCode;
    return result;
}

int CXHTMLStaticKVN::heightForWidth(int width) const
{
    // A layout asks for the same few widths again and again while it settles, and formatting the
    // text is what costs: the last heights are kept while nothing they depend on changes.
    MeasureKey key{m_text, font(), m_leftMargin, m_rightMargin, m_inset, m_lineSpacing};
    if (!(key == m_measured)) {
        m_measured = std::move(key);
        m_heights.clear();
    }
    for (const auto& [measuredWidth, height] : m_heights)
        if (measuredWidth == width)
            return height;
    // The pseudo-height keeps the text from being cut off. Format starts below the upper inset, so
    // just the lower 4 pixels are missing: one 16-pixel line gives 4 + 16 + 4 = 24.
    const FormatResult r = Format(nullptr, QSize(width, 100000));
    const int height = r.bottom + (m_inset ? 4 : 0);
    constexpr size_t kKeptHeights = 4;
    // The oldest entry makes room for the new one, so the list stays at four heights.
    if (m_heights.size() == kKeptHeights)
        m_heights.erase(m_heights.begin());
    m_heights.emplace_back(width, height);
    return height;
}

QSize CXHTMLStaticKVN::sizeHint() const
{
    // The lower limit of 200 keeps a label that is still very narrow from asking for an extremely
    // tall area.
    const int w = std::max(width(), 200);
    return {w, heightForWidth(w)};
}

void CXHTMLStaticKVN::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    // The pixmap is counted in device pixels, so a move to a screen with another scale also makes
    // a new one: 200 by 50 at 1.5 needs 300 by 75. Its ratio is set before the painter is opened,
    // which keeps Format and the link rectangles in the widget's own coordinates, the ones mouse
    // events use.
    if (m_reformat || m_buffer.size() != size() * ratio) {
        m_buffer = QPixmap(size() * ratio);
        m_buffer.setDevicePixelRatio(ratio);
        QPainter bp(&m_buffer);
        FormatResult r = Format(&bp, size());
        m_linkRects = std::move(r.linkRects);
        m_linkTargets = std::move(r.linkTargets);
        m_drawnLines = std::move(r.lines);
        m_reformat = false;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_buffer);
}

void CXHTMLStaticKVN::resizeEvent(QResizeEvent* event)
{
    // A new width wraps the text differently, so the old link rectangles are dropped at once.
    Reset();
    QWidget::resizeEvent(event);
    update();
}

void CXHTMLStaticKVN::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        // The same font may measure otherwise on another screen: measured anew after any change.
        m_heights.clear();
        Reset();
        update();
    }
    QWidget::changeEvent(event);
}

void CXHTMLStaticKVN::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const bool over =
        std::any_of(m_linkRects.begin(), m_linkRects.end(), [&](const QRect& r) { return r.contains(pos); });
    // The cursor is touched just when the mouse enters or leaves a link, not on each move.
    if (over != m_overLink) {
        m_overLink = over;
        if (over)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}

void CXHTMLStaticKVN::mousePressEvent(QMouseEvent* event)
{
    // Without links a click belongs to the parent; with links it is the label's, hit or not.
    if (m_linkRects.empty() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Accepting the press makes Qt send the matching release here, where the link is run.
    event->accept();
}

void CXHTMLStaticKVN::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_linkRects.empty() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    const QPoint pos = event->position().toPoint();
    for (size_t k = 0; k < m_linkRects.size(); ++k)
        if (m_linkRects[k].contains(pos)) {
            // The target is passed as a copy and the loop is left straight after, because a
            // command may set a new text and thereby clear both lists. Where rectangles overlap,
            // the first one wins.
            RunLink(m_linkTargets.value(qsizetype(k)));
            return;
        }
}

// Targets beginning with "APP:", in either case and with or without a leading quote, name a
// command from the list set by SetAppLinks; 4 or 5 characters are cut off to get the name. Other
// targets go to OpenCheckedUrl as addresses.
bool CXHTMLStaticKVN::RunLink(const QString& target)
{
    if (target.startsWith(u"APP:", Qt::CaseInsensitive))
        return RunAppCommand(target.mid(4));
    if (target.startsWith(u"\"APP:", Qt::CaseInsensitive))
        return RunAppCommand(target.mid(5));
    return OpenCheckedUrl(target);
}

bool CXHTMLStaticKVN::RunAppCommand(QString name)
{
    return RunLinkCommand(m_appLinks, name);
}

CXHTMLStaticKVNBottom::CXHTMLStaticKVNBottom(QWidget* parent)
    : CXHTMLStaticKVN(parent)
{
    // The colours are read once, at construction, so this label no longer follows the palette, and
    // a later change of the two globals does not reach it.
    SetBkColor(g_CaptionBarBackColour);
    SetTextColor(g_CaptionBarTextColour);
}
