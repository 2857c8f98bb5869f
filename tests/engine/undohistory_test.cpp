// The undo history's records follow a folder that moved after them.

#include "engine/undohistory.h"

#include <gtest/gtest.h>

// Records kept as a folder and a name, as a run makes them, and records of whole paths, as the
// undo makes them, move alike; a name with sub-folders counts by its whole path.
TEST(UndoHistoryTest, RecordsInsideAMovedFolderFollowItBehindTheOthers)
{
    const auto record = [](SplitPath from, SplitPath to) {
        RENAMEHISTORY made;
        made.oldAt = std::move(from);
        made.newAt = std::move(to);
        return made;
    };
    const auto split = [](const char* folder, const char* name) {
        return SplitPath{QString::fromLatin1(folder), QString::fromLatin1(name)};
    };
    CUndoHistory history;
    history.Append(record(split("/d/", "before"), split("/d/", "kept")));   // before the mark
    history.Append(record(split("/d/t/", "a"), split("/d/t/", "b")));       // inside, split
    history.Append(record(split("/d/", "x"), split("/d/", "y")));           // outside
    history.Append(record(SplitPath::Whole(QStringLiteral("/d/t/c")), {})); // inside, whole
    history.Append(record(split("/d/", "e"), split("/d/", "t/f")));         // into it by a sub-folder name
    history.Append(record(split("/d/", "t"), split("/d/", "tt")));          // the folder's own name: outside
    history.Append(record(split("/d/tt/", "g"), split("/d/tt/", "h")));     // a folder that only begins alike
    history.MoveBehind(1, QStringLiteral("/d/t"), QStringLiteral("/d/u"));
    struct Expected
    {
        const char* oldPath;
        const char* newPath;
    };
    const Expected expected[] = {
        {"/d/before", "/d/kept"}, {"/d/x", "/d/y"}, {"/d/t", "/d/tt"},  {"/d/tt/g", "/d/tt/h"},
        {"/d/u/a", "/d/u/b"},     {"/d/u/c", ""},   {"/d/e", "/d/u/f"},
    };
    ASSERT_EQ(history.Count(), static_cast<qsizetype>(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(history.Records()[i].OldPath(), QString::fromLatin1(expected[i].oldPath));
        EXPECT_EQ(history.Records()[i].NewPath(), QString::fromLatin1(expected[i].newPath));
    }
}
