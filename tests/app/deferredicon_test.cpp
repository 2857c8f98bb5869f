/*
 * Checks an icon that is given a maker function instead of a picture: the maker runs at the first
 * request for pixels, its result serves the copies too, and an empty result shows only after that.
 */
#include "app/ui/deferredicon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace
{

QIcon RedSquare()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

TEST(DeferredIconTest, MadeOnceWhenFirstDrawnAndSharedByItsCopies)
{
    int made = 0;
    const QIcon icon = DeferredIcon([&made] {
        ++made;
        return RedSquare();
    });
    const QIcon copy = icon;
    // Handing it round, and asking whether there is one, makes nothing.
    EXPECT_FALSE(icon.isNull());
    EXPECT_FALSE(copy.isNull());
    EXPECT_EQ(made, 0);

    EXPECT_EQ(copy.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    QImage canvas(16, 16, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        // The inner scope ends the painter before the canvas is read.
        QPainter painter(&canvas);
        icon.paint(&painter, QRect(0, 0, 16, 16));
    }
    EXPECT_EQ(canvas.pixelColor(8, 8), QColor(Qt::red));
    // The made pixmap is 16 pixels wide, and QIcon does not enlarge beyond that.
    EXPECT_EQ(icon.actualSize(QSize(32, 32)), QSize(16, 16));
    EXPECT_EQ(made, 1);
}

TEST(DeferredIconTest, AnEmptyMadeIconReadsAsNullOnceMade)
{
    const QIcon icon = DeferredIcon([] { return QIcon(); });
    // Until the maker has run, nobody can know that its icon is empty.
    EXPECT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.pixmap(16, 16).isNull());
    EXPECT_TRUE(icon.isNull());
}

} // namespace
