#pragma once

#include "app/processglobals.h"

#include <QWidget>

/// A static text that looks and acts like a hyperlink: underlined in a link colour, a hand
/// cursor, a hover colour while the mouse is over it and a visited colour once used. A click
/// opens its URL through the desktop (only http, https, mailto and file URLs; an address without
/// a scheme is taken as a web address). UI thread.
class CHLinkCtrl : public QWidget
{
    Q_OBJECT

public:
    enum State
    {
        Normal = 0,
        Visited = 1,
        Hover = 2,
    };

    explicit CHLinkCtrl(const QString& text = QString(), QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const { return m_text; }
    void SetURL(const QString& url) { m_url = url; }
    QString URL() const { return m_url; }
    /// An inactive link ignores clicks and shows the arrow cursor.
    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    void SetAlignment(Qt::Alignment alignment);
    /// Colours (ColorRef): normal, visited, hover.
    void SetColours(ColorRef normal, ColorRef visited, ColorRef hover);
    State GetState() const { return m_state; }
    /// The colour the text is drawn in now.
    QColor CurrentColour() const;

    /// Opens the URL (or, in a link button, reports the click); true on success, which makes the
    /// link visited.
    virtual bool OpenURL();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

    QFont UnderlinedFont() const;
    State m_stateBeforeHover = Normal;
    State m_state = Normal;

private:
    QString m_text;
    QString m_url;
    bool m_active = true;
    bool m_hoverTracking = true;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    ColorRef m_normal = 0xFF0000;
    ColorRef m_visited = 0x800080;
    ColorRef m_hover = 0x0000FF;
};

/// The link form the dialogs use: a click acts like a push button, posting Clicked with the
/// link's id (its objectName as a number) to whoever listens, instead of opening a URL. The
/// parent's background shows behind the text.
class CHLinkBtn : public CHLinkCtrl
{
    Q_OBJECT

public:
    explicit CHLinkBtn(const QString& text = QString(), QWidget* parent = nullptr);
    bool OpenURL() override;

signals:
    /// Posted (queued) once per click.
    void Clicked(int id);
};
