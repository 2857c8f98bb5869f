#pragma once

#include "app/processglobals.h"

#include <QDialog>
#include <QPixmap>

/// Base of the program's skinned dialogs (about box, list editors, status popup, script dialog).
/// It paints its background from a section of the skin: one colour or a gradient, optionally split
/// into an upper and a lower gradient under a solid top line. The background is composed in a back
/// buffer that children may copy to look transparent. Static texts (labels) are painted on
/// BackgroundColorStatic while the background is flat, and are transparent over a gradient. In the
/// dark theme the background is the dark colour set's background colour. UI thread only.
class CBitmapDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CBitmapDialog(QWidget* parent = nullptr);

    /// Uses `section` (and an optional sub-section with advanced colours) of the skin; nothing is
    /// re-read when it is the section in use.
    void SetSkinSection(const QString& section, const QString& subSection = QString());
    QString SkinSection() const { return m_section; }
    /// Reads the colours of the section in use, unless they are the ones read last.
    void ReadSkin();

    ColorRef BackgroundColor1() const { return m_colour1; }
    ColorRef BackgroundColor2() const { return m_colour2; }
    ColorRef BackgroundColorStatic() const { return m_colourStatic; }
    /// True while the background is not one flat colour.
    bool HasGradient() const { return m_gradient; }
    /// The y coordinate of the split line for a client height, or -1 for none.
    int SplitLine(int clientHeight) const;
    /// The background as last painted, in client coordinates.
    const QPixmap& BackBuffer() const { return m_backBuffer; }
    /// The fill of static texts: BackgroundColorStatic over a flat background; invalid over a
    /// gradient, where they are transparent.
    QColor StaticBackground() const;

signals:
    /// The colours were read anew (another section, skin or theme); statics that paint their own
    /// background (HTML labels) take StaticBackground from here.
    void SkinColoursRead();

protected:
    /// Paints additional decoration over the background (into the back buffer).
    virtual bool DrawBackgroundExtras(QPainter& painter, const QRect& client);
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    /// Static texts (labels) of the dialog are filled with StaticBackground, or transparent.
    void ApplyStaticBackgrounds();

    QString m_section;
    QString m_subSection;
    QString m_loadedKey;
    ColorRef m_colour1 = 0;
    ColorRef m_colour2 = 0;
    ColorRef m_colour3 = 0xFFFFFFFF;
    ColorRef m_colour4 = 0xFFFFFFFF;
    ColorRef m_colourStatic = 0;
    ColorRef m_toplineColour = 0xFFFFFFFF;
    int m_toplineSize = 0;
    int m_gradientBearing = 0;
    int m_split = 0;
    bool m_gradient = false;
    QPixmap m_backBuffer;
};
