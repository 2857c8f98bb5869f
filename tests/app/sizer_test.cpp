#include "app/ui/sizer.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace
{

/// A 400 x 300 dialog with three controls in a row at the bottom right.
struct Dialog
{
    Dialog()
    {
        parent.resize(400, 300);
        a.setGeometry(200, 250, 50, 20);
        b.setGeometry(260, 250, 60, 20);
        c.setGeometry(330, 240, 40, 30);
    }
    QWidget parent;
    QWidget a{&parent};
    QWidget b{&parent};
    QWidget c{&parent};
};

CSizer Rule(Dialog& d, int mode, int flags = 0)
{
    CSizer sizer;
    sizer.AddControl(&d.a, flags);
    sizer.AddControl(&d.b, flags);
    sizer.AddControl(&d.c, flags);
    sizer.Close(mode);
    return sizer;
}

} // namespace

TEST(SizerTest, PlacesTheGroupByItsMode)
{
    struct Case
    {
        const char* name;
        int mode;
        int flags;
        QList<QRect> at600x400;
    };
    // The group spans x 200-370 and y 240-270 of the 400 x 300 dialog; widened to 600 x 400.
    const Case cases[] = {
        // Right and bottom anchored: distances to both edges and the sizes are kept.
        {"0x22", 0x22, 0, {{400, 350, 50, 20}, {460, 350, 60, 20}, {530, 340, 40, 30}}},
        // Stretched horizontally, at the top: lefts and widths scaled by 370 / 170, each truncated.
        {"0x16", 0x16, 0, {{200, 250, 108, 20}, {330, 250, 130, 20}, {482, 240, 87, 30}}},
        // Flags 3 keep every size while the positions are scaled.
        {"0x16 keep", 0x16, 3, {{200, 250, 50, 20}, {330, 250, 60, 20}, {482, 240, 40, 30}}},
        // No horizontal flag: every control at x 0 with no width.
        {"0x20", 0x20, 0, {{0, 350, 0, 20}, {0, 350, 0, 20}, {0, 340, 0, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog d;
        EXPECT_EQ(Rule(d, c.mode, c.flags).Compute(QRect(0, 0, 600, 400)), c.at600x400);
    }
}

TEST(SizerTest, BackToTheTemplateSizeGivesTheTemplatePlaces)
{
    Dialog d;
    const CSizer sizer = Rule(d, 0x36);
    for (const QSize size : {QSize(777, 555), QSize(401, 299), QSize(1200, 900)}) {
        d.parent.resize(size);
        sizer.Apply();
    }
    d.parent.resize(400, 300);
    sizer.Apply();
    EXPECT_EQ(d.a.geometry(), QRect(200, 250, 50, 20));
    EXPECT_EQ(d.b.geometry(), QRect(260, 250, 60, 20));
    EXPECT_EQ(d.c.geometry(), QRect(330, 240, 40, 30));
}
