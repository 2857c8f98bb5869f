#pragma once

#include "app/processglobals.h"
#include "controls/htmllinkcommand.h"

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <utility>
#include <vector>

/// The program's HTML label: paints its text as lightly formatted HTML (bold, italic, underline,
/// strike-out, bigger and smaller text, sub- and superscript, font colour, background, face and
/// size, code, no-wrap runs, rules, line breaks, a small set of entities) with word wrap, and
/// turns anchors into links. A link "APP:name" runs the entry of the owner's link table
/// (SetAppLinks); any other link is opened by the desktop when it is an http, https, mailto or
/// file URL. The text is formatted into a back buffer once per Reset (SetWindowText, a new size);
/// other paints copy the buffer. Colours start from the palette (the window colours, or the
/// button colours in high contrast) until an owner sets its own. UI thread.
class CXHTMLStaticKVN : public QWidget
{
    Q_OBJECT

public:
    explicit CXHTMLStaticKVN(QWidget* parent = nullptr);
    ~CXHTMLStaticKVN() override;

    /// Resets the formatting state, stores the text and repaints at once.
    void SetWindowText(const QString& text);
    QString WindowText() const { return m_text; }
    /// Forgets the formatting (links, counters) so that the next paint formats the text anew.
    void Reset();
    /// Replaces the table that "APP:" links run.
    void SetAppLinks(const HtmlLinkCommandList& links);

    /// Colour setters: store the colour and return the previous one (ColorRef). The text forms
    /// read "r,g,b", "#RRGGBB" or a colour name. They do not repaint.
    virtual ColorRef SetBkColor(const QString& colour);
    virtual ColorRef SetBkColor(ColorRef colour);
    virtual ColorRef SetTextColor(const QString& colour);
    virtual ColorRef SetTextColor(ColorRef colour);
    ColorRef BkColor() const;
    ColorRef TextColor() const;

    /// Margins inside the text rectangle (pixels); the inset flag shrinks it by 4 on every side.
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    bool m_inset = true;
    /// Pixels added to every finished line.
    int m_lineSpacing = 0;

    /// Link rectangles (client coordinates) and their targets as the last paint found them.
    const std::vector<QRect>& LinkRects() const { return m_linkRects; }
    const QStringList& LinkTargets() const { return m_linkTargets; }

    /// One piece of text as the last paint drew it: its text (cut with "..." in a no-wrap run),
    /// rectangle, weight, slant and colour.
    struct DrawnLine
    {
        QString text;
        QRect rect;
        bool bold = false;
        bool italic = false;
        ColorRef colour = 0;
    };
    const std::vector<DrawnLine>& DrawnLines() const { return m_drawnLines; }

    /// Runs a link target: "APP:" commands through the table, other targets through the desktop.
    bool RunLink(const QString& target);

    /// The height the text needs at `width` pixels.
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct FormatResult
    {
        int bottom = 0;
        std::vector<QRect> linkRects;
        QStringList linkTargets;
        std::vector<DrawnLine> lines;
    };
    // Formats the text into `painter` (null: measures only) for a client of `size`.
    FormatResult Format(QPainter* painter, QSize size) const;

    /// What a measured height depends on besides the width.
    struct MeasureKey
    {
        QString text;
        QFont font;
        int leftMargin = 0;
        int rightMargin = 0;
        bool inset = true;
        int lineSpacing = 0;
        bool operator==(const MeasureKey&) const = default;
    };
    /// The heights heightForWidth() found lately (width, height), all for `m_measured`.
    mutable MeasureKey m_measured;
    mutable std::vector<std::pair<int, int>> m_heights;
    bool RunAppCommand(QString name);

    QString m_text;
    qint64 m_backColor = -1;
    qint64 m_textColor = -1;
    bool m_reformat = true;
    QPixmap m_buffer;
    std::vector<QRect> m_linkRects;
    QStringList m_linkTargets;
    std::vector<DrawnLine> m_drawnLines;
    HtmlLinkCommandList m_appLinks;
    bool m_overLink = false;
    int m_pressedLink = -1;
};

/// The HTML label of a dialog's bottom caption: the caption colours of the theme chosen at start-up.
class CXHTMLStaticKVNBottom : public CXHTMLStaticKVN
{
    Q_OBJECT

public:
    explicit CXHTMLStaticKVNBottom(QWidget* parent = nullptr);
};
