#include "mainwnd/modaldialogguard.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ModalDialogGuardTest, NestedDialogsKeepTheGuardedWindowDisabledUntilTheOuterOneCloses)
{
    QWidget detached;
    ModalDialogGuard::AddGuardedWindow(&detached);
    {
        const ModalDialogGuard outer;
        EXPECT_FALSE(detached.isEnabled());
        {
            const ModalDialogGuard inner;
            EXPECT_EQ(ModalDialogGuard::OpenCount(), 2);
        }
        EXPECT_FALSE(detached.isEnabled()) << "the outer dialog is still open";
        // A window made while a dialog is open starts disabled too.
        auto viewer = std::make_unique<QWidget>();
        ModalDialogGuard::AddGuardedWindow(viewer.get());
        EXPECT_FALSE(viewer->isEnabled());
    } // the viewer is gone before the guard ends: nothing is left dangling
    EXPECT_TRUE(detached.isEnabled());
    EXPECT_EQ(ModalDialogGuard::OpenCount(), 0);
}
