/*
 * Checks how path items are split into parent and last part, numbered by depth, and joined. A
 * table drives the splitting and the depth together, so one path must give consistent answers in
 * all of them. Joining and conversion from text follow, with the root, relative paths and the
 * empty item as the edge cases.
 */
#include "filelist/shellpidl.h"

#include <gtest/gtest.h>

// Depth counts the parts below the root: "/" is 0 and "/home/user/Pictures" is 3. A relative "a/b"
// is 2, and an empty item is -1. Doubled slashes, dots and a trailing slash are resolved first and
// add nothing.
TEST(ShellPidlTest, PathArithmetic)
{
    const struct
    {
        const char* path;
        const char* parent;
        const char* last;
        int depth;
    } cases[] = {
        {"/", "/", "/", 0},
        {"/home", "/", "home", 1},
        {"/home/user/Pictures", "/home/user", "Pictures", 3},
        {"/home//user/./x/../Pictures/", "/home/user", "Pictures", 3},
        {"a/b", "a", "b", 2},
        {"", "", "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const CShellPidl item(QString::fromUtf8(c.path));
        CShellPidl parent, last;
        parent.SetToParent(item);
        last.SetToLastItemId(item);
        EXPECT_EQ(parent.Path(), QString::fromUtf8(c.parent));
        EXPECT_EQ(last.Path(), QString::fromUtf8(c.last));
        CShellPidlNavigator navigator;
        navigator.SetPidl(item);
        EXPECT_EQ(navigator.GetDepth(), c.depth);
        // An empty item has depth -1 and so no position to ask for. Otherwise the position at full
        // depth is the item itself.
        if (c.depth >= 0) {
            EXPECT_EQ(navigator.GetPosition(c.depth), item);
        }
    }

    CShellPidlNavigator navigator;
    navigator.SetPidl(CShellPidl(QStringLiteral("/a/b/c")));
    EXPECT_EQ(navigator.GetPosition(0).Path(), QStringLiteral("/"));
    EXPECT_EQ(navigator.GetPosition(2).Path(), QStringLiteral("/a/b"));
    EXPECT_TRUE(navigator.GetPosition(4).IsNone());
    navigator.SetPidl(CShellPidl(QStringLiteral("a/b")));
    EXPECT_TRUE(navigator.GetPosition(0).IsNone()) << "the folder a relative path starts from";
    EXPECT_EQ(navigator.GetPosition(1).Path(), QStringLiteral("a"));
}

TEST(ShellPidlTest, PathsAndJoins)
{
    EXPECT_TRUE(IsDesktopPidl(PidlFromPath(QStringLiteral("/"))));
    EXPECT_FALSE(IsDesktopPidl(PidlFromPath(QStringLiteral("/tmp"))));
    // PidlFromPath takes absolute paths only, while the CShellPidl constructor also accepts
    // relative ones, which the joins below need.
    EXPECT_TRUE(PidlFromPath(QStringLiteral("relative/path")).IsNone());
    EXPECT_TRUE(PidlFromPath(QString()).IsNone());
    EXPECT_EQ(PidlFromPath(QStringLiteral("/tmp/../var//log/")).Path(), QStringLiteral("/var/log"));

    const CShellPidl root(QStringLiteral("/"));
    const CShellPidl home(QStringLiteral("/home"));
    const CShellPidl child(QStringLiteral("user/Pictures"));
    EXPECT_EQ(ConcatPidls(root, CShellPidl(QStringLiteral("home"))), home);
    EXPECT_EQ(ConcatPidls(home, child).Path(), QStringLiteral("/home/user/Pictures"));
    // An empty item is neutral on either side of a join.
    EXPECT_EQ(ConcatPidls(CShellPidl(), home), home);
    EXPECT_EQ(ConcatPidls(home, CShellPidl()), home);
    EXPECT_TRUE(ConcatPidls(CShellPidl(), CShellPidl()).IsNone());
    // ".." cannot climb out of the folder it is joined to past the root.
    EXPECT_EQ(ConcatPidls(root, CShellPidl(QStringLiteral("../etc"))).Path(), QStringLiteral("/etc"));
}
