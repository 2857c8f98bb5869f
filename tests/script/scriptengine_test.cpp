#include "script/scripthost.h"
#include "scripttestsupport.h"

#include <QElapsedTimer>

#include <js/GCAPI.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

/// Shuts the engine down after the last test, as the program does at exit.
class ScriptEngineEnvironment final : public ::testing::Environment
{
public:
    void TearDown() override { StopScriptEngine(); }
};
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ScriptEngineEnvironment);

} // namespace

TEST_F(ScriptTest, StartingTwiceKeepsTheEngineAndTheThreadsContext)
{
    JSContext* const context = GetThreadContext();
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(StartScriptEngine());
    EXPECT_TRUE(IsScriptEngineStarted());
    EXPECT_EQ(GetThreadContext(), context);
}

TEST_F(ScriptTest, FullSlotTableGivesAnErrorAndEndingThreadsFreeTheirSlots)
{
    const int usedBefore = UsedScriptContextSlots();
    const int threadCount = kScriptContextSlots - usedBefore + 1;
    std::latch tried(threadCount);
    std::latch release(1);
    std::atomic<int> got{0};
    std::mutex mutex;
    QStringList errors;
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&] {
            QString error;
            if (GetThreadContext(&error) != nullptr) {
                ++got;
            } else {
                // A batch on such a thread does not open and says why.
                CScriptBatch batch;
                std::lock_guard lock(mutex);
                errors << error << (batch.IsOpen() ? QStringLiteral("open") : batch.Error());
            }
            tried.count_down();
            release.wait();
        });
    }
    tried.wait();
    EXPECT_EQ(got.load(), threadCount - 1);
    EXPECT_EQ(UsedScriptContextSlots(), kScriptContextSlots);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("16 个脚本上下文都在使用中"))) << errors[0].toStdString();
    EXPECT_EQ(errors[1], errors[0]);
    release.count_down();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(UsedScriptContextSlots(), usedBefore);

    // A thread that disposed of its context gets one again.
    std::thread([] {
        ASSERT_NE(GetThreadContext(), nullptr);
        DisposeThreadContext();
        EXPECT_NE(GetThreadContext(), nullptr);
    }).join();
}

TEST_F(ScriptTest, ErrorTextsCarryTheSourceLineAndPositions)
{
    struct Case
    {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"newName = (",
         "SyntaxError: expected expression, got end of script in : newName = ( [Line:1 Start:11 End:11]"},
        {"throw \"boom\"", "boom in : throw \"boom\" [Line:1 Start:0 End:5]"},
        {"var x = 1;\n  throw new Error('bad')", "Error: bad in :   throw new Error('bad') [Line:2 Start:8 End:11]"},
        {"nosuch()", "ReferenceError: nosuch is not defined in : nosuch() [Line:1 Start:0 End:6]"},
        {"newName = '名前の' +",
         "SyntaxError: expected expression, got end of script in : newName = '名前の' + [Line:1 "
         "Start:17 End:17]"},
        {"try { throw 'caught' } catch (e) {}\nnewName = x;",
         "ReferenceError: x is not defined in : newName = x; [Line:2 Start:0 End:7]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const ScriptOutcome outcome = Run(QString::fromUtf8(c.script));
        EXPECT_FALSE(outcome.ok);
        EXPECT_FALSE(outcome.value);
        EXPECT_EQ(outcome.error.toStdString(), c.error);
    }
}

TEST_F(ScriptTest, EndlessLoopEndsAfterTheTimeLimitAndTheBatchGoesOn)
{
    CScriptBatch batch;
    QElapsedTimer timer;
    timer.start();
    const ScriptOutcome stopped = RunIn(batch, QStringLiteral("var i = 0;\nwhile (true) { i++; }"));
    const qint64 elapsed = timer.elapsed();
    EXPECT_FALSE(stopped.ok);
    EXPECT_TRUE(stopped.error.startsWith(
        QStringLiteral("脚本已停止：运行时间超过 5 秒 in : while (true) { i++; } [Line:2 Start:")))
        << stopped.error.toStdString();
    EXPECT_GE(elapsed, kScriptRunLimitMs - 100);
    EXPECT_LT(elapsed, kScriptRunLimitMs + 3000);

    // The next run of the same batch has its own time.
    const ScriptOutcome next = RunIn(batch, QStringLiteral("newName = 'after'"));
    EXPECT_TRUE(next.ok) << next.error.toStdString();
    EXPECT_EQ(next.name, QStringLiteral("after"));
}

TEST_F(ScriptTest, EscapeEndsARunAtOnce)
{
    // From another thread (the UI thread stopping a listing's condition), once the run has started:
    // an interrupt before it would stop nothing. The probe is asked only while a script runs.
    std::atomic<bool> started{false};
    SetThreadEscapeProbe([&started] {
        started = true;
        started.notify_all();
        return false;
    });
    std::thread interrupter([&started] {
        started.wait(false);
        InterruptRunningScripts();
    });
    QElapsedTimer timer;
    timer.start();
    const ScriptOutcome interrupted = Run(QStringLiteral("for (;;) {}"));
    SetThreadEscapeProbe({});
    started = true; // a run that never started must not leave the interrupter waiting
    started.notify_all();
    interrupter.join();
    EXPECT_LT(timer.elapsed(), kScriptRunLimitMs);
    EXPECT_FALSE(interrupted.ok);
    EXPECT_TRUE(
        interrupted.error.startsWith(QStringLiteral("脚本已被用户停止（Esc 键） in : for (;;) {} [Line:1 Start:")))
        << interrupted.error.toStdString();

    // Through the thread's own probe (the UI thread watching its input while its script runs).
    std::atomic<int> polls{0};
    SetThreadEscapeProbe([&polls] { return ++polls >= 3; });
    timer.restart();
    const ScriptOutcome probed = Run(QStringLiteral("while (1) {}"));
    SetThreadEscapeProbe({});
    EXPECT_LT(timer.elapsed(), kScriptRunLimitMs);
    EXPECT_TRUE(probed.error.startsWith(QStringLiteral("脚本已被用户停止（Esc 键）"))) << probed.error.toStdString();
    EXPECT_EQ(polls.load(), 3);

    // A script cannot catch the stop.
    InterruptRunningScripts(); // no run: nothing to stop, the next run is not affected
    EXPECT_TRUE(Run(QStringLiteral("newName = 'x'")).ok);
}

TEST_F(ScriptTest, BatchOpenedInsideAnotherOfTheSameThreadIsRefused)
{
    {
        CScriptBatch outer;
        ASSERT_TRUE(outer.IsOpen());
        {
            CScriptBatch inner;
            EXPECT_FALSE(inner.IsOpen());
            EXPECT_EQ(inner.Error(), NestedBatchErrorText());
            QString error;
            EXPECT_EQ(inner.Compile(QStringLiteral("true"), error), nullptr);
            EXPECT_EQ(error, NestedBatchErrorText());
        }
        // The outer batch is untouched by the refusal.
        const ScriptOutcome outcome = RunIn(outer, QStringLiteral("newName = 'still'"));
        EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
    }

    // The engine's host: a recompute inside a recompute (a box's modal loop) fails its runs with the
    // refusal and leaves the outer one working.
    CScriptHost host;
    host.BeginRun();
    QString error;
    auto script = host.CompileScript(QStringLiteral("newName = name + '!'"), error);
    ASSERT_NE(script, nullptr);
    host.BeginRun();
    QString name, ext, location;
    EXPECT_EQ(host.CompileScript(QStringLiteral("true"), error), nullptr);
    EXPECT_EQ(error, NestedBatchErrorText());
    EXPECT_FALSE(host.RenameFileByScript(QStringLiteral("true"), File(), name, ext, location, error, nullptr, nullptr));
    EXPECT_EQ(error, NestedBatchErrorText());
    host.EndRun();
    ASSERT_TRUE(host.RenameFileByScript(QString(), File(), name, ext, location, error, nullptr, script.get()));
    EXPECT_EQ(name, QStringLiteral("IMG_01!"));
    script.reset();
    host.EndRun();
}

namespace
{

/// An alert that, like a modal loop, lets another run start on the same thread.
class CReenteringInterface final : public IScriptUserInterface
{
public:
    void Alert(const QString& text, const std::function<bool()>&) override
    {
        shown << text;
        CScriptHost host;
        host.BeginRun();
        QString name, ext, location;
        reentered = host.RenameFileByScript(QStringLiteral("true"), ScriptFileInfo(), name, ext, location, error,
                                            nullptr, nullptr);
        host.EndRun();
    }
    QString ClipboardText() override { return QStringLiteral("clip"); }

    QStringList shown;
    bool reentered = true;
    QString error;
};

} // namespace

TEST_F(ScriptTest, RunStartedInsideARunIsRefusedNotDeadlocked)
{
    auto ui = std::make_shared<CReenteringInterface>();
    UseServices([&](ScriptHostServices& s) { s.userInterface = ui; });
    const ScriptOutcome outcome = Run(QStringLiteral("alert('hi ' + name); newName = 'done'"));
    EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(outcome.name, QStringLiteral("done"));
    EXPECT_EQ(ui->shown, QStringList{QStringLiteral("hi IMG_01")});
    EXPECT_FALSE(ui->reentered);
    EXPECT_EQ(ui->error, NestedBatchErrorText());
}

namespace
{

/// An alert box that stays open until the test closes it.
class CBlockingInterface final : public IScriptUserInterface
{
public:
    void Alert(const QString&, const std::function<bool()>&) override
    {
        opened.count_down();
        closed.wait();
    }
    QString ClipboardText() override { return {}; }

    std::latch opened{1};
    std::latch closed{1};
};

} // namespace

TEST_F(ScriptTest, RunsOfTwoThreadsTakeTurnsAndAWaitGivesUpAfterFiveSeconds)
{
    // A script on another thread keeps the lock while its alert box is open (the box does not
    // count against its own time limit); a run that waits longer than 5 seconds gives up.
    auto ui = std::make_shared<CBlockingInterface>();
    UseServices([&](ScriptHostServices& s) { s.userInterface = ui; });
    ScriptOutcome first;
    std::thread holder([&] { first = Run(QStringLiteral("alert('wait'); newName = 'first'")); });
    ui->opened.wait();
    QElapsedTimer timer;
    timer.start();
    const ScriptOutcome second = Run(QStringLiteral("newName = 'second'"));
    EXPECT_GE(timer.elapsed(), 4900);
    ui->closed.count_down();
    holder.join();
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.error, QStringLiteral("Failed acquiring javascript renaming lock. Timeout."));
    EXPECT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.name, QStringLiteral("first"));
    // The lock is free again.
    EXPECT_TRUE(Run(QStringLiteral("newName = 'third'")).ok);
}

TEST_F(ScriptTest, EndedBatchesAreCollectedAndGiveBackTheTextsLentToThem)
{
    // Every batch has a heap zone of its own, too small for the engine to collect on its own
    // account; ended batches must still not pile up, nor keep the names the program lent them.
    JSContext* const context = GetThreadContext();
    ASSERT_NE(context, nullptr);
    JS_GC(context);
    const quint64 heapBefore = JS_GetGCParameter(context, JSGC_BYTES);
    // A text of its own (a literal's is copied, not lent).
    QString lent = QString::fromLatin1("a name lent to the first batch");
    {
        ScriptFileInfo info = File(lent);
        const ScriptOutcome outcome = Run(QStringLiteral("newName = name + '!'"), info);
        ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
        EXPECT_EQ(outcome.name, lent + u'!');
    }
    EXPECT_FALSE(lent.isDetached()) << "the engine holds the name while its batch's heap is alive";

    // Each batch leaves about 1 MB of objects behind.
    constexpr int kBatches = 40;
    for (int i = 0; i < kBatches; ++i) {
        const ScriptOutcome outcome =
            Run(QStringLiteral("var kept = []; for (var i = 0; i < 20000; i++) kept.push({n: i}); true"));
        ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    }
    const quint64 heapAfter = JS_GetGCParameter(context, JSGC_BYTES);
    EXPECT_LT(heapAfter, heapBefore + 20u * 1024 * 1024) << "before " << heapBefore << ", after " << heapAfter;
    EXPECT_TRUE(lent.isDetached()) << "the name lent to an ended batch was never given back";
}
