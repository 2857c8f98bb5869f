#include "app/fileiconindex.h"
#include "app/ui/fileicons.h"

#include <gtest/gtest.h>

TEST(FileIconsTest, EveryIndexGivesAnIcon)
{
    const int indexes[] = {
        0, GetFileIconIndex(QStringLiteral("notes.txt"), 0x80), GetFileIconIndex(QStringLiteral("/home"), 0x10),
        -5, // never given out: still a generic icon, never a null one
    };
    for (const int index : indexes) {
        SCOPED_TRACE(index);
        const QIcon icon = FileIconFromIndex(index);
        EXPECT_FALSE(icon.isNull());
        EXPECT_FALSE(icon.pixmap(16, 16).isNull());
    }
}
