#pragma once

#include "app/processglobals.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class QFontMetrics;

/// What the renderer reports to the window that shows it. Every operation has a default that
/// does nothing, so a host overrides only what it needs. UI thread.
class CHTMLProgress
{
public:
    virtual ~CHTMLProgress() = default;
    /// Parsing progress: stage 0 while parsing, position and total in characters.
    virtual void OnProgress(int stage, int position, int total);
    /// The left button went down on a link.
    virtual void OnLinkClicked(const QString& url);
    /// The mouse is over a link (`overLink` with its URL) or over no link.
    virtual void OnHover(bool overLink, const QString& url);
    /// The document has a title element.
    virtual void OnTitle(const QString& title);
    /// An element must be repainted; the rectangle is in document coordinates.
    virtual void InvalidateDocRect(const QRect& rect);
};

/// One entry of the display list: a text run (one word or space), a picture, a break (line or
/// paragraph end, row end, rule) or a table cell with its own nested list. Sizes and positions are
/// document pixels; colours are ColorRef values, -1 meaning none.
struct HtmlElement
{
    enum Type
    {
        Unset = -1,
        Run = 0,
        Picture = 1,
        Break = 2,
        Cell = 3,
    };
    enum Align
    {
        Left = 0,
        Right = 1,
        Centre = 2,
        Justify = 3,
    };

    int type = Unset;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    /// Bit 0 left, 1 top, 2 right, 3 bottom, 4 middle line. On a run: 8 alone = underlined, bit 4
    /// = struck out.
    int frameMask = 0;
    int frameLines = 0;
    /// -1 sunken three-dimensional frame, -2 raised.
    qint64 frameColor = 0;
    QString face;
    /// Font height in the usual convention: negative = character height, positive = cell height.
    int fontHeight = 0;
    bool bold = false;
    bool italic = false;
    ColorRef textColor = 0;
    qint64 backColor = -1;
    int align = Left;
    /// Cells: 0 top, 1 bottom, 2 middle.
    int valign = 0;
    QString text;
    int picture = -1;
    int backPicture = -1;
    // Table cells.
    int row = 0;
    int column = 0;
    int colSpan = 1;
    int rowSpan = 1;
    int cellWidth = 0;
    /// Positive pixels, negative percent, 0 none.
    int tableWidth = 0;
    int border = 0;
    int cellHeight = 0;
    int tableHeight = 0;
    int padding = 0;
    int spacing = 0;
    int link = -1;
    // Layout cache of a cell, -1 = not measured.
    int cacheMin = -1;
    int cacheContent = -1;
    int cachePreferred = -1;
    int cacheAvailable = -1;
    bool selected = false;
    bool noWrap = false;
    /// Cells: -1 no float, 0 left, 1 right.
    int floatSide = -1;
    /// Breaks: move below floating cells.
    bool clear = false;
    std::vector<std::unique_ptr<HtmlElement>> children;

    bool IsSpaceRun() const { return type == Run && text.size() == 1 && text.at(0) == u' '; }
};

using HtmlElementList = std::vector<std::unique_ptr<HtmlElement>>;

/// One attribute of a tag: its name and its value ("" when it has none).
struct HtmlAttribute
{
    QString name;
    QString value;
};

/// The attributes of one tag, read as the parser reads them.
class HtmlAttributes
{
public:
    /// Reads the tag text that starts at "<"; only the text before the first ">" counts.
    explicit HtmlAttributes(QStringView tag);
    /// The value of the first attribute called `name` (ignoring case); "" when missing.
    QString Value(QStringView name) const;
    bool Has(QStringView name) const;
    const std::vector<HtmlAttribute>& Rows() const { return m_rows; }

private:
    std::vector<HtmlAttribute> m_rows;
};

/// Decodes the character entities of `text` in place (the text never grows). Numeric references
/// "&#n" give the character n; a value of 0, a surrogate or a value past U+10FFFF gives U+FFFD.
void DecodeEntities(QString& text);

/// A link address as the document's links hold it: an address with "://" before any other "/" is
/// kept; any other becomes "/" and the address without its leading "../" parts. At most 1023
/// characters.
QString ResolveUrl(const QString& address);

/// The file a picture's "src" names, or empty when it names none that a text may show: ":/name",
/// "qrc:/name" and "qrc:///name" are the program's resources; a relative path ("name.png",
/// "pictures/name.png") is a file in the program's folder. Absolute paths, "..", and any other
/// scheme are not read.
QString HtmlPicturePath(const QString& source);

/// The HTML view's renderer: parses an HTML text into a display list of HtmlElement records, lays
/// the list out for a width over font metrics, paints it, hit-tests links and collects the
/// selection. Parsing and layout need no window (only the fonts of a QGuiApplication). UI thread.
class HTMLRenderer
{
public:
    /// `host` receives the notifications; it may be null and is not owned.
    explicit HTMLRenderer(CHTMLProgress* host = nullptr);
    ~HTMLRenderer();
    HTMLRenderer(const HTMLRenderer&) = delete;
    HTMLRenderer& operator=(const HTMLRenderer&) = delete;

    /// Replaces the document: cleans the text, parses it with the base face, base height (the
    /// negative-is-character-height convention) and default text colour. Sets the background to
    /// white.
    void Load(const QString& text, const QString& baseFace, int baseHeight, ColorRef textColor);
    /// Lays the document out in `rect` (usable right edge = right - 2); `rect`'s right and bottom
    /// come back as the document's extent (largest right and bottom of the top-level elements,
    /// single spaces left out).
    void Layout(QRect& rect);
    /// Paints the part `visible` (client coordinates) with the document scrolled by the offsets.
    void Paint(QPainter& painter, const QRect& visible, int xOffset, int yOffset);
    /// The link at the document point; reports OnLinkClicked (with `click`) or OnHover. False, and
    /// no hovered link, when there is none.
    bool HitTest(int x, int y, bool click);
    /// Marks the runs and breaks under the document rectangle (left, top, right, bottom) as
    /// selected and unmarks all others.
    void SelectRect(int left, int top, int right, int bottom);
    /// The selected text: runs as they are, a line break (CR LF) for each break, a space after
    /// every cell that added text.
    QString CopySelection() const;

    const HtmlElementList& Elements() const { return m_elements; }
    const QStringList& Links() const { return m_links; }
    int HoveredLink() const { return m_hoveredLink; }

    qint64 BackgroundColor() const { return m_backColor; }
    void SetBackgroundColor(qint64 colour) { m_backColor = colour; }
    ColorRef LinkColor() const { return m_linkColor; }
    void SetLinkColor(ColorRef colour) { m_linkColor = colour; }

    /// The font an element is drawn in (without underline or strike-out).
    static QFont MakeFont(const QString& face, int height, bool bold, bool italic);

private:
    struct ParseState;
    struct Float;
    struct FlowRect;
    friend struct ParseState;

    void Parse(QStringView text, HtmlElementList& list, const QString& face, int height, ColorRef color, int depth,
               int align, bool noWrap);
    std::unique_ptr<HtmlElement> MakeRun(const QString& text, int frameMask, int lines, qint64 frameColor,
                                         const QString& face, int height, bool bold, bool italic, ColorRef color,
                                         qint64 back, int align, int link, bool noWrap);
    struct FontMeasure;
    FontMeasure& Metrics(const QString& face, int height, bool bold, bool italic);
    int AddLink(const QString& url);
    /// The index of the picture of `source` in the picture list, read on first use; -1 when it
    /// cannot be read.
    int FindPicture(const QString& source);

    void LayoutList(FlowRect& rect, HtmlElementList& list);
    int LayoutTable(FlowRect& rect, HtmlElementList& list, size_t frameIndex, int x, int y);
    void MeasureCell(HtmlElement& cell, int available);
    static void MoveElement(HtmlElement& e, int dx, int dy);
    static void ClearCaches(HtmlElementList& list);
    void PaintList(QPainter& painter, const HtmlElementList& list, const QRect& visible, int xOffset, int yOffset);
    bool HitList(HtmlElementList& list, int x, int y, bool click);
    void SelectList(HtmlElementList& list, int left, int top, int right, int bottom);
    static void CopyList(const HtmlElementList& list, QString& out);

    CHTMLProgress* m_host;
    CHTMLProgress m_noHost;
    HtmlElementList m_elements;
    QStringList m_links;
    struct Picture
    {
        QString source;
        QImage image;
    };
    std::vector<Picture> m_pictures;
    qint64 m_backColor = -1;
    ColorRef m_linkColor = 0xFF0000;
    int m_hoveredLink = -1;
    int m_listDepth = 0;
    int m_deepest = 0;
    QHash<QString, std::shared_ptr<FontMeasure>> m_metrics;
    // The font of the previous run: most runs share it, so its look-up is skipped.
    QString m_lastFace;
    int m_lastHeight = 0;
    int m_lastStyle = -1;
    FontMeasure* m_lastMeasure = nullptr;
};
