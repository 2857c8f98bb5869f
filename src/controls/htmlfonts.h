#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>

#include <memory>

/// The fonts of the HTML text: the font an element is drawn in, and the metrics of each font with
/// the widths of the words measured in it, kept between documents. UI thread.
class CHTMLFonts
{
public:
    /// The metrics of one font with the widths of the words measured in it: a help page repeats
    /// its words, and measuring a word (shaping) costs far more than a look-up.
    struct Measure
    {
        explicit Measure(const QFont& font)
            : metrics(font)
            , height(metrics.height())
        {}
        /// The advance of `text` in pixels.
        int Width(const QString& text);

        QFontMetrics metrics;
        int height;
        QHash<QString, int> widths;
    };

    /// The font an element is drawn in (without underline or strike-out). `height` follows the
    /// usual convention: negative = character height, positive = cell height, 0 = the default.
    static QFont MakeFont(const QString& face, int height, bool bold, bool italic);

    /// The measure of a font, made on first use; it lives as long as this object.
    Measure& Metrics(const QString& face, int height, bool bold, bool italic);

private:
    QHash<QString, std::shared_ptr<Measure>> m_metrics;
    // The font of the previous run: most runs share it, so its look-up is skipped.
    QString m_lastFace;
    int m_lastHeight = 0;
    int m_lastStyle = -1;
    Measure* m_lastMeasure = nullptr;
};
