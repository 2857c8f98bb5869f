#pragma once

#include <QRect>
#include <QString>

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
