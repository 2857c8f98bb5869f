#pragma once

#include "controls/htmllinkcommand.h"
#include "controls/htmlrenderer.h"

#include <QAbstractScrollArea>
#include <QPoint>

/// The HTML view: a scrollable window that shows an HTML document laid out to its width, with
/// scroll bars, wheel and keys, a hand cursor over links and an I-beam elsewhere, text selection
/// with the mouse and copying (Ctrl+C, context menu). Links: "command://name" runs the entry of
/// the link table; http, https and file links are opened by the desktop; a link the desktop
/// cannot open shows "Not found". A title element becomes the parent window's title. UI thread.
class CHTMLWnd : public QAbstractScrollArea, public CHTMLProgress
{
    Q_OBJECT

public:
    explicit CHTMLWnd(QWidget* parent = nullptr);
    ~CHTMLWnd() override;

    /// Loads and lays out the text, then repaints at once.
    void SetDocumentText(const QString& text);
    /// The page background (ColorRef; -1 paints none).
    void SetBackgroundColor(qint64 colour);
    /// The page background from a colour text (a colour name or "#RRGGBB").
    void SetBackgroundColorText(const QString& colour);
    /// The link colour of the dark theme.
    void UseDarkLinkColor();
    /// The text colour of the next SetDocumentText.
    void SetDefaultTextColor(ColorRef colour);
    /// The base font of the next SetDocumentText (its family and pixel height).
    void SetDocumentFont(const QFont& font);
    /// Copies the table that "command://" links run.
    void SetLinkCommands(const HtmlLinkCommandList& links);

    HTMLRenderer& Renderer() { return m_renderer; }
    /// The document's size as the last layout found it.
    QSize DocumentSize() const { return m_docSize; }
    /// The document's height when laid out for a viewport `width` pixels wide (the layout for the
    /// current width is restored afterwards).
    int DocumentHeightForWidth(int width);
    /// The document's width and height when laid out for a viewport `width` pixels wide (the
    /// layout for the current width is restored afterwards).
    QSize DocumentSizeForWidth(int width);
    /// Lays the document out for the viewport's width and updates the scroll bars.
    void Relayout();
    /// The selected text, as Ctrl+C copies it.
    QString SelectedText() const { return m_renderer.CopySelection(); }
    /// Selects the whole document.
    void SelectAll();
    /// Puts the selection on the clipboard; an empty selection leaves the clipboard alone.
    void CopySelection();

    // CHTMLProgress
    void OnLinkClicked(const QString& url) override;
    void OnHover(bool overLink, const QString& url) override;
    void OnTitle(const QString& title) override;
    void InvalidateDocRect(const QRect& rect) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollBars();

    HTMLRenderer m_renderer;
    QString m_baseFace;
    int m_baseHeight = -13;
    ColorRef m_defaultTextColor = 0;
    HtmlLinkCommandList m_links;
    QSize m_docSize;
    QPoint m_anchor;
    bool m_selecting = false;
    bool m_inRelayout = false;
};
