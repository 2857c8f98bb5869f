#include "mainwnd/recomputescheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace
{
void DrainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}
} // namespace

TEST(RecomputeSchedulerTest, RequestsQueuedBeforeTheRunGiveOneComputation)
{
    int runs = 0;
    CRecomputeScheduler scheduler([&runs] { ++runs; });
    for (int i = 0; i < 5; ++i) // five keystrokes before the UI thread is free
        scheduler.Request();
    EXPECT_EQ(runs, 0);
    DrainEvents();
    EXPECT_EQ(runs, 1);
    DrainEvents();
    EXPECT_EQ(runs, 1);
}

TEST(RecomputeSchedulerTest, RequestDuringAComputationGivesExactlyOneMore)
{
    // The computation lets events through (as a long recompute does); criteria change meanwhile.
    int runs = 0;
    std::vector<int> criteriaSeen;
    int criteria = 0;
    CRecomputeScheduler* self = nullptr;
    CRecomputeScheduler scheduler([&] {
        ++runs;
        criteriaSeen.push_back(criteria);
        if (runs == 1) {
            for (int i = 0; i < 3; ++i) {
                ++criteria;
                self->Request();
                QCoreApplication::processEvents();
            }
            // The computation drops what was queued for it when it ends: the later requests must survive.
            self->DropQueued();
        }
    });
    self = &scheduler;
    scheduler.Request();
    DrainEvents();
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(criteriaSeen.size(), 2u);
    EXPECT_EQ(criteriaSeen.back(), 3) << "the last computation must see the last criteria";
}

TEST(RecomputeSchedulerTest, DropQueuedCancelsARequestNotYetRun)
{
    int runs = 0;
    CRecomputeScheduler scheduler([&runs] { ++runs; });
    scheduler.Request();
    scheduler.DropQueued();
    DrainEvents();
    EXPECT_EQ(runs, 0);
    scheduler.Request(); // a later request is not swallowed by the dropped one
    DrainEvents();
    EXPECT_EQ(runs, 1);
}

TEST(RecomputeSchedulerTest, RunNowTakesInTheQueuedRequest)
{
    int runs = 0;
    CRecomputeScheduler scheduler([&runs] { ++runs; });
    scheduler.Request();
    scheduler.RunNow();
    EXPECT_EQ(runs, 1);
    DrainEvents();
    EXPECT_EQ(runs, 1);
}
