#pragma once

#include "controls/htmlrenderer.h"
#include "controls/htmlwnd.h"

#include <QWidget>

// The first text run of `text` in the display list, cells searched too; null when there is none.
inline const HtmlElement* FindRun(const HtmlElementList& list, const QString& text)
{
    for (const auto& e : list) {
        if (e->type == HtmlElement::Run && e->text == text)
            return e.get();
        if (const HtmlElement* inner = FindRun(e->children, text))
            return inner;
    }
    return nullptr;
}

// An HTML view of `size` filling a shown window.
struct ShownView
{
    QWidget window;
    CHTMLWnd* view;
    explicit ShownView(QSize size)
        : view(new CHTMLWnd(&window))
    {
        view->setGeometry(QRect(QPoint(0, 0), size));
        window.resize(size);
        window.show();
    }
};
