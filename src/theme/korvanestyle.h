#pragma once

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QProxyStyle>

/// The dark fill of a tab: pure background when selected, hot background under the mouse, else
/// the softer background.
QColor DarkTabFill(bool selected, bool hot);
/// The dark text colour of a tab: text when selected or under the mouse, else the darker text.
QColor DarkTabTextColour(bool selected, bool hot);
/// The dark fill of a list or tree item: softer background when selected, hot background under
/// the mouse, invalid (the view's own) otherwise.
QColor DarkItemFill(bool selected, bool hot);
/// Gives the script editor's auto-completion list (a window of its own) the dark list colours and
/// a one-pixel frame, or back the application's colours in the light theme.
void ApplyDarkModeToAutoCompletionList(QWidget* list);

/// The program's style: a proxy over a base style ("Fusion", or "Windows" for the classic look)
/// that draws, from the skin, the dark colour set and the menu values, the menus and their items
/// (icons, check marks, the dark popup frame), skinned push buttons, the dark check boxes, radio
/// buttons, edits, headers, splitters, group boxes, combo boxes, up-down buttons, tabs along the
/// top or bottom, the hot and selected items of lists and trees, and the skinned status bar. Everything else is the
/// base style's, coloured by the application palette. UI thread only.
///
/// A push button is skinned in dark mode, and in both themes when it carries the dynamic property
/// "kvnSkinSection" (the skin section to use) or "kvnSkinned" (the section of the theme in use).
/// Dark buttons of a window whose property "kvnButtonLook" is "flat" get the flat dark look
/// without border.
///
/// A widget inside an area whose nearest ancestor with the dynamic property "kvnCompact" has it
/// true is measured compactly, as a dialog template places controls: edits, combo boxes and push
/// buttons are 12 dialog units high (one vertical unit is an eighth of the font's height), and a
/// group box starts its contents just below its title line.
class CKorvaneStyle : public QProxyStyle
{
    Q_OBJECT

public:
    explicit CKorvaneStyle(const QString& baseStyle = QStringLiteral("Fusion"));

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
    /// The base style's icon, made once per style: the base style reads and decodes its image
    /// files on every call, and many controls of a window ask for the same icon.
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    /// The height of the menu bar that menu items are at least as high as.
    static int MenuBarHeight(const QFont& font);
    /// The height of an edit, combo box or push button in a compact area: 12 dialog units of `font`.
    static int CompactFieldHeight(const QFontMetrics& metrics);

private:
    mutable QHash<int, QIcon> m_standardIcons; ///< by icon, doubled and one more for right to left
};
