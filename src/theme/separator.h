#pragma once

#include "app/processglobals.h"

#include <QLabel>
#include <QWidget>

/// A section heading: its text (bold unless it shows text only) followed by an etched line across
/// the rest of its width; a control taller than wide is an etched vertical line. With "text only"
/// (no prefix processing) it draws no line and uses the normal font unless bold is on. The text
/// "**Sep**" counts as empty. UI thread only.
class CSeparator : public QWidget
{
    Q_OBJECT

public:
    /// Flag values: the line, and a frame with the frame text colour.
    static constexpr int kLine = 1;
    static constexpr int kFrame = 4;

    explicit CSeparator(QWidget* parent = nullptr);
    explicit CSeparator(const QString& text, QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const { return m_text; }
    void SetBold(bool on);
    void SetFlags(int flags);
    int Flags() const { return m_flags; }
    /// Text only: no line, "&" shown as it is.
    void SetTextOnly(bool on);
    void SetVertical(bool on);
    void SetNeverVertical(bool on);
    void SetNoMargins(bool on);
    void SetPathEllipsis(bool on);
    void SetAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    int m_flags = kLine;
    bool m_bold = false;
    bool m_textOnly = false;
    bool m_vertical = false;
    bool m_neverVertical = false;
    bool m_noMargins = false;
    bool m_pathEllipsis = false;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

/// The coloured caption band at the top of many dialogs: one flat colour (0x82604D, dark
/// 0x32201A), its text in a large light face (25 pixels at 96 DPI), and an optional icon at the
/// right edge. UI thread only.
class CSYGradientStatic : public QLabel
{
    Q_OBJECT

public:
    explicit CSYGradientStatic(QWidget* parent = nullptr);
    explicit CSYGradientStatic(const QString& text, QWidget* parent = nullptr);

    /// Shows `icon` at `size` pixels, `margin` pixels from the right edge, vertically centred;
    /// a null icon or size 0 clears it.
    void SetIcon(const QIcon& icon, int size, int margin);
    ColorRef TextColour() const;
    ColorRef BandColour() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
    int m_iconSize = 0;
    int m_iconMargin = 0;
};
