#pragma once

#include "app/processglobals.h"
#include "controls/htmldocument.h"
#include "controls/htmlfonts.h"
#include "controls/htmlprogress.h"

#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

/// The HTML view's renderer: holds one document and takes it through its three stages (the
/// parser makes the display list, the layout places it for a width, the painter draws it), and
/// answers the view's questions about it: the link under a point, the selection and its text.
/// Parsing and layout need no window (only the fonts of a QGuiApplication). UI thread.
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

    const HtmlElementList& Elements() const { return m_doc.elements; }
    const QStringList& Links() const { return m_doc.links; }
    int HoveredLink() const { return m_hoveredLink; }

    qint64 BackgroundColor() const { return m_doc.backColor; }
    void SetBackgroundColor(qint64 colour) { m_doc.backColor = colour; }
    ColorRef LinkColor() const { return m_linkColor; }
    void SetLinkColor(ColorRef colour) { m_linkColor = colour; }

private:
    bool HitList(HtmlElementList& list, int x, int y, bool click);
    static void SelectList(HtmlElementList& list, int left, int top, int right, int bottom);
    static void CopyList(const HtmlElementList& list, QString& out);

    CHTMLProgress* m_host;
    CHTMLProgress m_noHost;
    HtmlDocument m_doc;
    CHTMLFonts m_fonts;
    ColorRef m_linkColor = 0xFF0000;
    int m_hoveredLink = -1;
};
