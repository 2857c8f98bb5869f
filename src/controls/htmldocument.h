#pragma once

#include "app/processglobals.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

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

/// A picture of a document: the "src" text that named it and the image read for it.
struct HtmlPicture
{
    QString source;
    QImage image;
};

/// What the parser makes of an HTML text and what layout, painting and the view work on: the
/// display list, the link addresses (indexed by HtmlElement::link), the pictures (indexed by
/// HtmlElement::picture) and the page's background colour (a ColorRef value, -1 for none).
struct HtmlDocument
{
    HtmlElementList elements;
    QStringList links;
    std::vector<HtmlPicture> pictures;
    qint64 backColor = -1;
};
